// End-to-end runs on the example scenes: korvel-render plays them through the
// real start-up, frame loop, physics and renderer, and the tests check what
// the level description (ExampleLayout) says should happen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "ExampleScenes.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

using namespace ExampleLayout;

namespace {

// Empty when the build has no korvel-render; the tests then skip.
#ifndef KORVEL_RENDER
#define KORVEL_RENDER ""
#endif
const std::string kRender = KORVEL_RENDER;
const std::string kExamples = std::string(KORVEL_SOURCE_DIR) + "/examples/";

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(Vec a)
{
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// The numbers after `"key": [` at the first place `anchor` occurs, in the
// report korvel-render writes.
bool ReadVector(const std::string& report, const std::string& anchor, const std::string& key, Vec& v)
{
    const std::size_t at = report.find(anchor);
    if (at == std::string::npos)
        return false;
    const std::size_t field = report.find("\"" + key + "\": [", at);
    if (field == std::string::npos)
        return false;
    return std::sscanf(report.c_str() + field + key.size() + 5, "%lf, %lf, %lf", &v.x, &v.y, &v.z) == 3;
}

Vec PlayerVector(const std::string& report, int player, const char* key)
{
    Vec v;
    EXPECT_TRUE(ReadVector(report, "{\"index\": " + std::to_string(player) + ",", key, v)) << report;
    return v;
}

Vec ObjectCentre(const std::string& report, const std::string& name)
{
    Vec v;
    EXPECT_TRUE(ReadVector(report, "{\"name\": \"" + name + "\",", "centre", v)) << name;
    return v;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // Mean colour of the square of side 2r + 1 around (x, y), y from the top.
    Vec Mean(int x, int y, int r = 4) const
    {
        Vec sum;
        int n = 0;
        for (int j = y - r; j <= y + r; ++j) {
            for (int i = x - r; i <= x + r; ++i) {
                if (i < 0 || j < 0 || i >= width || j >= height)
                    continue;
                const unsigned char* p = &rgb[(std::size_t(j) * width + i) * 3];
                sum = {sum.x + p[0], sum.y + p[1], sum.z + p[2]};
                ++n;
            }
        }
        return n ? Vec{sum.x / n, sum.y / n, sum.z / n} : Vec{};
    }
};

Picture ReadPng(const std::string& name)
{
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(name.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data != nullptr) {
        picture.rgb.assign(data, data + std::size_t(picture.width) * picture.height * 3);
        stbi_image_free(data);
    }
    return picture;
}

// Where a world point lands in a view looking from eye to target with +z up,
// as the program sets it up: 60 degrees vertical field, the window's aspect.
bool Project(Vec eye, Vec target, Vec point, int width, int height, int& x, int& y)
{
    const Vec f = Unit(Minus(target, eye));
    const Vec s = Unit(Cross(f, {0, 0, 1}));
    const Vec u = Cross(s, f);
    const Vec d = Minus(point, eye);
    const double depth = Dot(f, d);
    if (depth <= 0)
        return false;
    const double t = std::tan(30.0 * M_PI / 180.0);
    const double ndcX = Dot(s, d) / depth / (t * width / height);
    const double ndcY = Dot(u, d) / depth / t;
    x = static_cast<int>((ndcX + 1) / 2 * width);
    y = static_cast<int>((1 - (ndcY + 1) / 2) * height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

// The sky is the renderer's clear colour.
bool IsSky(Vec c) { return std::fabs(c.x - 51) < 2 && std::fabs(c.y - 51) < 2 && std::fabs(c.z - 255) < 2; }

// A copy of an example in a temporary folder, so runs leave nothing in the tree.
class ExampleRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (kRender.empty())
            GTEST_SKIP() << "this build has no korvel-render";
    }
    void Copy(const std::string& example)
    {
        for (const char* file : {"settings.atr", "level.bin", "level.atr", "floor.tga", "wall.rgb"})
            dir.Write(file, ReadWholeFile(kExamples + example + "/" + file));
    }
    // Runs korvel-render for the frames with the extra options; returns the report.
    std::string Render(int frames, const std::string& options = "")
    {
        const std::string command = ShellQuoted(kRender) + " " + ShellQuoted(dir.Path()) + " --frames " +
                                    std::to_string(frames) + " --json " + ShellQuoted(dir.File("report.json")) + " " +
                                    options;
        EXPECT_EQ(RunCommand(command, dir.File("render.txt")), 0) << dir.Read("render.txt");
        const std::string report = ReadWholeFile(dir.File("report.json"));
        EXPECT_NE(report.find("\"messages\": []"), std::string::npos) << report;
        return report;
    }

    TempDir dir;
};

const Vec kSpawnCentre{kSpawnX, kSpawnY, kUpperFloorTop + kBodyHalfHeight + 0.05};

TEST_F(ExampleRun, DemoFirstFrameShowsSkyFloorAndWall)
{
    Copy("demo");
    // Both renderers draw the same regions.
    for (const char* renderer : {"", " --safe"}) {
        SCOPED_TRACE(*renderer ? "immediate mode" : "vertex arrays");
        const std::string report = Render(1, "--png " + ShellQuoted(dir.File("frame.png")) + renderer);
        const Picture frame = ReadPng(dir.File("frame.png"));
        ASSERT_EQ(frame.width, 800);
        ASSERT_EQ(frame.height, 600);
        const Vec eye = PlayerVector(report, 0, "cameraEye");
        const Vec target = PlayerVector(report, 0, "cameraTarget");
        EXPECT_NEAR(eye.z, kSpawnCentre.z + kEyeAboveCentre, 0.01);

        EXPECT_TRUE(IsSky(frame.Mean(400, 10, 2)));

        // The floor 14 units ahead: the tiled, greenish floor, lit.
        int x, y;
        ASSERT_TRUE(Project(eye, target, {kSpawnX, kSpawnY - 14, kUpperFloorTop}, 800, 600, x, y));
        const Vec floor = frame.Mean(x, y);
        EXPECT_FALSE(IsSky(floor));
        EXPECT_GE(floor.y, floor.x - 2);
        EXPECT_GT(floor.y, floor.z);
        EXPECT_GT(floor.y, 60);

        // The inner wall's face towards the spawn (x = 6): red bricks.
        ASSERT_TRUE(Project(eye, target, {6, -5, 6}, 800, 600, x, y));
        const Vec wall = frame.Mean(x, y);
        EXPECT_GT(wall.x, wall.y + 20) << x << "," << y;
        EXPECT_GT(wall.x, wall.z + 20);
    }
}

TEST_F(ExampleRun, UpArrowWalksThePlayerForwardAndTheCameraWithIt)
{
    Copy("demo");
    const std::string standing = Render(31);
    const Vec before = PlayerVector(standing, 0, "objectCentre");
    const Vec eyeBefore = PlayerVector(standing, 0, "cameraEye");
    EXPECT_NEAR(before.y, kSpawnY, 1e-4);

    // Frame 1 places the player; then 30 frames with the up arrow held.
    const std::string walked = Render(31, "--hold up:2-31");
    const Vec after = PlayerVector(walked, 0, "objectCentre");
    const Vec eyeAfter = PlayerVector(walked, 0, "cameraEye");
    // Forward is away from the body's y marker. The speed limit (0.1 per
    // frame) bounds the walk by 3 units; friction and the collision's
    // stopping short take some of every step, never most of it.
    const double walkedY = after.y - before.y;
    EXPECT_LT(walkedY, -2.0);
    EXPECT_GE(walkedY, -3.0);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.z, before.z, 0.05);
    // The camera rides along: its own group carries it.
    EXPECT_NEAR(eyeAfter.y - eyeBefore.y, walkedY, 1e-3);
    EXPECT_NEAR(eyeAfter.z - eyeBefore.z, after.z - before.z, 1e-3);
}

TEST_F(ExampleRun, StandingPlayerDoesNotSinkIntoTheFloor)
{
    Copy("demo");
    for (int frames : {50, 500}) {
        const Vec centre = PlayerVector(Render(frames), 0, "objectCentre");
        EXPECT_GE(centre.z, kUpperFloorTop + kBodyHalfHeight - 0.01) << frames << " frames";
        EXPECT_LE(centre.z, kSpawnCentre.z + 0.05) << frames << " frames";
        EXPECT_NEAR(centre.x, kSpawnX, 1e-4);
        EXPECT_NEAR(centre.y, kSpawnY, 1e-4);
    }
}

TEST_F(ExampleRun, LiftCarriesItsCrateWhileItsKeyIsHeld)
{
    Copy("demo");
    const std::string still = Render(100);
    const Vec deck = ObjectCentre(still, "Lift");
    const Vec crate = ObjectCentre(still, "LiftCrate");
    // Nothing moves the lift but its key: the deck is where the level puts it.
    EXPECT_NEAR(deck.z, -10.0, 1e-4);

    const int held = 100;
    const std::string moved = Render(held, "--hold l:1-100");
    const Vec deckUp = ObjectCentre(moved, "Lift");
    const Vec crateUp = ObjectCentre(moved, "LiftCrate");
    EXPECT_NEAR(deckUp.z - deck.z, held * kLiftRisePerStep, 0.01);
    EXPECT_NEAR(crateUp.z - crate.z, held * kLiftRisePerStep, 0.01);
    EXPECT_NEAR(crateUp.z - deckUp.z, crate.z - deck.z, 1e-3);
    EXPECT_NEAR(crateUp.x, crate.x, 1e-4);
    EXPECT_NEAR(crateUp.y, crate.y, 1e-4);
}

// The player turns a little, walks off the cliff onto the lowered lift and
// stops there; holding L then lifts it to the upper floor, where walking back
// takes it off the deck and onto the floor.
TEST_F(ExampleRun, PlayerStandingOnTheLiftRidesItToTheUpperFloor)
{
    Copy("demo");
    const std::string course = "--hold left:1-3 --hold up:5-700 --hold l:760-960 --hold down:975-1150";
    const Vec onDeck = PlayerVector(Render(750, course), 0, "objectCentre");
    const double deckTop = -10.0 + 0.2;
    EXPECT_NEAR(onDeck.z, deckTop + kBodyHalfHeight, 0.1);
    EXPECT_GT(onDeck.x, 6.0);
    EXPECT_LT(onDeck.x, 16.0);

    const std::string lifted = Render(960, course);
    const Vec up = PlayerVector(lifted, 0, "objectCentre");
    const Vec deckUp = ObjectCentre(lifted, "Lift");
    EXPECT_NEAR(up.z, deckUp.z + 0.2 + kBodyHalfHeight, 0.1);
    EXPECT_GT(up.z, kUpperFloorTop + kBodyHalfHeight);
    // The camera, in the player's group, rides up with it.
    EXPECT_NEAR(PlayerVector(lifted, 0, "cameraEye").z - up.z, kEyeAboveCentre, 0.01);

    const Vec walkedOff = PlayerVector(Render(1150, course), 0, "objectCentre");
    EXPECT_GT(walkedOff.y, -30.0);
    EXPECT_NEAR(walkedOff.z, kUpperFloorTop + kBodyHalfHeight, 0.1);
}

TEST_F(ExampleRun, SplitScreenDrawsTwoViews)
{
    Copy("splitscreen");
    const std::string report = Render(2, "--png " + ShellQuoted(dir.File("frame.png")));
    const Picture frame = ReadPng(dir.File("frame.png"));
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 300);
    const Vec first = PlayerVector(report, 0, "cameraEye");
    const Vec second = PlayerVector(report, 1, "cameraEye");
    EXPECT_NEAR(first.x, kSpawnX, 1e-4);
    EXPECT_NEAR(second.x, kSecondSpawnX, 1e-4);

    for (int left : {0, 400}) {
        EXPECT_TRUE(IsSky(frame.Mean(left + 200, 5, 2))) << "view at " << left;
        EXPECT_FALSE(IsSky(frame.Mean(left + 200, 290, 2))) << "view at " << left;
    }
    // Two players standing apart see different pictures.
    int differing = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const unsigned char* a = &frame.rgb[(std::size_t(y) * 800 + x) * 3];
            const unsigned char* b = a + 400 * 3;
            differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        }
    }
    EXPECT_GT(differing, 400 * 300 / 10);
}

}  // namespace
