// The author's readout says what the physics did to a player's body: on a
// floor, in the air, against a wall, riding a lift; and what the physics records for it
// leaves every result as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/PhysicsScene.h"
#include "base/FrameTimer.h"
#include "scene/Scene.h"

namespace {

// A floor at z = 0 (object 0), a wall facing -y at y = 10 (object 1), the
// player's body (object 2) and a camera (object 3) that sees them.
struct ReadoutScene {
    Scene scene;
    FrameTimer timer;

    ReadoutScene(Vector3 bodyCentre, Vector3 velocity)
    {
        scene.SetTimer(&timer);
        timer.framePeriodMs = 100;  // ten steps a second
        scene.AddObjects(4);
        std::strcpy(scene.objects[0].name, "Floor");
        MakeFloor(scene.objects[0], 0.0f, -50.0f, 50.0f, -50.0f, 50.0f);
        std::strcpy(scene.objects[1].name, "Wall");
        MakeWallFacingMinusY(scene.objects[1], 10.0f, -50.0f, 50.0f, -10.0f, 40.0f);
        std::strcpy(scene.objects[2].name, "Body");
        MakeBody(scene.objects[2], bodyCentre, true);
        scene.objects[2].physicsBody->velocity = velocity;
        scene.objects[2].physicsBody->friction = 0.0f;
        scene.objects[2].physicsBody->bounce = 0.0f;
        SetMesh(scene.objects[3], {Vector3(0, -30, 10), Vector3(0, 0, 5)}, {}, 0);
        scene.objects[3].attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
        scene.AddPlayers(1);
        Player& player = scene.players[0];
        player.playerObjectIndex = 2;
        player.cameraObjectIndex = 3;
        player.eyeVertexIndex = 0;
        player.targetVertexIndex = 1;
    }
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// After the steps from the start, every line of the readout. The body's
// ellipsoid is 2 x 2 x 5, so standing it is 5 over the floor.
TEST(ReadoutTest, SaysWhereTheBodyIsWhatItTouchedAndWhatTheFrameDrew)
{
    struct Case {
        const char* what;
        Vector3 centre;
        Vector3 velocity;
        float gravity;
        int steps;
        std::vector<std::string> lines;  // the first six
        bool lift = false;               // standing on a lift that rises a tenth a step
    };
    const Case cases[] = {
        {"resting on the floor",
         Vector3(0, 0, 5.005f),
         Vector3(),
         1.0f,
         3,
         {"player 1: Body", "position 0.00 0.00 5.01", "velocity 0.00 0.00 0.00 per frame", "on ground: Floor",
          "last contact: Floor, normal 0.00 0.00 1.00", "slide steps 2 this frame, limit hits 0 in the last second"}},
        {"falling high above it",
         Vector3(0, 0, 30.0f),
         Vector3(),
         1.0f,
         2,
         {"player 1: Body", "position 0.00 0.00 29.80", "velocity 0.00 0.00 -0.20 per frame", "in the air",
          "last contact: none", "slide steps 1 this frame, limit hits 0 in the last second"}},
        {"pushed into the wall, weightless",
         Vector3(0, 7.5f, 20.0f),
         Vector3(0, 1.0f, 0),
         0.0f,
         1,
         {"player 1: Body", "position 0.00 7.98 20.00", "velocity 0.00 -0.02 0.00 per frame", "in the air",
          "last contact: Wall, normal 0.00 -1.00 0.00", "slide steps 2 this frame, limit hits 0 in the last second"}},
        {"riding the lift",
         Vector3(20.0f, 0, 6.005f),
         Vector3(),
         1.0f,
         5,
         {"player 1: Body", "position 20.00 0.00 6.51", "velocity 0.00 0.00 0.00 per frame", "on ground: Lift",
          "last contact: Lift, normal 0.00 0.00 1.00", "slide steps 2 this frame, limit hits 0 in the last second"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadoutScene s(c.centre, c.velocity);
        s.scene.objects[2].physicsBody->gravity = c.gravity;
        if (c.lift) {
            s.scene.AddObjects(1);
            SceneObject& lift = s.scene.objects[4];
            std::strcpy(lift.name, "Lift");
            MakeBox(lift, Vector3(15, -5, 0), Vector3(25, 5, 1));
            lift.ResizeTracks(1);
            lift.tracks[0].ResizeSteps(100);
            for (int i = 0; i < 100; ++i)
                lift.tracks[0].translations[i] = Vector3(0, 0, 0.1f);
        }
        for (int step = 0; step < c.steps; ++step) {
            if (c.lift)
                s.scene.objects[4].selectedTrack = 0;
            s.scene.PhysicsStep();
        }
        s.scene.authorViews.inputMs = 1;
        s.scene.authorViews.physicsMs = 2;
        s.scene.authorViews.drawMs = 3;
        const std::vector<std::string> lines = Lines(s.scene.ReadoutText(0));
        ASSERT_EQ(lines.size(), 8u) << s.scene.ReadoutText(0);
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << "line " << i + 1;
        EXPECT_EQ(lines[6], "frame ms: input 1, physics 2, drawing 3");
        // The floor and the wall, two triangles each, the body's one, the
        // camera with none, and the lift's twelve.
        EXPECT_EQ(lines[7], c.lift ? "drawn: 5 objects, 17 triangles" : "drawn: 4 objects, 5 triangles");
    }
}

TEST(ReadoutTest, APlayerWithoutABodyOrCameraHasOnlyTheFrameLines)
{
    Scene scene;
    scene.AddPlayers(1);
    EXPECT_EQ(scene.ReadoutText(0),
              "player 1: no player object\nframe ms: input 0, physics 0, drawing 0\ndrawn: 0 objects, 0 triangles\n");
    EXPECT_EQ(scene.ReadoutText(1), "");
}

// A body wedged where every slide step meets something runs into the step
// limit every frame; the readout counts the hits of the last second (ten
// steps at this frame period), not of the whole run.
TEST(ReadoutTest, CountsStepLimitHitsOfTheLastSecondOnly)
{
    ReadoutScene s(Vector3(0, 0, 5.005f), Vector3());
    s.scene.physicsTrace.moves.resize(4);
    PhysicsTrace& trace = s.scene.physicsTrace;
    trace.step = 30;
    trace.moves[2].limitHitSteps = {5, 19, 20, 21, 30};
    EXPECT_EQ(trace.LimitHitsWithin(2, 10), 2);  // steps 21 to 30
    EXPECT_NE(s.scene.ReadoutText(0).find("limit hits 2 in the last second"), std::string::npos);
    s.timer.framePeriodMs = 1000;  // one step a second
    EXPECT_NE(s.scene.ReadoutText(0).find("limit hits 1 in the last second"), std::string::npos);
}

// The trace, sweeps included, is written beside the physics: the same scene
// stepped with and without it ends with the same packets and bodies, bit for
// bit, while the trace saw the contacts.
TEST(ReadoutTest, RecordingTheTraceChangesNoPhysicsResult)
{
    ReadoutScene plain(Vector3(0, 7.0f, 8.0f), Vector3(0.3f, 1.0f, 0));
    ReadoutScene traced(Vector3(0, 7.0f, 8.0f), Vector3(0.3f, 1.0f, 0));
    traced.scene.physicsTrace.recordSweeps = true;
    for (int step = 0; step < 40; ++step) {
        plain.scene.PhysicsStep();
        traced.scene.PhysicsStep();
        SCOPED_TRACE(step);
        ExpectSamePacket(*plain.scene.objects[2].collisionPacket, *traced.scene.objects[2].collisionPacket);
        const PhysicsBody& a = *plain.scene.objects[2].physicsBody;
        const PhysicsBody& b = *traced.scene.objects[2].physicsBody;
        EXPECT_TRUE(SameBits(&a.velocity, &b.velocity, sizeof a.velocity));
        const Vector3 ca = Centre(plain.scene.objects[2]), cb = Centre(traced.scene.objects[2]);
        EXPECT_TRUE(SameBits(&ca, &cb, sizeof ca));
    }
    EXPECT_FALSE(traced.scene.physicsTrace.sweeps.empty());
    EXPECT_TRUE(plain.scene.physicsTrace.sweeps.empty());
    EXPECT_EQ(traced.scene.physicsTrace.moves[2].contactObject, 0);
}

}  // namespace
