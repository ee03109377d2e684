// The once-per-frame physics step. There is no time step: velocities are in
// world units per frame and gravity in world units per frame per frame.

#include "scene/Scene.h"

namespace {

// Fraction of a body's gravity factor taken off its vertical velocity per frame.
const float kGravityPerFrame = 0.1f;

bool IsSpawnedThisFrame(const SceneObject& object)
{
    return object.attributeSlots[SceneObject::kSpawnStateSlot] == SceneObject::kSpawnedThisFrame;
}

bool HasVertex(const SceneObject& object, int32_t vertexIndex)
{
    return object.vertices != nullptr && vertexIndex >= 0 && vertexIndex < object.VertexCount();
}

}  // namespace

void Scene::PhysicsStep()
{
    // Pass 1: fall and fly, collide, carry group members, bake. Objects with a
    // lower index have already baked this frame's motion when a sweep runs.
    for (int32_t i = 0; i < objectCount; ++i) {
        SceneObject& object = objects[i];
        Matrix4& m = object.transform;
        const bool spawned = IsSpawnedThisFrame(object);

        if (object.physicsBody != nullptr && !spawned) {
            Vector3& velocity = object.physicsBody->velocity;
            velocity.z = static_cast<float>(velocity.z - static_cast<double>(object.physicsBody->gravity) * kGravityPerFrame);
            m.m[3] += velocity.x;
            m.m[7] += velocity.y;
            m.m[11] += velocity.z;
        }

        if (object.collisionPacket != nullptr && !m.IsIdentity() && !spawned) {
            const Vector3 motion(m.m[3], m.m[7], m.m[11]);
            const Vector3 centre = object.VertexAt(object.centreVertexIndex);
            const Vector3 reached = MoveWithCollision(i, centre, motion);
            // Only the translation is corrected; a controller's turn stays.
            const Vector3 corrected = reached - centre;
            m.m[3] = corrected.x;
            m.m[7] = corrected.y;
            m.m[11] = corrected.z;
        }

        if (spawned)
            object.attributeSlots[SceneObject::kSpawnStateSlot] = SceneObject::kSlotUnset;

        const int32_t g = object.groupIndex;
        if (g >= 0 && g < groupCount && !m.IsIdentity()) {
            const Vector3 parentCentre = object.VertexAt(object.centreVertexIndex);
            const GroupList& group = groups[g];
            for (int32_t slot = 0; slot < group.slotCount && slot < GroupList::kSlotCount; ++slot) {
                const int32_t mi = group.memberSlots[slot];
                if (mi == -1 || mi == i || mi < 0 || mi >= objectCount)
                    continue;
                SceneObject& member = objects[mi];
                if (!HasVertex(member, member.scratchVertexIndex) || !HasVertex(member, member.centreVertexIndex))
                    continue;
                // The member's mesh moves exactly as the parent's will, about
                // the parent's centre; its own centre rides along in the
                // scratch vertex and its own pending motion is kept for later.
                member.vertices[member.scratchVertexIndex] = member.vertices[member.centreVertexIndex];
                member.vertices[member.centreVertexIndex] = parentCentre;
                Matrix4 own;
                member.transform.CopyTo(own);
                m.CopyTo(member.transform);
                member.BakeTransform();
                own.CopyTo(member.transform);
                member.vertices[member.centreVertexIndex] = member.vertices[member.scratchVertexIndex];
                member.MarkArraysChanged();
            }
        }

        if (!m.IsIdentity())
            object.BakeTransform();
    }

    // Pass 2: a group parent's selected track steps every member, read in the
    // parent's local axes; the parent itself steps without a parent frame.
    for (int32_t i = 0; i < objectCount; ++i) {
        const int32_t g = objects[i].groupIndex;
        const int32_t k = objects[i].selectedTrack;  // read once: i's own step clears it
        if (g < 0 || g >= groupCount || k == -1)
            continue;
        const GroupList& group = groups[g];
        for (int32_t slot = 0; slot < group.slotCount && slot < GroupList::kSlotCount; ++slot) {
            const int32_t mi = group.memberSlots[slot];
            if (mi < 0 || mi >= objectCount)
                continue;
            objects[mi].selectedTrack = k;
            objects[mi].ApplyTrackStep(mi == i ? nullptr : &objects[i]);
        }
    }

    // Pass 3: every track still selected, then every transform baked.
    for (int32_t i = 0; i < objectCount; ++i) {
        objects[i].ApplyTrackStep(nullptr);
        objects[i].BakeTransform();
    }
}
