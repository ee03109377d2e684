// End-to-end runs of the program through korvel-render on a small scene the
// test writes: what the first frame shows, walking, standing, a driven
// platform with its rider, and two players side by side.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "E2eScene.h"
#include "RenderRun.h"
#include "app/AppWindow.h"
#include "app/FrameTimer.h"
#include "app/Globals.h"
#include "input/PlayerControl.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"

namespace {

using namespace e2e;

#define REQUIRE_TOOL()                                              \
    do {                                                            \
        if (!HaveKorvelRender())                                    \
            GTEST_SKIP() << "this build has no korvel-render";      \
    } while (0)

// A lit vertex colour: light ambient 1 plus the global ambient 0.2.
Rgb Lit(const float colour[3])
{
    auto channel = [](float c) { return int(std::lround(std::fmin(1.0, 1.2 * c) * 255.0)); };
    return Rgb{channel(colour[0]), channel(colour[1]), channel(colour[2])};
}

Rgb Clear(const float colour[3])
{
    auto channel = [](float c) { return int(std::lround(c * 255.0)); };
    return Rgb{channel(colour[0]), channel(colour[1]), channel(colour[2])};
}

::testing::AssertionResult Near(const Rgb& expected, const Rgb& actual, const char* where)
{
    const int tolerance = 6;
    if (std::abs(expected.r - actual.r) <= tolerance &&
        std::abs(expected.g - actual.g) <= tolerance && std::abs(expected.b - actual.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << where << ": expected about (" << expected.r << ", " << expected.g << ", "
           << expected.b << "), got (" << actual.r << ", " << actual.g << ", " << actual.b << ")";
}

// Where a world point looking along -y from the eye lands in a viewport of
// w x h pixels whose left edge is at left (top row 0): the program's 60-degree
// vertical field of view with the window's aspect.
struct Pixel {
    double x, y;
};
Pixel Project(double eyeY, double eyeZ, double x, double y, double z, int left, int w, int h)
{
    const double tanHalf = std::tan(30.0 * M_PI / 180.0);
    const double aspect = double(kWidth) / double(kHeight);
    const double distance = eyeY - y;
    // Looking along -y with z up, screen right is world -x.
    const double sx = (-x / distance) / (tanHalf * aspect);
    const double sy = ((z - eyeZ) / distance) / tanHalf;
    return Pixel{left + (sx + 1.0) * 0.5 * w, (1.0 - sy) * 0.5 * h};
}

// The same scene loaded in this process and stepped the way the frame loop
// steps it: keyboard controllers of every player, then the physics step.
struct SceneTwin {
    FrameTimer timer;
    Scene scene;
    PlayerControl control;
    uint8_t keys[256] = {};

    explicit SceneTwin(TempDir& dir)
    {
        dir.ChangeInto();
        BeginMessageCapture();
        gScene = &scene;
        gFrameTimer = &timer;
        scene.SetTimer(&timer);
        AppWindow window;
        window.ReadSettings("settings.atr");
        window.LoadScenes("settings.atr");
        gScene = nullptr;
        gFrameTimer = nullptr;
        EndMessageCapture();
    }
    void Frame()
    {
        for (int p = 0; p < scene.playerCount; ++p)
            control.KeyboardControl(scene, p, keys);
        scene.PhysicsStep();
    }
    Vector3 PlayerCentre(int p) const
    {
        const SceneObject& o = scene.objects[scene.players[p].playerObjectIndex];
        return o.vertices[o.centreVertexIndex];
    }
};

TEST(KorvelRenderTest, FirstFrameShowsSkyWallAndFloorWhereTheSceneHasThem)
{
    REQUIRE_TOOL();
    // Both renderers draw the same picture.
    for (const char* options : {"", "--safe"}) {
        SCOPED_TRACE(*options ? "immediate mode" : "vertex arrays");
        TempDir dir;
        WriteWalkScene(dir);
        const RenderRun run = RunRender(dir.Path(), std::string("--frames 1 ") + options);
        ASSERT_EQ(0, run.exitCode) << run.errors;
        ASSERT_TRUE(run.framePresent);
        ASSERT_EQ(kWidth, run.frame.width);
        ASSERT_EQ(kHeight, run.frame.height);
        EXPECT_NE(std::string::npos, run.json.find("\"messages\": []")) << run.json;

        // The first frame already had one physics step: read the eye from the report.
        const Point3 eye = PlayerEye(run.json, 0);
        ASSERT_TRUE(eye.present) << run.json;
        auto at = [&](double x, double y, double z) {
            return Project(eye.y, eye.z, x, y, z, 0, kWidth, kHeight);
        };
        const Pixel wallTopLeft = at(kWallHalfWidth, kWallY, kWallTop);
        const Pixel wallBottomRight = at(-kWallHalfWidth, kWallY, kFloorZ);
        const Pixel farFloorEdge = at(0, -60, kFloorZ);
        const Pixel nearFloor = at(0, eye.y - 8, kFloorZ);
        const int m = 3;  // pixels kept clear of every edge

        const Rgb wall = run.frame.Mean(int(wallTopLeft.x) + m, int(wallTopLeft.y) + m,
                                        int(wallBottomRight.x) - m, int(wallBottomRight.y) - m);
        EXPECT_TRUE(Near(Lit(kWallColour), wall, "wall"));
        const Rgb skyAboveWall =
            run.frame.Mean(int(wallTopLeft.x), 0, int(wallBottomRight.x), int(wallTopLeft.y) - m);
        EXPECT_TRUE(Near(Clear(kSky), skyAboveWall, "sky above the wall"));
        const Rgb skyBesideWall =
            run.frame.Mean(0, 0, int(wallTopLeft.x) - m, int(farFloorEdge.y) - m);
        EXPECT_TRUE(Near(Clear(kSky), skyBesideWall, "sky beside the wall"));
        // Right of the wall below the horizon (the readout sits bottom left).
        const Rgb floor = run.frame.Mean(int(wallBottomRight.x) + m, int(farFloorEdge.y) + m,
                                         kWidth, int(nearFloor.y));
        EXPECT_TRUE(Near(Lit(kFloorColour), floor, "floor"));
        const Rgb floorBelowWall = run.frame.Mean(int(wallTopLeft.x) + m, int(wallBottomRight.y) + m,
                                                  int(wallBottomRight.x) - m, kHeight);
        EXPECT_TRUE(Near(Lit(kFloorColour), floorBelowWall, "floor in front of the wall"));
    }
}

TEST(KorvelRenderTest, HoldingUpForThirtyFramesWalksAsControllersAndPhysicsGive)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir);
    const int frames = 40;  // 30 held, then 10 to come to rest
    const RenderRun run = RunRender(dir.Path(), "--frames 40 --hold up:1-30");
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Point3 centre = PlayerCentre(run.json, 0);
    const Point3 eye = PlayerEye(run.json, 0);
    ASSERT_TRUE(centre.present && eye.present) << run.json;

    SceneTwin twin(dir);
    for (int frame = 1; frame <= frames; ++frame) {
        twin.keys[vk::Up] = frame <= 30 ? 1 : 0;
        twin.Frame();
    }
    const Vector3 expected = twin.PlayerCentre(0);
    // The report prints floats so that they read back exactly.
    EXPECT_EQ(expected.x, float(centre.x));
    EXPECT_EQ(expected.y, float(centre.y));
    EXPECT_EQ(expected.z, float(centre.z));

    // The up arrow walks against the body's y marker, at most 0.1 a frame.
    const double walked = kBodyY - centre.y;
    EXPECT_GT(walked, 1.0);
    EXPECT_LE(walked, 30 * 0.1 + 1e-4);
    EXPECT_NEAR(kBodyX, centre.x, 1e-4);
    EXPECT_NEAR(kFloorZ + 5.0, centre.z, 0.1);
    // The camera is its own object, carried by the body's group.
    EXPECT_NEAR(centre.y, eye.y, 1e-4);
    EXPECT_NEAR(centre.z + kEyeRise, eye.z, 1e-4);
}

// The key script reaches the controllers once per frame: a press and release
// in one frame still holds the key for that frame, and a repeated script
// plays again from its first frame.
TEST(KorvelRenderTest, ScriptedKeysAreHeldInExactlyTheFramesTheScriptNames)
{
    REQUIRE_TOOL();
    struct Case {
        const char* script;
        std::vector<int> framesDown;
    };
    // The body has landed by frame 10; a key held in the air would not walk.
    const Case cases[] = {
        {"--press up:12 --release up:12", {12}},
        {"--press up:20 --release up:11", {20, 21, 22, 23, 24, 25}},  // nothing to release at 11
        {"--hold up:10-11 --repeat 12", {10, 11, 22, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        WriteWalkScene(dir);
        const RenderRun run = RunRender(dir.Path(), std::string("--frames 25 ") + c.script);
        ASSERT_EQ(0, run.exitCode) << run.errors;
        const Point3 centre = PlayerCentre(run.json, 0);
        ASSERT_TRUE(centre.present) << run.json;

        SceneTwin twin(dir);
        for (int frame = 1; frame <= 25; ++frame) {
            twin.keys[vk::Up] = 0;
            for (int down : c.framesDown)
                twin.keys[vk::Up] |= frame == down;
            twin.Frame();
        }
        EXPECT_LT(centre.y, kBodyY - 0.05) << "walked";
        EXPECT_EQ(twin.PlayerCentre(0).y, float(centre.y));
        EXPECT_EQ(twin.PlayerCentre(0).z, float(centre.z));
    }
}

// Escape ends the program the way it does for a player: the frame it was
// held in is drawn and kept, and the run counts as complete.
TEST(KorvelRenderTest, EscapeEndsTheRunAfterItsFrameWhichIsKept)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir);
    const RenderRun run = RunRender(dir.Path(), "--frames 50 --press escape:7");
    ASSERT_EQ(0, run.exitCode) << run.errors;
    EXPECT_NE(std::string::npos, run.json.find("\"frames\": 7,")) << run.json;
    EXPECT_NE(std::string::npos, run.json.find("\"quit\": true")) << run.json;
    EXPECT_TRUE(run.framePresent);
    const std::vector<std::string> log = LogEntries(dir.File("defaultlog.txt"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("Destructing Korvel", log.back());
}

TEST(KorvelRenderTest, PlayerStandingOnTheFloorDoesNotSinkInFiveHundredFrames)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir);
    const RenderRun run = RunRender(dir.Path(), "--frames 500");
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Point3 centre = PlayerCentre(run.json, 0);
    ASSERT_TRUE(centre.present) << run.json;
    // The ellipsoid reaches 5 below its centre.
    EXPECT_NEAR(kFloorZ + 5.0, centre.z, 0.06);
    EXPECT_NEAR(kBodyX, centre.x, 1e-4);
    EXPECT_NEAR(kBodyY, centre.y, 1e-4);
}

TEST(KorvelRenderTest, DrivenPlatformCarriesItsRider)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir);
    // Player 1 drives the platform with W; it has no physics, so each frame
    // moves it one y marker length, and its group carries the rider along.
    const RenderRun run = RunRender(dir.Path(), "--frames 25 --hold w:3-22");
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Point3 platform = ObjectCentre(run.json, "Platform");
    const Point3 rider = ObjectCentre(run.json, "Rider");
    ASSERT_TRUE(platform.present && rider.present) << run.json;
    EXPECT_NEAR(kPlatformY - 20.0, platform.y, 1e-3);
    EXPECT_NEAR(platform.x, rider.x, 1e-4);
    EXPECT_NEAR(platform.y, rider.y, 1e-4);
    EXPECT_NEAR(kRiderZ - kPlatformZ, rider.z - platform.z, 1e-4);
    // Player 0 did not move with it.
    EXPECT_NEAR(kBodyY, PlayerCentre(run.json, 0).y, 1e-4);
}

