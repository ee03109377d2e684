// The example scenes drawn from buffer objects and from client arrays give
// the same pictures, frame after frame while the players walk and the lift
// carries its crate: in one process, two copies of a scene side by side,
// and through korvel-render, the program's own start-up and frame loop.
#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExampleScenes.h"
#include "platform/MessageBox.h"
#include "render/RenderTestScene.h"
#include "scene/Scene.h"
#include "support/Environment.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

using namespace render_test;

namespace {

const std::string kExamples = std::string(KORVEL_SOURCE_DIR) + "/examples/";
const char* const kExampleFiles[] = {"settings.atr", "level.bin", "level.atr", "floor.tga", "wall.rgb"};

void CopyExample(const std::string& example, const TempDir& dir)
{
    for (const char* file : kExampleFiles)
        dir.Write(file, ReadWholeFile(kExamples + example + "/" + file));
}

struct Viewport {
    int x, y, width, height;
};

// An example as its settings lay it out, in the test window: the walking
// players' viewports, then the lift's driver with none.
struct Example {
    const char* folder;
    std::vector<Viewport> walkers;
};

// Loads the example from the working folder with its players in place.
void LoadExample(Scene& scene, const Example& example)
{
    const int players = static_cast<int>(example.walkers.size()) + 1;
    scene.AddPlayers(players);
    for (int p = 0; p < players; ++p) {
        const Viewport v = p < players - 1 ? example.walkers[static_cast<size_t>(p)] : Viewport{0, 0, 0, 0};
        Player& player = scene.players[p];
        player.viewportX = v.x;
        player.viewportY = v.y;
        player.viewportWidth = v.width;
        player.viewportHeight = v.height;
    }
    ASSERT_TRUE(scene.LoadScene("level.bin"));
}

SceneObject& PlayerObject(Scene& scene, int p) { return scene.objects[scene.players[p].playerObjectIndex]; }

// One turn of the frame loop without the input poll: every walker pushes
// forward (away from its y marker), the lift's driver steps its track.
void Step(Scene& scene, int walkers)
{
    for (int p = 0; p < walkers; ++p) {
        SceneObject& body = PlayerObject(scene, p);
        const Vector3 forward = body.VertexAt(body.centreVertexIndex) - body.VertexAt(body.yMarkerVertexIndex);
        body.physicsBody->velocity.x = 0.1f * forward.x;
        body.physicsBody->velocity.y = 0.1f * forward.y;
    }
    PlayerObject(scene, walkers).selectedTrack = 0;
    scene.PhysicsStep();
}

Frame DrawChecked(Scene& scene)
{
    scene.DrawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return ReadFrame();
}

// Light slots are the context's: the copy loaded second took the next free
// ones, and every light of both would shine on each. It gives them up and
// uses the first copy's, which hold the same lights; each frame sends their
// placements again under its own camera.
void ShareLightSlots(const Scene& from, Scene& to)
{
    ASSERT_EQ(from.lightCount, to.lightCount);
    for (int32_t i = 0; i < to.lightCount; ++i) {
        to.lights[i].SwitchOff();
        to.lights[i].slot = from.lights[i].slot;
    }
}

int DifferingPixels(const Frame& a, const Frame& b)
{
    int differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        differing += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return differing;
}

int SkyPixels(const Frame& frame)
{
    int sky = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            sky += frame.At(x, y) == kClear;
    return sky;
}

}  // namespace

