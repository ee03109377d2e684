// The once-per-frame physics step. There is no time step: velocities are in
// world units per frame and gravity in world units per frame per frame.

#include "scene/Scene.h"

#include <cmath>  // isfinite

namespace {

// Fraction of a body's gravity factor taken off its vertical velocity per frame.
const float kGravityPerFrame = 0.1f;

bool IsSpawnedThisFrame(const SceneObject& object)
{
    return object.attributeSlots[SceneObject::kSpawnStateSlot] == SceneObject::kSpawnedThisFrame;
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A body whose velocity or next position would leave the range of a float
// (an enormous gravity, speed or bounce) stops where it is instead.
void KeepFinite(SceneObject& object)
{
    Matrix4& m = object.transform;
    Vector3& velocity = object.physicsBody->velocity;
    bool finite = IsFinite(velocity) && IsFinite(m.Translation());
    if (finite && object.HasVertex(object.centreVertexIndex)) {
        const Vector3 centre = object.VertexAt(object.centreVertexIndex);
        finite = IsFinite(centre + m.Translation());
    }
    if (finite)
        return;
    velocity = Vector3();
    m.SetTranslation(Vector3());
}

}  // namespace

void Scene::PhysicsStep()
{
    // Whatever changed since the last step, the index sees before any sweep.
    ObjectsChanged();
    TraceStepStart();
    // No object gains or loses its packet during the step.
    stepColliders.clear();
    movedWithGroup.assign(objectCount, -1);
    for (int32_t i = 0; i < objectCount; ++i)
        if (objects[i].collisionPacket != nullptr)
            stepColliders.push_back(i);
    inPhysicsStep = true;

    // Pass 1: fall and fly, collide, carry group members, bake. Objects with a
    // lower index have already baked this frame's motion when a sweep runs.
    for (int32_t i = 0; i < objectCount; ++i) {
        SceneObject& object = objects[i];
        Matrix4& m = object.transform;
        const bool spawned = IsSpawnedThisFrame(object);

        if (object.physicsBody != nullptr && !spawned) {
            Vector3& velocity = object.physicsBody->velocity;
            velocity.z =
                static_cast<float>(velocity.z - static_cast<double>(object.physicsBody->gravity) * kGravityPerFrame);
            m.AddTranslation(velocity);
            KeepFinite(object);
        }

        if (object.collisionPacket != nullptr && !m.IsIdentity() && !spawned) {
            const Vector3 motion = m.Translation();
            const Vector3 centre = object.VertexAt(object.centreVertexIndex);
            const Vector3 reached = MoveWithCollision(i, centre, motion);
            // Only the translation is corrected; a controller's turn stays.
            const Vector3 corrected = reached - centre;
            m.SetTranslation(corrected);
        }

        if (spawned)
            object.attributeSlots[SceneObject::kSpawnStateSlot] = SceneObject::kSlotUnset;

        if (object.physicsBody != nullptr)
            KeepFinite(object);

        // Group members move first, then the object; what either of them
        // runs into or carries moves along.
        if (!m.IsIdentity()) {
            CarryGroup(i);
            // Nothing takes back what a controller composed: what the object
            // pushes goes as far as it can.
            if (object.collisionPacket == nullptr)
                CarryBodies(i, false);
            object.BakeTransform();
            NoteMoved(i);
        }
    }

    // Pass 2: a group parent's selected track steps every member, read in the
    // parent's local axes; the parent itself steps without a parent frame.
    steppedTrack.assign(objectCount, -1);
    stepBefore.resize(objectCount);  // read only where a step was noted
    movedWithGroup.assign(objectCount, -1);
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
            NoteTrackStep(mi, k);
            if (mi != i && k >= 0 && k < objects[mi].trackCount && objects[mi].tracks != nullptr)
                movedWithGroup[mi] = i;
            objects[mi].ApplyTrackStep(mi == i ? nullptr : &objects[i]);
        }
    }

    // Pass 3: every track still selected, then every transform baked. All
    // that is pending now is this frame's track steps; an obstacle that would
    // squeeze a collider against something else waits instead, its steps
    // taken back.
    for (int32_t i = 0; i < objectCount; ++i) {
        SceneObject& object = objects[i];
        NoteTrackStep(i, object.selectedTrack);
        object.ApplyTrackStep(nullptr);
        if (object.collisionPacket == nullptr && !object.transform.IsIdentity() && !CarryBodies(i, true)) {
            object.transform.SetIdentity();
            if (steppedTrack[i] != -1)
                object.tracks[steppedTrack[i]].currentStep = stepBefore[i];
        }
        if (!object.transform.IsIdentity()) {
            object.BakeTransform();
            NoteMoved(i);
        }
    }
    inPhysicsStep = false;
}

void Scene::NoteTrackStep(int32_t i, int32_t track)
{
    const SceneObject& object = objects[i];
    if (steppedTrack[i] != -1 || track < 0 || track >= object.trackCount || object.tracks == nullptr)
        return;
    steppedTrack[i] = track;
    stepBefore[i] = object.tracks[track].currentStep;
}
