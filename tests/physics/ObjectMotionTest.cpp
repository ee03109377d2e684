/*
 * Checks how an object's pending transform is baked into its vertices and normals, and how
 * animation tracks feed that transform. A selected track puts its next step into the transform, a
 * bake applies the transform about the object's centre and resets it to identity, and a track at
 * its end is rewound. Some tests call these stages on one object by hand, which shows the
 * transform between them; others run PhysicsStep, which does them all in one frame. Most compare
 * against a marked object whose vertices show its centre and axes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsScene.h"

namespace {

// A marked object at (3, 4, 5) with one track of the given steps.
struct Step {
    // Read along the parent's axes when the step is applied with a parent, and along the world's
    // without one; the same holds for the axis below.
    Vector3 translation;
    Vector3 axis;
    // In radians; a positive angle turns clockwise when seen from the tip of the axis.
    float angle;
};

// Replaces the object's tracks by a single one, track 0. The steps are sized before the loop,
// which writes into the three parallel arrays by index.
void GiveTrack(SceneObject& object, const std::vector<Step>& steps)
{
    object.ResizeTracks(1);
    object.tracks[0].ResizeSteps(static_cast<int32_t>(steps.size()));
    for (size_t i = 0; i < steps.size(); ++i) {
        object.tracks[0].translations[i] = steps[i].translation;
        object.tracks[0].axes[i] = steps[i].axis;
        object.tracks[0].angles[i] = steps[i].angle;
    }
}

TEST(ObjectMotionTest, IdentityBakeChangesNoBit)
{
    SceneObject object;
    MakeMarkedObject(object, Vector3(0.1f, -7.3f, 1e-20f));
    // NaN is unequal even to itself and -0.0f equals 0.0f, so only a comparison of bits can tell
    // that these came through. Adding a plain zero would already turn -0.0f into 0.0f.
    object.normals[1] = Vector3(0.3f, std::nanf(""), -0.0f);
    const std::vector<Vector3> vertices(object.vertices, object.vertices + object.VertexCount());
    const std::vector<Vector3> normals(object.normals, object.normals + object.VertexCount());
    object.BakeTransform();
    EXPECT_TRUE(SameBits(vertices.data(), object.vertices, vertices.size() * sizeof(Vector3)));
    EXPECT_TRUE(SameBits(normals.data(), object.normals, normals.size() * sizeof(Vector3)));
}

TEST(ObjectMotionTest, TranslationMovesVerticesAndKeepsNormals)
{
    SceneObject object;
    // Vertex 0 is the centre, and vertices 1, 2 and 3 lie one unit from it along x, y and z.
    MakeMarkedObject(object, Vector3(1, 2, 3));
    object.normals[2] = Vector3(0.6f, 0.8f, 0.0f);
    object.transform.Translate(0.5f, -1.0f, 2.0f);
    object.BakeTransform();
    // The bake uses the transform up, so a second bake would not move the object again.
    EXPECT_TRUE(object.transform.IsIdentity());
    // The tolerance of 0 asks for exact results, which these values allow as floats hold them and
    // their sums exactly.
    ExpectNearVector(Vector3(1.5f, 1.0f, 5.0f), object.vertices[0], 0.0);
    ExpectNearVector(Vector3(1.5f, 2.0f, 5.0f), object.vertices[2], 0.0);
    ExpectNearVector(Vector3(0.6f, 0.8f, 0.0f), object.normals[2], 0.0);
}

TEST(ObjectMotionTest, PositiveQuarterTurnAboutZTurnsClockwiseAboutTheCentre)
{
    SceneObject object;
    MakeMarkedObject(object, Vector3(3, 4, 5));
    object.normals[1] = Vector3(1, 0, 0);
    object.normals[2] = Vector3(2, 0, 0);  // not renormalised
    object.transform.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);
    object.BakeTransform();
    ExpectNearVector(Vector3(3, 4, 5), object.vertices[0], 0.0);
    // The x marker starts at (4, 4, 5), one unit along +x from the centre, and ends one unit along
    // -y. A turn about the world origin would have moved the centre too.
    ExpectNearVector(Vector3(3, 3, 5), object.vertices[1]);
    ExpectNearVector(Vector3(0, -1, 0), object.normals[1]);
    ExpectNearVector(Vector3(0, -2, 0), object.normals[2]);
    EXPECT_TRUE(object.transform.IsIdentity());
}

TEST(ObjectMotionTest, BakeSendsTheCentreToItsTranslationWhateverTheTurn)
{
    SceneObject object;
    MakeMarkedObject(object, Vector3(3, 4, 5));
    object.transform.Rotate(0.7f, 1.0f, 2.0f, 0.5f);
    object.transform.Translate(1.0f, 1.0f, 1.0f);
    object.BakeTransform();
    // The turn pivots on the centre, so the centre feels only the translation: (3, 4, 5) plus (1,
    // 1, 1), although the rotation was set first.
    ExpectNearVector(Vector3(4, 5, 6), object.vertices[0], 1e-6);
}

TEST(ObjectMotionTest, LocalFrameHasTheMarkerAxesAsColumns)
{
    SceneObject object;
    MakeMarkedObject(object, Vector3(3, 4, 5));
    EXPECT_TRUE(object.LocalFrame().IsIdentity());

    object.transform.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);
    object.transform.Translate(10.0f, 0.0f, 0.0f);
    object.BakeTransform();
    // The frame turns directions only: the result is (2, 0, 0), with no trace of the 10 the object
    // has moved or of where its centre lies.
    Vector3 forward(0, 2, 0);  // local y, which now points along world +x
    object.LocalFrame().TransformPoint(forward);
    ExpectNearVector(Vector3(2, 0, 0), forward);
    ExpectNearVector(Vector3(13, 4, 5), object.VertexAt(0), 0.0);
}

TEST(ObjectMotionTest, ThreeStepTrackSelectedOnFourFramesReturnsToItsPose)
{
    Scene scene;
    scene.AddObjects(1);
    SceneObject& object = scene.objects[0];
    MakeMarkedObject(object, Vector3(3, 4, 5));
    GiveTrack(object, {{Vector3(1, 0, 0), Vector3(0, 0, 1), 0.3f},
                       {Vector3(0, 2, 0), Vector3(1, 0, 0), -0.5f},
                       {Vector3(0, 0, 3), Vector3(0, 1, 1), 0.9f}});
    const std::vector<Vector3> start(object.vertices, object.vertices + object.VertexCount());

    // Three frames play one step each; the fourth finds the track at its end and undoes all three,
    // which takes the count back to 0.
    const int expectedSteps[] = {1, 2, 3, 0};
    for (int frame = 0; frame < 4; ++frame) {
        // Selected again on each frame, because the physics step clears the selection to -1.
        object.selectedTrack = 0;
        scene.PhysicsStep();
        EXPECT_EQ(expectedSteps[frame], object.tracks[0].currentStep) << frame;
        EXPECT_EQ(-1, object.selectedTrack);
        EXPECT_TRUE(object.transform.IsIdentity());
    }
    // Compared with a tolerance, since turning forward and back leaves rounding errors.
    for (size_t i = 0; i < start.size(); ++i)
        ExpectNearVector(start[i], object.vertices[i]);
}

TEST(ObjectMotionTest, TrackAdvancesOnlyOnFramesItIsSelected)
{
    Scene scene;
    scene.AddObjects(1);
    SceneObject& object = scene.objects[0];
    MakeMarkedObject(object, Vector3(0, 0, 0));
    // Each step moves along an axis of its own by a different amount, so the centre tells which
    // steps have run: (1, 10, 0) means the first two. The zero axes do no harm, as the angles are
    // 0 as well.
    GiveTrack(object, {{Vector3(1, 0, 0), Vector3(), 0.0f},
                       {Vector3(0, 10, 0), Vector3(), 0.0f},
                       {Vector3(0, 0, 100), Vector3(), 0.0f}});
    const bool selected[] = {true, false, true, false};
    const Vector3 centres[] = {Vector3(1, 0, 0), Vector3(1, 0, 0), Vector3(1, 10, 0), Vector3(1, 10, 0)};
    for (int frame = 0; frame < 4; ++frame) {
        // On the other frames the selection is still -1 from the step before, so the centre must
        // stay put.
        if (selected[frame])
            object.selectedTrack = 0;
        scene.PhysicsStep();
        ExpectNearVector(centres[frame], Centre(object), 0.0);
    }
    EXPECT_EQ(2, object.tracks[0].currentStep);
}

TEST(ObjectMotionTest, TrackStepWithoutSelectionOrWithoutSuchTrackChangesNothing)
{
    SceneObject object;
    MakeMarkedObject(object, Vector3(0, 0, 0));
    GiveTrack(object, {{Vector3(1, 0, 0), Vector3(), 0.0f}});

    // Nothing is selected yet, so neither the transform nor the step count may change.
    object.ApplyTrackStep(nullptr);
    EXPECT_TRUE(object.transform.IsIdentity());
    EXPECT_EQ(0, object.tracks[0].currentStep);

    // The controllers select tracks 0 to 2 whether the object has them or not.
    for (int32_t track : {1, 2, 7}) {
        // The object has only track 0, so 1 is the first index past the end. The selection must
        // still be cleared, or it would stay pending on later frames.
        object.selectedTrack = track;
        object.ApplyTrackStep(nullptr);
        EXPECT_EQ(-1, object.selectedTrack);
        object.selectedTrack = track;
        object.RewindTrack(nullptr);
        EXPECT_EQ(-1, object.selectedTrack);
    }
    // With no tracks at all, even index 0 is out of range.
    SceneObject trackless;
    trackless.selectedTrack = 0;
    trackless.ApplyTrackStep(nullptr);
    EXPECT_EQ(-1, trackless.selectedTrack);
    EXPECT_TRUE(object.transform.IsIdentity());
    EXPECT_TRUE(trackless.transform.IsIdentity());
}

TEST(ObjectMotionTest, TrackStepWithAParentReadsInTheParentsAxes)
{
    SceneObject parent;
    MakeMarkedObject(parent, Vector3(0, 0, 0));
    parent.transform.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);  // local y now along world +x
    parent.BakeTransform();

    SceneObject member;
    MakeMarkedObject(member, Vector3(5, 5, 5));
    GiveTrack(member, {{Vector3(0, 2, 0), Vector3(0, 1, 0), kHalfPi}});
    member.selectedTrack = 0;
    member.ApplyTrackStep(&parent);
    // The parent's y axis lies along world +x after its quarter turn, so the step's (0, 2, 0)
    // becomes (2, 0, 0).
    ExpectNearVector(Vector3(2, 0, 0), member.transform.Translation());
    // The turn is about world +x as well, which takes the z marker's +z to +y.
    member.BakeTransform();
    // The centre is now at (7, 5, 5), and the z marker sits one unit along +y from it.
    ExpectNearVector(Vector3(7, 6, 5), member.vertices[3]);

    // Rewinding with the same parent frame undoes the step.
    member.selectedTrack = 0;
    // The parent has not moved since the step, so the same axes are used to undo it; along the
    // world's axes the centre would not come back to (5, 5, 5).
    member.RewindTrack(&parent);
    member.BakeTransform();
    ExpectNearVector(Vector3(5, 5, 5), member.vertices[0]);
    ExpectNearVector(Vector3(5, 5, 6), member.vertices[3]);
    EXPECT_EQ(0, member.tracks[0].currentStep);
}

TEST(ObjectMotionTest, RewindOfAShortenedTrackUndoesOnlyTheStepsItHas)
{
    SceneObject object;
    MakeMarkedObject(object, Vector3(0, 0, 0));
    GiveTrack(object, {{Vector3(1, 0, 0), Vector3(), 0.0f}, {Vector3(1, 0, 0), Vector3(), 0.0f}});
    // Undoing five steps would read past the two that exist, so the rewind has to stop at the
    // track's length.
    object.tracks[0].currentStep = 5;  // a track resized after it ran keeps its step
    object.selectedTrack = 0;
    object.RewindTrack(nullptr);
    EXPECT_EQ(0, object.tracks[0].currentStep);
    // Element 3 is the x translation. Two steps of 1 undone give -2, still in the transform
    // because nothing has been baked.
    EXPECT_EQ(-2.0f, object.transform.m[3]);
}

}  // namespace
