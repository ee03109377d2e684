// korvel-render itself, on a small scene the test writes: a run is the
// program's frame loop exactly (checked against the same scene stepped in
// this process), the key script reaches the controllers in the frames it
// names, Escape ends the run the way it ends the program, and an output that
// cannot be written fails the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "E2eScene.h"
#include "RenderRun.h"
#include "base/AppWindow.h"
#include "base/FrameTimer.h"
#include "app/Globals.h"
#include "input/PlayerControl.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "support/FileSizeLimit.h"

namespace {

using namespace e2e;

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

// A picture, report or memory file that cannot be written fails the run,
// naming the file and the system's reason; a file already under the name
// stays as it was, and no temporary file is left beside it.
TEST(KorvelRenderTest, AnOutputThatCannotBeWrittenFailsTheRunSayingWhy)
{
    REQUIRE_TOOL();
    if (!FileSizeLimit::Supported())
        GTEST_SKIP() << "Linux only: Windows has neither a device that is always full nor a limit on a file's size";
    TempDir dir;
    WriteWalkScene(dir);
    const struct {
        const char* option;
        std::string name;
        long long sizeLimit;  // 0: none
        const char* reason;
    } cases[] = {
        {"--png", "/dev/full", 0, "No space left on device"},
        {"--json", "/dev/full", 0, "No space left on device"},
        {"--memory", "/dev/full", 0, "No space left on device"},
        {"--png", dir.File("out/kept.png"), 100, "File too large"},
        {"--json", dir.File("out/report.json"), 100, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.name);
        const bool old = c.name.compare(0, 5, "/dev/") != 0;
        if (old)
            dir.Write(c.name.substr(dir.Path().size() + 1), "old");
        const std::string command = ShellQuoted(KORVEL_RENDER) + " " + ShellQuoted(dir.Path()) + " --frames 5 " +
                                    c.option + " " + ShellQuoted(c.name);
        int exitCode = 0;
        {
            std::unique_ptr<FileSizeLimit> limit(c.sizeLimit ? new FileSizeLimit(c.sizeLimit) : nullptr);
            exitCode = RunCommand(command, dir.File("output.txt"));
        }
        const std::string output = dir.Read("output.txt");
        EXPECT_EQ(1, exitCode) << output;
        EXPECT_NE(std::string::npos, output.find(c.name + ": " + c.reason)) << output;
        if (old) {
            EXPECT_EQ("old", dir.Read(c.name.substr(dir.Path().size() + 1)));
            EXPECT_FALSE(std::filesystem::exists(c.name + ".tmp"));
        }
    }
}

}  // namespace
