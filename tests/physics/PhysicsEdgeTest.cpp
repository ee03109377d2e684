// Bodies pushed to the edges: falls from great heights, speeds that cross a
// floor in one frame, bodies put exactly on a floor, bounces that must not
// gain height, and moving geometry that must carry or push a body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsScene.h"

namespace {

// A floor that faces both ways: the two windings of one quad.
void MakeTwoSidedFloor(SceneObject& object, float z, float half)
{
    const Vector3 a(-half, -half, z), b(half, -half, z), c(half, half, z), d(-half, half, z);
    SetMesh(object, {a, b, c, d, Vector3(0, 0, z)}, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, 4);
}

bool IsFinite(Vector3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What a run of frames did to body 0.
struct DropRun {
    float lowest = 1e30f;
    float highestAfterFirstContact = -1e30f;
    double fastestAfterFirstContact = 0.0;
    float finalZ = 0.0f;
    int firstNonFinite = -1;  // the frame, -1 when every frame was finite
};

DropRun Drop(Scene& scene, int frames)
{
    DropRun r;
    SceneObject& body = scene.objects[0];
    bool touched = false;
    for (int f = 0; f < frames; ++f) {
        scene.PhysicsStep();
        const Vector3 c = Centre(body);
        const Vector3 v = body.physicsBody->velocity;
        if (!IsFinite(c) || !IsFinite(v)) {
            r.firstNonFinite = f;
            break;
        }
        r.lowest = std::min(r.lowest, c.z);
        if (!body.collisionPacket->inAir)
            touched = true;
        if (touched) {
            r.highestAfterFirstContact = std::max(r.highestAfterFirstContact, c.z);
            r.fastestAfterFirstContact = std::max(r.fastestAfterFirstContact, v.Length());
        }
    }
    r.finalZ = Centre(body).z;
    return r;
}

// The ellipsoid reaches this far below its centre.
const float kHalfHeight = 5.0f;

// One track of the given number of equal translation steps.
void GiveSteps(SceneObject& object, Vector3 perStep, int steps)
{
    object.ResizeTracks(1);
    MotionTrack& track = object.tracks[0];
    track.ResizeSteps(steps);
    for (int i = 0; i < steps; ++i) {
        track.translations[i] = perStep;
        track.axes[i] = Vector3();
        track.angles[i] = 0.0f;
    }
}

enum class Ground { SmallBox, Floor, DownFacingFloor, TwoSidedFloor, BigBox };

// The obstacle as object 1; returns the height of its top.
float MakeGround(Scene& scene, Ground ground)
{
    SceneObject& object = scene.objects[1];
    switch (ground) {
    case Ground::SmallBox:
        MakeBox(object, Vector3(-3, -3, 0), Vector3(3, 3, 1));
        return 1.0f;
    case Ground::Floor:
        MakeFloor(object, 0.0f, -20, 20, -20, 20);
        return 0.0f;
    case Ground::DownFacingFloor:
        MakeQuad(object, Vector3(-20, -20, 0), Vector3(-20, 20, 0), Vector3(20, 20, 0), Vector3(20, -20, 0));
        return 0.0f;
    case Ground::TwoSidedFloor:
        MakeTwoSidedFloor(object, 0.0f, 40.0f);
        return 0.0f;
    case Ground::BigBox:
        MakeBox(object, Vector3(-20, -20, 0), Vector3(20, 20, 10));
        return 10.0f;
    }
    return 0.0f;
}

// Dropped from any height at any gravity, or put with its bottom exactly on
// the top, a body comes to rest on it and is never inside or under it.
TEST(PhysicsEdgeTest, BodiesComeToRestOnWhatTheyFallOnto)
{
    struct Case {
        const char* name;
        Ground ground;
        float bottomAboveTop;
        float gravity;
    };
    const Case cases[] = {
        {"small box from 300", Ground::SmallBox, 300.0f, 1.0f},
        {"small box from 2000", Ground::SmallBox, 2000.0f, 1.0f},
        {"floor at gravity 1000", Ground::Floor, 95.0f, 1000.0f},
        {"put exactly on a floor", Ground::Floor, 0.0f, 1.0f},
        {"put exactly on a small box", Ground::SmallBox, 0.0f, 1.0f},
        {"put exactly on a floor, heavy", Ground::Floor, 0.0f, 40.0f},
        {"floor facing down, from 3", Ground::DownFacingFloor, 3.0f, 1.0f},
        {"floor facing down, from 200", Ground::DownFacingFloor, 200.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.AddObjects(2);
        const float top = MakeGround(scene, c.ground);
        MakeBody(scene.objects[0], Vector3(0.5f, -0.25f, top + kHalfHeight + c.bottomAboveTop), true);
        scene.objects[0].physicsBody->gravity = c.gravity;
        const DropRun run = Drop(scene, 3000);
        EXPECT_EQ(-1, run.firstNonFinite);
        EXPECT_GE(run.lowest, top + kHalfHeight - 0.01f);
        EXPECT_NEAR(top + kHalfHeight, run.finalZ, 0.1);
    }
}

// A bounce of 1 keeps the speed and one below loses it, whatever length the
// sliding normal has: over 30,000 frames a body never rises above where it
// fell from, never gets faster than it landed, and stays finite.
TEST(PhysicsEdgeTest, BouncesNeverGainHeightOrSpeed)
{
    struct Case {
        const char* name;
        Ground ground;
        float dropHeight;
        float bounce;
        float friction;
    };
    const Case cases[] = {
        {"bounce 1 without friction onto a box", Ground::BigBox, 15.0f, 1.0f, 0.0f},
        {"bounce 0.5 onto a two-sided floor", Ground::TwoSidedFloor, 2000.0f, 0.5f, 0.5f},
        {"bounce 2 onto a two-sided floor", Ground::TwoSidedFloor, 2000.0f, 2.0f, 0.5f},
        {"bounce 0.99 without friction onto a floor", Ground::Floor, 40.0f, 0.99f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.AddObjects(2);
        const float top = MakeGround(scene, c.ground);
        const float start = top + kHalfHeight + c.dropHeight;
        MakeBody(scene.objects[0], Vector3(0.5f, -0.25f, start), true);
        scene.objects[0].physicsBody->bounce = c.bounce;
        scene.objects[0].physicsBody->friction = c.friction;
        const DropRun run = Drop(scene, 30000);
        EXPECT_EQ(-1, run.firstNonFinite);
        EXPECT_LE(run.highestAfterFirstContact, start);
        EXPECT_GE(run.lowest, top + kHalfHeight - 0.01f);
        // Falling freely from the start the body lands at most this fast.
        const double landing = 0.1 * std::sqrt(2.0 * (c.dropHeight + 1.0) / 0.1) + 0.2;
        EXPECT_LE(run.fastestAfterFirstContact, landing);
    }
}

// No finite gravity, bounce, friction or speed makes a body's state infinite
// or not a number.
TEST(PhysicsEdgeTest, ExtremeValuesKeepEveryBodyFinite)
{
    const float big = 3e38f;
    struct Case {
        float gravity, bounce, friction;
        Vector3 velocity;
    };
    const Case cases[] = {
        {big, 0.5f, 0.5f, Vector3()},  {-big, 0.5f, 0.5f, Vector3()}, {1.0f, big, 0.5f, Vector3()},
        {1.0f, -big, 0.5f, Vector3()}, {1.0f, 0.5f, big, Vector3()},  {1.0f, 0.5f, -big, Vector3()},
        {1.0f, 1.0f, 3.0f, Vector3()}, {1.0f, 0.5f, 0.5f, Vector3(big, big, -big)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gravity " + std::to_string(c.gravity) + " bounce " + std::to_string(c.bounce) + " friction " +
                     std::to_string(c.friction));
        Scene scene;
        scene.AddObjects(2);
        MakeGround(scene, Ground::BigBox);
        MakeBody(scene.objects[0], Vector3(0.0f, 0.0f, 20.0f), true);
        PhysicsBody& body = *scene.objects[0].physicsBody;
        body.gravity = c.gravity;
        body.bounce = c.bounce;
        body.friction = c.friction;
        body.velocity = c.velocity;
        const DropRun run = Drop(scene, 3000);
        EXPECT_EQ(-1, run.firstNonFinite);
        EXPECT_TRUE(IsFinite(scene.objects[0].collisionPacket->safePosition));
    }
}

// Geometry moved by a track takes the bodies it meets along: one standing on
// a lift rides it up and down, and when the track jumps back to its start;
// one in the way of a wall is pushed ahead of it along the floor.
TEST(PhysicsEdgeTest, MovingGeometryCarriesAndPushesBodies)
{
    struct Case {
        const char* name;
        Vector3 step;
        bool wall;  // a wall sweeping the floor instead of a lift under the body
    };
    const Case cases[] = {
        {"lift rising", Vector3(0, 0, 0.2f), false},
        {"lift rising fast", Vector3(0, 0, 0.5f), false},
        {"lift sinking", Vector3(0, 0, -0.2f), false},
        {"wall sweeping the floor", Vector3(0.3f, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.AddObjects(3);
        SceneObject& body = scene.objects[0];
        SceneObject& mover = scene.objects[1];
        if (c.wall) {
            MakeBody(body, Vector3(0, 0, kHalfHeight + 0.5f), true);
            MakeBox(mover, Vector3(-8, -5, 0.5f), Vector3(-3, 5, 8));
            MakeFloor(scene.objects[2], 0.0f, -50, 50, -50, 50);
        } else {
            MakeBody(body, Vector3(0, 0, kHalfHeight + 0.5f), true);
            MakeBox(mover, Vector3(-5, -5, -0.4f), Vector3(5, 5, 0));
            MakeFloor(scene.objects[2], -60.0f, -50, 50, -50, 50);
        }
        GiveSteps(mover, c.step, 100);
        for (int frame = 0; frame < 250; ++frame) {
            if (frame >= 20)
                mover.selectedTrack = 0;
            scene.PhysicsStep();
            const Vector3 centre = Centre(body);
            const Vector3 box = mover.VertexAt(mover.centreVertexIndex);
            ASSERT_TRUE(IsFinite(centre)) << frame;
            if (c.wall) {
                // The wall's face is 2.5 in front of its centre; the ellipsoid reaches 2.
                EXPECT_GE(centre.x - (box.x + 2.5f), 2.0f - 0.05f) << "frame " << frame;
                if (frame >= 10) {
                    EXPECT_NEAR(centre.z, kHalfHeight, 0.1) << "frame " << frame;
                }
            } else {
                const float deckTop = box.z + 0.2f;
                EXPECT_GE(centre.z - deckTop, kHalfHeight - 0.01f) << "frame " << frame;
                EXPECT_LE(centre.z - deckTop, kHalfHeight + 0.6f) << "frame " << frame;
            }
        }
    }
}

// A collider that cannot be pushed clear, held by a floor or by a second
// mover, is not passed through: what would squeeze it waits where it
// touches it, its track step taken back, and goes on once the way is clear.
TEST(PhysicsEdgeTest, SqueezedBodyHoldsBackWhatWouldPassThroughIt)
{
    struct Case {
        const char* name;
        bool closingWalls;  // else a ceiling coming down onto a body on the floor
    };
    for (const Case c : {Case{"ceiling coming down", false}, Case{"walls closing in", true}}) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.AddObjects(4);
        SceneObject& body = scene.objects[0];
        MakeBody(body, Vector3(0.5f, 0.25f, kHalfHeight), true);
        MakeFloor(scene.objects[2], 0.0f, -50, 50, -50, 50);
        SceneObject& first = scene.objects[1];
        SceneObject& second = scene.objects[3];
        if (c.closingWalls) {
            MakeBox(first, Vector3(-12, -5, 0.5f), Vector3(-6, 5, 8));
            MakeBox(second, Vector3(6, -5, 0.5f), Vector3(12, 5, 8));
            GiveSteps(first, Vector3(0.2f, 0, 0), 100);
            GiveSteps(second, Vector3(-0.2f, 0, 0), 100);
        } else {
            MakeBox(first, Vector3(-5, -5, 12), Vector3(5, 5, 13));
            GiveSteps(first, Vector3(0, 0, -0.2f), 100);
            MakeMarkedObject(second, Vector3(40, 40, 40));
        }
        for (int frame = 0; frame < 150; ++frame) {
            first.selectedTrack = 0;
            second.selectedTrack = 0;
            scene.PhysicsStep();
            const Vector3 centre = Centre(body);
            ASSERT_NEAR(centre.z, kHalfHeight, 0.15) << "frame " << frame;
            if (c.closingWalls) {
                // The walls' faces are 3 from their centres; the ellipsoid reaches 2.
                EXPECT_GE(centre.x - (first.VertexAt(8).x + 3.0f), 2.0f - 0.05f) << "frame " << frame;
                EXPECT_GE((second.VertexAt(8).x - 3.0f) - centre.x, 2.0f - 0.05f) << "frame " << frame;
            } else {
                // The resting body's own small hops may reach into it by 0.1.
                EXPECT_GE(first.vertices[0].z, centre.z + kHalfHeight - 0.15f) << "frame " << frame;
            }
        }
        // Held, the track has not run on: it is still short of its end.
        EXPECT_LT(first.tracks[0].currentStep, 100);
    }
}

}  // namespace
