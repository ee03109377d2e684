// Moving geometry takes colliders with it: whatever a track or a group carry
// moves runs into the colliders in its way and lifts or lowers the ones
// standing on it, instead of passing through them.

#include "scene/Scene.h"

#include <vector>

namespace {

// How far short of the full push, in scaled space, a pushed collider may
// stop before it counts as held: only rounding.
const double kHeldShortfall = 0.001;

// The room, in scaled space, that a collider keeps on the side of a mover
// that waits for it: twice the distance its own moves stop short of a contact.
const double kSqueezeRoom = 0.02;

// Carries one inside another, through the groups of carried bodies.
const int32_t kMaxCarryDepth = 8;

struct CarryMove {
    int32_t body;
    Vector3 shift;  // world
};

bool IsObstacle(const SceneObject& object)
{
    return object.attributeSlots[SceneObject::kColliderFlagSlot] != SceneObject::kNotCollider;
}

// Where the transform takes point p when baked about the pivot, less p.
Vector3 Displacement(const Matrix4& transform, Vector3 pivot, Vector3 p)
{
    const float* m = transform.m;
    const Vector3 r = p - pivot;
    const double x = r.x, y = r.y, z = r.z;
    const Vector3 moved(static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]),
                        static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]),
                        static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]));
    return moved - r;
}

}  // namespace

bool Scene::DrivesMember(int32_t b, int32_t j) const
{
    const int32_t g = objects[b].groupIndex;
    if (g < 0 || g >= groupCount)
        return false;
    const GroupList& group = groups[g];
    for (int32_t slot = 0; slot < group.slotCount && slot < GroupList::kSlotCount; ++slot)
        if (group.memberSlots[slot] == j)
            return true;
    return false;
}

bool Scene::CarryBodies(int32_t moverIndex, bool moverMayWait)
{
    SceneObject& mover = objects[moverIndex];
    if (!IsObstacle(mover) || mover.vertices == nullptr || mover.centreVertexIndex < 0 ||
        mover.centreVertexIndex >= mover.VertexCount())
        return true;
    // A carried body takes its group along, and the group may push on in
    // turn; a ring of groups pushing each other ends here.
    if (carryDepth >= kMaxCarryDepth)
        return true;
    const Vector3 pivot = mover.VertexAt(mover.centreVertexIndex);

    // First where every collider it meets can go, then the moves, unless one
    // is held and the mover waits.
    std::vector<CarryMove> moves;
    // Within a step only the colliders noted at its start are looked at, in
    // object order; elsewhere every object.
    const bool listed = inPhysicsStep && sweepIndexEnabled;
    const int32_t candidates = listed ? static_cast<int32_t>(stepColliders.size()) : objectCount;
    for (int32_t c = 0; c < candidates; ++c) {
        const int32_t b = listed ? stepColliders[c] : c;
        SceneObject& body = objects[b];
        if (b == moverIndex || body.collisionPacket == nullptr || body.vertices == nullptr ||
            body.centreVertexIndex < 0 || body.centreVertexIndex >= body.VertexCount())
            continue;
        if (b < static_cast<int32_t>(movedWithGroup.size()) && movedWithGroup[b] == moverIndex)
            continue;
        CollisionPacket& packet = *body.collisionPacket;
        const Vector3 centre = body.VertexAt(body.centreVertexIndex);
        const Vector3 motion = Displacement(mover.transform, pivot, centre);
        if (motion.IsZero())
            continue;

        const bool riding = packet.groundObject == moverIndex;
        // Seen from the mover, the collider moves against the motion: a
        // contact on that path, or touching and pressed, means it is in the way.
        const bool inTheWay = !riding && MeetsMover(b, moverIndex, -motion / packet.radii);
        // A mover that may wait stops short of a collider it cannot move
        // by the room the collider's own moves keep on either side, so a
        // collider held between two things can still settle between them.
        Vector3 reach = motion;
        if (moverMayWait) {
            Vector3 scaled = motion / packet.radii;
            scaled.SetLength(static_cast<float>(scaled.Length() + kSqueezeRoom));
            reach = scaled * packet.radii;
        }
        const bool near = moverMayWait && !riding && !inTheWay && MeetsMover(b, moverIndex, -reach / packet.radii);
        // What a collider drives rides with it already.
        if ((!riding && !inTheWay && !near) || DrivesMember(b, moverIndex))
            continue;

        if (moverMayWait) {
            // Held short of where the mover's face would be: it would be
            // squeezed. A rider held short may only be left behind as the
            // mover slides along under it, not run into.
            const Vector3 reachedFar = MoveCarried(b, centre, reach, moverIndex);
            const Vector3 shortfall = (centre + reach - reachedFar) / packet.radii;
            if (shortfall.Length() > kHeldShortfall && (!riding || MeetsMover(b, moverIndex, -shortfall)))
                return false;
        }
        // Only what the motion itself meets is moved.
        if (near)
            continue;
        const Vector3 reached = MoveCarried(b, centre, motion, moverIndex);
        moves.push_back(CarryMove{b, reached - centre});
    }

    ++carryDepth;
    for (const CarryMove& move : moves) {
        SceneObject& body = objects[move.body];
        Matrix4 own;
        body.transform.CopyTo(own);
        body.transform.SetIdentity();
        body.transform.Translate(move.shift.x, move.shift.y, move.shift.z);
        CarryGroup(move.body);
        body.BakeTransform();
        NoteMoved(move.body);
        own.CopyTo(body.transform);
    }
    --carryDepth;
    return true;
}

