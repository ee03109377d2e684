// Bodies pushed to the edges: falls from great heights, speeds that cross a
// floor in one frame, bodies put exactly on a floor, bounces that must not
// gain height, and moving geometry that must carry or push a body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "base/Logger.h"
#include "support/TempDir.h"

namespace {

// A floor that faces both ways: the two windings of one quad.
void MakeTwoSidedFloor(SceneObject& object, float z, float half)
{
    const Vector3 a(-half, -half, z), b(half, -half, z), c(half, half, z), d(-half, half, z);
    SetMesh(object, {a, b, c, d, Vector3(0, 0, z)}, {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, 4);
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

const char kLimitLine[] = "Critical collision recursion value reached";

// A scene whose log goes to a file of a fresh folder, so a test can count
// the recursion-limit lines its frames wrote.
struct LoggedScene {
    LoggedScene() : logger(folder.File("log.txt").c_str()) { scene.SetLog(&logger); }
    int LimitLines() const
    {
        const std::string log = folder.Read("log.txt");
        int count = 0;
        for (size_t at = log.find(kLimitLine); at != std::string::npos; at = log.find(kLimitLine, at + 1))
            ++count;
        return count;
    }
    TempDir folder;
    Logger logger;
    Scene scene;
};

// Unit axis markers beside the centre, outside every triangle, so that the
// object's local frame is the world's and a member's steps read in it are
// the steps as given.
void AddMarkers(SceneObject& object)
{
    std::vector<Vector3> v(object.vertices, object.vertices + object.VertexCount());
    std::vector<int32_t> idx(object.indices, object.indices + 3 * object.TriangleCount());
    const int32_t centre = object.centreVertexIndex;
    const Vector3 c = v[centre];
    for (const Vector3 axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)})
        v.push_back(c + axis);
    const int32_t first = static_cast<int32_t>(v.size()) - 3;
    SetMesh(object, v, idx, centre);
    object.xMarkerVertexIndex = first;
    object.yMarkerVertexIndex = first + 1;
    object.zMarkerVertexIndex = first + 2;
}

// A floor of n x n square tiles of the given size centred on the origin, one
// object whose neighbouring quads share their vertices; the centre is an
// extra vertex.
void MakeTiledFloor(SceneObject& object, int n, float size)
{
    std::vector<Vector3> v;
    const float start = -0.5f * size * static_cast<float>(n);
    for (int row = 0; row <= n; ++row)
        for (int column = 0; column <= n; ++column)
            v.push_back(
                Vector3(start + size * static_cast<float>(column), start + size * static_cast<float>(row), 0.0f));
    std::vector<int32_t> idx;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) {
            const int32_t a = row * (n + 1) + column, b = a + 1, c = a + n + 2, d = a + n + 1;
            idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    v.push_back(Vector3(0.0f, 0.0f, 0.0f));
    SetMesh(object, v, idx, static_cast<int32_t>(v.size()) - 1);
}

enum class Ground { SmallBox, Floor, DownFacingFloor, TwoSidedFloor, BigBox };

// The obstacle as object 1; returns the height of its top.
float MakeGround(Scene& scene, Ground ground)
{
    SceneObject& object = scene.objects[1];
    switch (ground) {
    case Ground::SmallBox: MakeBox(object, Vector3(-3, -3, 0), Vector3(3, 3, 1)); return 1.0f;
    case Ground::Floor: MakeFloor(object, 0.0f, -20, 20, -20, 20); return 0.0f;
    case Ground::DownFacingFloor:
        MakeQuad(object, Vector3(-20, -20, 0), Vector3(-20, 20, 0), Vector3(20, 20, 0), Vector3(20, -20, 0));
        return 0.0f;
    case Ground::TwoSidedFloor: MakeTwoSidedFloor(object, 0.0f, 40.0f); return 0.0f;
    case Ground::BigBox: MakeBox(object, Vector3(-20, -20, 0), Vector3(20, 20, 10)); return 10.0f;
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
        {big, 0.5f, 0.5f, Vector3()},  {-big, 0.5f, 0.5f, Vector3()},
        {1.0f, big, 0.5f, Vector3()},  {1.0f, -big, 0.5f, Vector3()},
        {1.0f, 0.5f, big, Vector3()},  {1.0f, 0.5f, -big, Vector3()},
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

// A collider that cannot be moved clear, held by a floor, a ceiling or a
// second mover, is not passed through: what would squeeze it (a ceiling
// coming down, walls closing in, a lift carrying it up against a ceiling)
// waits where it touches it, its track step taken back, and goes on once the
// way is clear.
TEST(PhysicsEdgeTest, SqueezedBodyHoldsBackWhatWouldPassThroughIt)
{
    enum class Squeeze { CeilingBox, CeilingQuad, ClosingWalls, LiftToCeiling };
    struct Case {
        const char* name;
        Squeeze squeeze;
        float speed;  // of each mover, a frame
    };
    const Case cases[] = {
        {"ceiling box coming down", Squeeze::CeilingBox, 0.2f},
        {"ceiling box coming down slowly", Squeeze::CeilingBox, 0.1f},
        {"ceiling box coming down fast", Squeeze::CeilingBox, 2.0f},
        {"ceiling quad coming down slowly", Squeeze::CeilingQuad, 0.1f},
        {"walls closing in", Squeeze::ClosingWalls, 0.2f},
        {"lift carrying its rider up against a ceiling", Squeeze::LiftToCeiling, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedScene logged;
        Scene& scene = logged.scene;
        scene.AddObjects(4);
        SceneObject& body = scene.objects[0];
        SceneObject& first = scene.objects[1];
        SceneObject& second = scene.objects[3];
        // The body stands on what is below it: the floor, or the lift's top at 2.
        float standsOn = 0.0f;
        float ceiling = 0.0f;  // the height of the fixed or moving ceiling's underside
        const int steps = 150;
        switch (c.squeeze) {
        case Squeeze::CeilingBox:
        case Squeeze::CeilingQuad:
            MakeFloor(scene.objects[2], 0.0f, -50, 50, -50, 50);
            if (c.squeeze == Squeeze::CeilingBox)
                MakeBox(first, Vector3(-5, -5, 12), Vector3(5, 5, 13));
            else
                MakeQuad(first, Vector3(-5, -5, 12), Vector3(-5, 5, 12), Vector3(5, 5, 12), Vector3(5, -5, 12));
            ceiling = 12.0f;
            GiveSteps(first, Vector3(0, 0, -c.speed), steps);
            MakeMarkedObject(second, Vector3(40, 40, 40));
            break;
        case Squeeze::ClosingWalls:
            MakeFloor(scene.objects[2], 0.0f, -50, 50, -50, 50);
            MakeBox(first, Vector3(-12, -5, 0.5f), Vector3(-6, 5, 8));
            MakeBox(second, Vector3(6, -5, 0.5f), Vector3(12, 5, 8));
            GiveSteps(first, Vector3(c.speed, 0, 0), steps);
            GiveSteps(second, Vector3(-c.speed, 0, 0), steps);
            break;
        case Squeeze::LiftToCeiling:
            standsOn = 2.0f;
            MakeBox(first, Vector3(-10, -10, 0), Vector3(10, 10, standsOn));
            MakeQuad(scene.objects[2], Vector3(-20, -20, 13.5f), Vector3(-20, 20, 13.5f), Vector3(20, 20, 13.5f),
                     Vector3(20, -20, 13.5f));
            ceiling = 13.5f;
            GiveSteps(first, Vector3(0, 0, c.speed), steps);
            MakeMarkedObject(second, Vector3(40, 40, 40));
            break;
        }
        // Where a body dropped onto it comes to rest.
        MakeBody(body, Vector3(0.5f, 0.25f, standsOn + kHalfHeight + 0.05f), true);
        const float startZ = Centre(body).z;
        for (int frame = 0; frame < 150; ++frame) {
            first.selectedTrack = 0;
            second.selectedTrack = 0;
            scene.PhysicsStep();
            const Vector3 centre = Centre(body);
            switch (c.squeeze) {
            case Squeeze::ClosingWalls:
                ASSERT_NEAR(centre.z, kHalfHeight, 0.15) << "frame " << frame;
                // The walls' faces are 3 from their centres; the ellipsoid reaches 2.
                EXPECT_GE(centre.x - (first.VertexAt(8).x + 3.0f), 2.0f - 0.05f) << "frame " << frame;
                EXPECT_GE((second.VertexAt(8).x - 3.0f) - centre.x, 2.0f - 0.05f) << "frame " << frame;
                break;
            case Squeeze::CeilingBox:
            case Squeeze::CeilingQuad:
                ASSERT_NEAR(centre.z, startZ, 0.15) << "frame " << frame;
                // The resting body's own small hops may reach into it by 0.1.
                ASSERT_GE(first.vertices[0].z, centre.z + kHalfHeight - 0.15f) << "frame " << frame;
                break;
            case Squeeze::LiftToCeiling: {
                const float deckTop = first.VertexAt(8).z + standsOn / 2.0f;
                ASSERT_GE(centre.z - deckTop, kHalfHeight - 0.01f) << "frame " << frame;
                ASSERT_LE(centre.z + kHalfHeight, ceiling + 0.01f) << "frame " << frame;
                break;
            }
            }
        }
        // Held, the track has not run on: it is still short of its end.
        EXPECT_LT(first.tracks[0].currentStep, steps);
        EXPECT_EQ(0, logged.LimitLines());
    }
}

// A body sunk a little into a face, or just touching one at a vertex, from
// either side: pressing in it comes to rest on the face's side it is on,
// moving away it goes freely, and nothing writes the recursion-limit line.
TEST(PhysicsEdgeTest, BodiesAtAFaceRestOnItOrLeaveIt)
{
    enum class Expect { RestsAbove, RisesAbove, FallsAway, StaysBelow };
    struct Case {
        const char* name;
        Vector3 centre;
        float upwardSpeed;
        bool tiles;  // a floor of 10 x 10 tiles of 5 instead of one quad
        Expect expect;
    };
    const Case cases[] = {
        {"0.005 into a floor", Vector3(0.3f, 0.2f, 4.975f), 0.0f, false, Expect::RestsAbove},
        {"0.005 into a floor, thrown up", Vector3(0.3f, 0.2f, 4.975f), 0.5f, false, Expect::RisesAbove},
        {"0.005 into a floor from below", Vector3(0.3f, 0.2f, -4.975f), 0.0f, false, Expect::FallsAway},
        {"0.005 into a floor from below, thrown up", Vector3(0.3f, 0.2f, -4.975f), 0.5f, false, Expect::StaysBelow},
        {"0.005 into a floor over its corner vertex", Vector3(-20.0f, -20.0f, 4.975f), 0.0f, false, Expect::RestsAbove},
        {"touching tiles at their shared vertex (0, 0)", Vector3(0.0f, 0.0f, 5.0f), 0.0f, true, Expect::RestsAbove},
        {"touching tiles at their shared vertex (5, 5)", Vector3(5.0f, 5.0f, 5.0f), 0.0f, true, Expect::RestsAbove},
        {"touching tiles on a shared edge", Vector3(2.5f, 5.0f, 5.0f), 0.0f, true, Expect::RestsAbove},
        {"touching tiles 0.001 off a shared vertex", Vector3(5.001f, 5.0f, 5.0f), 0.0f, true, Expect::RestsAbove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedScene logged;
        Scene& scene = logged.scene;
        scene.AddObjects(2);
        if (c.tiles)
            MakeTiledFloor(scene.objects[1], 10, 5.0f);
        else
            MakeFloor(scene.objects[1], 0.0f, -20, 20, -20, 20);
        SceneObject& body = scene.objects[0];
        MakeBody(body, c.centre, true);
        body.physicsBody->velocity.z = c.upwardSpeed;
        float highest = c.centre.z;
        for (int frame = 1; frame <= 100; ++frame) {
            scene.PhysicsStep();
            const float z = Centre(body).z;
            highest = std::max(highest, z);
            if (c.expect == Expect::RestsAbove && frame >= 3) {
                ASSERT_GE(z, kHalfHeight - 0.001f) << "frame " << frame;
                ASSERT_LE(z, kHalfHeight + 0.1f) << "frame " << frame;
            }
            if (c.expect == Expect::StaysBelow) {
                ASSERT_LE(z, -kHalfHeight + 0.03f) << "frame " << frame;
            }
        }
        const float z = Centre(body).z;
        if (c.expect == Expect::RisesAbove) {
            EXPECT_GT(highest, c.centre.z + 0.5f);
            EXPECT_NEAR(kHalfHeight, z, 0.1);
        }
        if (c.expect == Expect::FallsAway || c.expect == Expect::StaysBelow) {
            EXPECT_LT(z, c.centre.z - 100.0f);
        }
        EXPECT_EQ(0, logged.LimitLines());
    }
}

// A member of a group moves with its parent and only so: the parent's motion
// is not given to it a second time by carrying what stands on the parent.
TEST(PhysicsEdgeTest, GroupMembersStandingOnTheirParentMoveOnce)
{
    enum class Motion { Slide, Turn, Lift };
    struct Case {
        const char* name;
        Motion motion;
    };
    for (const Case c : {Case{"plate sliding", Motion::Slide}, Case{"plate turning", Motion::Turn},
                         Case{"lift on a track, its rider on it too", Motion::Lift}}) {
        SCOPED_TRACE(c.name);
        LoggedScene logged;
        Scene& scene = logged.scene;
        scene.AddObjects(3);
        scene.AddGroups(1);
        SceneObject& plate = scene.objects[0];
        SceneObject& body = scene.objects[1];
        MakeBox(plate, Vector3(-10, -10, 0), Vector3(10, 10, 1));
        AddMarkers(plate);
        MakeBody(body, Vector3(3, 2, 6.004f), true);
        MakeFloor(scene.objects[2], -40.0f, -50, 50, -50, 50);
        plate.groupIndex = 0;
        scene.groups[0].AddMember(1);
        const float turn = 0.02f;
        if (c.motion == Motion::Lift) {
            GiveSteps(plate, Vector3(0, 0, 0.1f), 30);
            GiveSteps(body, Vector3(0, 0, 0.1f), 30);
        }
        for (int frame = 1; frame <= 70; ++frame) {
            if (c.motion == Motion::Slide)
                plate.transform.Translate(0.1f, 0, 0);
            else if (c.motion == Motion::Turn)
                plate.transform.Rotate(turn, 0, 0, 1);
            else
                plate.selectedTrack = 0;
            scene.PhysicsStep();
            const Vector3 centre = Centre(body);
            const Vector3 middle = plate.VertexAt(8);
            if (c.motion == Motion::Slide) {
                ASSERT_NEAR(3.0f + 0.1f * static_cast<float>(frame), centre.x, 1e-3) << "frame " << frame;
                ASSERT_NEAR(2.0f, centre.y, 1e-4) << "frame " << frame;
            } else if (c.motion == Motion::Turn) {
                // Its distance from the axis is kept, and its bearing turns with the plate.
                const double angle = -static_cast<double>(turn) * frame + std::atan2(2.0, 3.0);
                ASSERT_NEAR(std::sqrt(13.0) * std::cos(angle), centre.x, 1e-3) << "frame " << frame;
                ASSERT_NEAR(std::sqrt(13.0) * std::sin(angle), centre.y, 1e-3) << "frame " << frame;
            } else {
                const float deckTop = middle.z + 0.5f;
                ASSERT_GE(centre.z - deckTop, kHalfHeight - 0.01f) << "frame " << frame;
                ASSERT_LE(centre.z - deckTop, kHalfHeight + 0.1f) << "frame " << frame;
            }
        }
        EXPECT_EQ(0, logged.LimitLines());
    }
}

}  // namespace