TEST(KorvelRenderTest, SplitScreenDrawsOneViewPerPlayer)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir, "", /*splitScreen=*/true);
    const RenderRun run = RunRender(dir.Path(), "--frames 1");
    ASSERT_EQ(0, run.exitCode) << run.errors;
    ASSERT_TRUE(run.framePresent);
    const Point3 eye = PlayerEye(run.json, 0);
    ASSERT_TRUE(eye.present) << run.json;
    const int half = kWidth / 2;
    // Each half shows the wall in its own middle, with sky on both sides of it.
    for (int left : {0, half}) {
        SCOPED_TRACE(left ? "right view" : "left view");
        const Pixel topLeft = Project(eye.y, eye.z, kWallHalfWidth, kWallY, kWallTop, left, half,
                                      kHeight);
        const Pixel bottomRight =
            Project(eye.y, eye.z, -kWallHalfWidth, kWallY, kFloorZ, left, half, kHeight);
        const int x0 = int(topLeft.x), x1 = int(bottomRight.x), y0 = int(topLeft.y);
        EXPECT_TRUE(Near(Lit(kWallColour), run.frame.Mean(x0 + 2, y0 + 2, x1 - 1, y0 + 10), "wall"));
        EXPECT_TRUE(Near(Clear(kSky), run.frame.Mean(left, y0, x0 - 1, y0 + 8), "sky left of it"));
        EXPECT_TRUE(Near(Clear(kSky), run.frame.Mean(x1 + 2, y0, left + half, y0 + 8),
                         "sky right of it"));
    }
}

}  // namespace
