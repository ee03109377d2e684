// Object motion: baking the pending transform into the mesh, and motion tracks.

#include "scene/SceneObject.h"

namespace {

bool IsStepOfTrack(const SceneObject& object, int32_t trackIndex)
{
    return trackIndex >= 0 && trackIndex < object.trackCount && object.tracks != nullptr;
}

// A step's axis or translation given in the parent's local axes, in world axes.
Vector3 InParentFrame(const SceneObject* parent, Vector3 v)
{
    if (parent != nullptr)
        parent->LocalFrame().TransformPoint(v);
    return v;
}

}  // namespace

Vector3 SceneObject::VertexAt(int32_t vertexIndex) const
{
    // Designated indices come from scene files; one outside the mesh reads
    // as the origin rather than past the array.
    if (vertexIndex < 0 || vertexIndex >= VertexCount() || vertices == nullptr)
        return Vector3();
    return vertices[vertexIndex];
}

Matrix4 SceneObject::LocalFrame() const
{
    const Vector3 c = VertexAt(centreVertexIndex);
    const Vector3 x = VertexAt(xMarkerVertexIndex) - c;
    const Vector3 y = VertexAt(yMarkerVertexIndex) - c;
    const Vector3 z = VertexAt(zMarkerVertexIndex) - c;
    Matrix4 frame;
    frame.m[0] = x.x;
    frame.m[4] = x.y;
    frame.m[8] = x.z;
    frame.m[1] = y.x;
    frame.m[5] = y.y;
    frame.m[9] = y.z;
    frame.m[2] = z.x;
    frame.m[6] = z.y;
    frame.m[10] = z.z;
    return frame;
}

void SceneObject::BakeTransform()
{
    if (transform.IsIdentity())
        return;
    // The mesh moves: a grid built from where it was would mislead sweeps.
    DropCollisionGrid();
    MarkArraysChanged();
    const Matrix4& m = transform;
    const Vector3 c = VertexAt(centreVertexIndex);  // before any vertex moves
    // Only a rotation, scale or shear turns normals; a translation leaves them.
    const bool turnsNormals = !transform.IsIdentityIgnoringTranslation() && normals != nullptr;
    const int32_t count = vertices != nullptr ? VertexCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        Vector3 p = vertices[i] - c;
        m.TransformPoint(p);
        vertices[i] = p + c;
        if (turnsNormals) {
            const double x = normals[i].x;
            const double y = normals[i].y;
            const double z = normals[i].z;
            normals[i].x = static_cast<float>(m.m[0] * x + m.m[1] * y + m.m[2] * z);
            normals[i].y = static_cast<float>(m.m[4] * x + m.m[5] * y + m.m[6] * z);
            normals[i].z = static_cast<float>(m.m[8] * x + m.m[9] * y + m.m[10] * z);
        }
    }
    transform.SetIdentity();
}

void SceneObject::ApplyTrackStep(SceneObject* parent)
{
    if (selectedTrack == -1)
        return;
    // Controllers select tracks by number whether the object has them or not.
    if (!IsStepOfTrack(*this, selectedTrack)) {
        selectedTrack = -1;
        return;
    }
    MotionTrack& track = tracks[selectedTrack];
    if (track.currentStep >= track.stepCount || track.currentStep < 0) {
        // Selecting a finished track brings the object back to its initial pose.
        RewindTrack(parent);
        selectedTrack = -1;
        return;
    }
    const int32_t step = track.currentStep;
    const Vector3 axis = InParentFrame(parent, track.axes[step]);
    transform.Rotate(track.angles[step], axis.x, axis.y, axis.z);
    const Vector3 translation = InParentFrame(parent, track.translations[step]);
    transform.Translate(translation.x, translation.y, translation.z);
    track.currentStep += 1;
    selectedTrack = -1;
}

void SceneObject::RewindTrack(SceneObject* parent)
{
    if (!IsStepOfTrack(*this, selectedTrack)) {
        selectedTrack = -1;
        return;
    }
    MotionTrack& track = tracks[selectedTrack];
    // Undone as one accumulated rotation and one accumulated translation, not
    // step by step in reverse; the bake about the centre makes that the same pose.
    Matrix4 rotation;
    Matrix4 translation;
    // A track shortened after it ran may hold a current step past its end.
    const int32_t taken = track.currentStep < track.stepCount ? track.currentStep : track.stepCount;
    for (int32_t i = 0; i < taken; ++i) {
        const Vector3 axis = InParentFrame(parent, track.axes[i]);
        const Vector3 t = InParentFrame(parent, track.translations[i]);
        rotation.Rotate(track.angles[i], axis.x, axis.y, axis.z);
        translation.Translate(t.x, t.y, t.z);
    }
    rotation.TransposeNegate();
    translation.TransposeNegate();
    transform.PreMultiply(rotation);
    transform.PreMultiply(translation);
    track.currentStep = 0;
    selectedTrack = -1;
}
