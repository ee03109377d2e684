// Collide and slide: sweep the unit sphere in scaled space, stop just short of
// the nearest contact, slide the rest of the motion along the plane touching
// the sphere there, and sweep again with what is left.

#include "scene/Scene.h"

#include <algorithm>  // the friction factor clamped

#include "base/Logger.h"
#include "physics/Intersection.h"
#include "physics/SweepIndex.h"

namespace {

// Every length threshold of the slide, in scaled space: shorter motions are
// dropped, free moves fall short by it, contacts are kept this far off.
const float kCloseDistance = 0.01f;
// The lift off the safe position when the limit fires; a double on purpose.
const double kSafeLift = 0.01;
// Consecutive collision steps before the object is put back where it was safe.
const int32_t kMaxCollisionSteps = 15;

const char kTextRecursionLimit[] = "Critical collision recursion value reached: moving to safe position";

}  // namespace

Vector3 Scene::MoveWithCollision(int32_t objectIndex, Vector3 start, Vector3 motion)
{
    SceneObject& object = objects[objectIndex];
    if (object.collisionPacket == nullptr)
        return start + motion;
    CollisionPacket& packet = *object.collisionPacket;
    const Vector3 radii = packet.radii;
    packet.inAir = true;
    packet.groundObject = -1;
    const Vector3 reached = SlideStep(objectIndex, start / radii, motion / radii) * radii;
    // Friction once per move, after all its bounces, and only if it touched.
    PhysicsBody* body = object.physicsBody;
    if (!packet.inAir && body != nullptr) {
        // A friction outside 0 to 1 would speed the body up or turn it round.
        const double keep = std::max(0.0, std::min(1.0, 1.0 - static_cast<double>(body->friction)));
        body->velocity.x = static_cast<float>(body->velocity.x * keep);
        body->velocity.y = static_cast<float>(body->velocity.y * keep);
        body->velocity.z = static_cast<float>(body->velocity.z * keep);
    }
    return reached;
}

int32_t Scene::SweepScene(int32_t i)
{
    SceneObject& object = objects[i];
    CollisionPacket& packet = *object.collisionPacket;
    const int32_t skip = sweepSkipObject;
    packet.nearestObject = -1;
    auto swept = [&](int32_t j) {
        return j != i && j != skip &&
               objects[j].attributeSlots[SceneObject::kColliderFlagSlot] != SceneObject::kNotCollider;
    };
    SweepIndex* index = IndexFor(packet.radii);
    const std::vector<int32_t>* candidates =
        index != nullptr ? index->Candidates(*this, packet.sourcePoint, packet.velocity.Length()) : nullptr;
    if (physicsTrace.recordSweeps)
        TraceSweep(i, packet, candidates);
    if (candidates == nullptr) {
        for (int32_t j = 0; j < objectCount; ++j) {
            if (!swept(j))
                continue;
            packet.sweptObject = j;
            object.SweepAgainstObject(objects[j]);
        }
        return packet.nearestObject;
    }
    for (int32_t j : *candidates) {
        if (!swept(j))
            continue;
        packet.sweptObject = j;
        object.SweepAgainstObject(objects[j]);
    }
    // The obstacles left out would not have touched the packet; it ends
    // naming the last obstacle, as when every one is visited.
    for (int32_t j = objectCount - 1; j >= 0; --j)
        if (swept(j)) {
            packet.sweptObject = j;
            break;
        }
    return packet.nearestObject;
}

Vector3 Scene::SlideStep(int32_t objectIndex, Vector3 position, Vector3 velocity)
{
    // Each turn of this loop is one collision step; the step count in the
    // packet bounds it, so a long slide cannot exhaust the stack.
    SceneObject& object = objects[objectIndex];
    CollisionPacket& packet = *object.collisionPacket;
    for (;;) {
        const Vector3 destination = position + velocity;
        // A negligible leftover ends the move without touching the packet,
        // its step count included.
        if (velocity.Length() < kCloseDistance)
            return position;

        packet.velocity = velocity;
        packet.sourcePoint = position;
        packet.foundCollision = false;
        packet.edgeHit = false;
        packet.nearestDistance = -1.0f;
        if (packet.recursionDepth == 0)
            packet.safePosition = position;

        const int32_t nearestObject = SweepScene(objectIndex);
        TraceSlide(objectIndex, packet, false);

        if (!packet.foundCollision) {
            Vector3 free = velocity;
            free.SetLength(static_cast<float>(velocity.Length() - kCloseDistance));
            packet.recursionDepth = 0;
            return position + free;
        }

        packet.recursionDepth += 1;
        if (packet.recursionDepth > kMaxCollisionSteps) {
            Logger::Log(logger, kTextRecursionLimit);
            TraceSlide(objectIndex, packet, true);
            packet.recursionDepth = 0;
            const Vector3 safe = packet.safePosition;
            return Vector3(safe.x, safe.y, static_cast<float>(safe.z + kSafeLift));
        }

        Vector3 stop = packet.sourcePoint;
        if (packet.nearestDistance >= kCloseDistance) {
            Vector3 shortened = velocity;
            shortened.SetLength(static_cast<float>(packet.nearestDistance - kCloseDistance));
            stop = packet.sourcePoint + shortened;
        } else if (packet.touchDepth > 0.0f) {
            // Sunk a little into what it touches and pressing on: back out to
            // where every contact is kept, so the slide leaves it clear.
            Vector3 out = packet.sourcePoint - packet.intersectionPoint;
            out.SetLength(static_cast<float>(static_cast<double>(packet.touchDepth) + kCloseDistance));
            stop = packet.sourcePoint + out;
        }

        // Not normalised: in scaled space it is about one radius long after a
        // face or edge contact, short after a cylinder contact.
        const Vector3 contact = packet.intersectionPoint;
        const Vector3 normal = stop - contact;
        const double t = RayPlaneDistance(destination, normal, contact, normal);
        const Vector3 projected = destination + normal * static_cast<float>(t);
        const Vector3 slide = (projected - contact) + normal * kCloseDistance;

        // Standing on it: the contact is below the sphere.
        if (normal.z > 0.0f)
            packet.groundObject = nearestObject;
        TraceContact(objectIndex, packet, contact, normal);

        packet.safePosition = position;
        if (object.physicsBody != nullptr)
            object.physicsBody->BounceOff(normal);

        position = stop;
        velocity = slide;
    }
}