TEST(DrawPathEquivalence, ExamplesLookTheSameFromBuffersAndClientArraysFrameAfterFrame)
{
    const Example examples[] = {
        {"demo", {{0, 0, kWidth, kHeight}}},
        {"splitscreen", {{0, 0, kWidth / 2, kHeight}, {kWidth / 2, 0, kWidth / 2, kHeight}}},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.folder);
        TempDir dir;
        CopyExample(example.folder, dir);
        dir.ChangeInto();
        BeginMessageCapture();
        Scene buffers;
        Scene arrays;
        ResetContext(buffers);
        if (!buffers.objectBuffers.Available())
            GTEST_SKIP() << "this GL offers no buffer objects";
        arrays.objectBuffers.UseClientArrays();
        LoadExample(buffers, example);
        LoadExample(arrays, example);
        ShareLightSlots(buffers, arrays);
        EndMessageCapture();
        EXPECT_TRUE(CapturedMessages().empty());

        const int walkers = static_cast<int>(example.walkers.size());
        const int32_t lift = buffers.FindObject("Lift");
        ASSERT_GE(lift, 0);
        const float liftStart = buffers.objects[lift].VertexAt(buffers.objects[lift].centreVertexIndex).z;
        // Some objects are drawn textured from coordinates renumbered with
        // their vertices: the copies must keep the two in step.
        int textured = 0;
        for (int32_t i = 0; i < buffers.objectCount; ++i)
            textured += buffers.objects[i].textureIndex >= 0 && buffers.objects[i].texCoords != nullptr;
        EXPECT_GT(textured, 3);

        const int frames = 60;
        Frame first;
        Frame last;
        for (int f = 1; f <= frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            Step(buffers, walkers);
            Step(arrays, walkers);
            const Frame fromBuffers = DrawChecked(buffers);
            const Frame fromArrays = DrawChecked(arrays);
            ASSERT_EQ(DifferingPixels(fromBuffers, fromArrays), 0);
            if (f == 1)
                first = fromBuffers;
            last = fromBuffers;
        }
        // Something was in view, and it moved: the walk turns the view, the lift rose.
        EXPECT_LT(SkyPixels(last), kWidth * kHeight / 2);
        EXPECT_GT(DifferingPixels(first, last), kWidth * kHeight / 20);
        const float liftEnd = buffers.objects[lift].VertexAt(buffers.objects[lift].centreVertexIndex).z;
        EXPECT_NEAR(liftEnd - liftStart, frames * ExampleLayout::kLiftRisePerStep, 0.01);
        buffers.objectBuffers.Release();
    }
}

// The program itself, as korvel-render runs it: the same picture after the
// same frames either way, and the log names the path that drew.
TEST(DrawPathEquivalence, TheProgramDrawsTheSamePictureEitherWayAndLogsItsPath)
{
#ifndef KORVEL_RENDER
    GTEST_SKIP() << "this build has no korvel-render";
#else
    TempDir dir;
    CopyExample("demo", dir);
    const std::string settings = dir.Read("settings.atr");
    struct Run {
        const char* clientArrays;  // KORVEL_CLIENT_ARRAYS for the run; empty: unset
        const char* settingsAdded;
        const char* logged;  // Windows-1250
    };
    const Run runs[] = {
        {"", "", "Kreslen\xed objekt\xf9: z buffer objekt\xf9 OpenGL\n"},
        {"1", "", "Kreslen\xed objekt\xf9: z pol\xed vrchol\xf9 v pam\xecti programu\n"},
        {"", "*SAFE\n", "Kreslen\xed objekt\xf9: v p\xf8\xedm\xe9m re\x9eimu (*SAFE)\n"},
    };
    for (int frames : {1, 45}) {
        std::vector<std::string> pictures;
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(run.clientArrays) + run.settingsAdded + " " + std::to_string(frames));
            dir.Write("settings.atr", run.settingsAdded + settings);
            const std::string png = dir.File("frame.png");
            const std::string command = ShellQuoted(KORVEL_RENDER) + " " + ShellQuoted(dir.Path()) + " --frames " +
                                        std::to_string(frames) + " --hold up:2-45 --hold l:1-45 --png " +
                                        ShellQuoted(png);
            // Set here, for the run, in the same way on every system.
            if (*run.clientArrays)
                SetTestEnvironment("KORVEL_CLIENT_ARRAYS", run.clientArrays);
            const int exitCode = RunCommand(command, dir.File("render.txt"));
            UnsetTestEnvironment("KORVEL_CLIENT_ARRAYS");
            ASSERT_EQ(exitCode, 0) << dir.Read("render.txt");
            pictures.push_back(ReadWholeFile(png));
            EXPECT_FALSE(pictures.back().empty());
            const std::string log = WithoutCrLf(dir.Read("defaultlog.txt"));
            const size_t lights = log.find("Number of lights supported by implementation: ");
            const size_t path = log.find(run.logged);
            ASSERT_NE(path, std::string::npos) << log;
            // Once, after the capability lines.
            EXPECT_LT(lights, path);
            EXPECT_EQ(log.find("Kreslen\xed objekt\xf9: ", path + 1), std::string::npos);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "buffer objects and client arrays differ after " << frames;
    }
#endif
}