bool Scene::MeetsMover(int32_t b, int32_t moverIndex, Vector3 relative)
{
    SceneObject& body = objects[b];
    CollisionPacket& packet = *body.collisionPacket;
    CollisionPacket saved;
    packet.CopyTo(saved);
    packet.velocity = relative;
    packet.sourcePoint = body.VertexAt(body.centreVertexIndex) / packet.radii;
    packet.foundCollision = false;
    packet.nearestDistance = -1.0f;
    body.SweepAgainstObject(objects[moverIndex]);
    const bool meets = packet.foundCollision;
    saved.CopyTo(packet);
    return meets;
}

Vector3 Scene::MoveCarried(int32_t i, Vector3 start, Vector3 motion, int32_t carrier)
{
    SceneObject& object = objects[i];
    CollisionPacket& packet = *object.collisionPacket;
    CollisionPacket savedPacket;
    packet.CopyTo(savedPacket);
    PhysicsBody savedBody;
    if (object.physicsBody != nullptr)
        object.physicsBody->CopyTo(savedBody);

    const Vector3 radii = packet.radii;
    sweepSkipObject = carrier;
    packet.velocity = motion / radii;
    packet.sourcePoint = start / radii;
    packet.foundCollision = false;
    packet.edgeHit = false;
    packet.nearestDistance = -1.0f;
    SweepScene(i);
    Vector3 reached = start + motion;
    if (packet.foundCollision) {
        // Something else is in the way: slide along it as a move would.
        packet.recursionDepth = 0;
        reached = SlideStep(i, start / radii, motion / radii) * radii;
    }
    sweepSkipObject = -1;

    savedPacket.CopyTo(packet);
    if (object.physicsBody != nullptr)
        savedBody.CopyTo(*object.physicsBody);
    return reached;
}

void Scene::CarryGroup(int32_t i)
{
    SceneObject& object = objects[i];
    const Matrix4& m = object.transform;
    const int32_t g = object.groupIndex;
    if (g < 0 || g >= groupCount)
        return;
    const Vector3 parentCentre = object.VertexAt(object.centreVertexIndex);
    const GroupList& group = groups[g];
    for (int32_t slot = 0; slot < group.slotCount && slot < GroupList::kSlotCount; ++slot) {
        const int32_t mi = group.memberSlots[slot];
        if (mi == -1 || mi == i || mi < 0 || mi >= objectCount)
            continue;
        SceneObject& member = objects[mi];
        if (!member.HasVertex(member.scratchVertexIndex) || !member.HasVertex(member.centreVertexIndex))
            continue;
        // The member's mesh moves exactly as the parent's will, about the
        // parent's centre; its own centre rides along in the scratch vertex
        // and its own pending motion is kept for later.
        member.vertices[member.scratchVertexIndex] = member.vertices[member.centreVertexIndex];
        member.vertices[member.centreVertexIndex] = parentCentre;
        NoteMoved(mi);
        if (mi < static_cast<int32_t>(movedWithGroup.size()))
            movedWithGroup[mi] = i;
        Matrix4 own;
        member.transform.CopyTo(own);
        m.CopyTo(member.transform);
        // Nor what the parent moved: the member pushes as far as it can.
        if (member.collisionPacket == nullptr && !member.transform.IsIdentity())
            CarryBodies(mi, false);
        member.BakeTransform();
        own.CopyTo(member.transform);
        member.vertices[member.centreVertexIndex] = member.vertices[member.scratchVertexIndex];
        member.MarkArraysChanged();
        NoteMoved(mi);
    }
}
