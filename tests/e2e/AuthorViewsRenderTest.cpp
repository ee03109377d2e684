// F3 and F4 in korvel-render's key scripts act as in the program: F3 shows
// and hides the readout, F4 steps through the debug views and back to none,
// and neither moves anything. A scene whose player uses F3 keeps it.
#include <gtest/gtest.h>

#include <string>

#include "E2eScene.h"
#include "RenderRun.h"

namespace {

using namespace e2e;

// Eight frames walking forward, with the extra arguments.
RenderRun Walk(const TempDir& dir, const std::string& extra)
{
    return RunRender(dir.Path(), "--frames 8 --hold up:1-8 " + extra);
}

TEST(AuthorViewsRenderTest, F3TogglesTheReadoutAndF4CyclesTheViewsWithoutMovingAnything)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir);
    const RenderRun plain = Walk(dir, "");
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    ASSERT_TRUE(plain.framePresent);
    struct Case {
        const char* keys;
        const char* sameAs;  // the options giving the same picture
    };
    const Case cases[] = {
        {"--press f3:1", "--overlay"},
        {"--hold f3:2-2 --hold f3:4-4", ""},
        {"--hold f4:1-1", "--debug-view 1"},
        {"--hold f4:1-1 --hold f4:3-3", "--debug-view 2"},
        {"--hold f4:1-1 --hold f4:3-3 --hold f4:5-5", "--debug-view 3"},
        {"--hold f4:1-1 --hold f4:3-3 --hold f4:5-5 --hold f4:7-7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const RenderRun keyed = Walk(dir, c.keys);
        const RenderRun optioned = Walk(dir, c.sameAs);
        ASSERT_EQ(keyed.exitCode, 0) << keyed.errors;
        ASSERT_EQ(optioned.exitCode, 0) << optioned.errors;
        EXPECT_EQ(keyed.frame.rgb, optioned.frame.rgb);
        if (c.sameAs[0] != '\0') {
            EXPECT_NE(keyed.frame.rgb, plain.frame.rgb);
        }
        // Where everything stands is the same with any view.
        EXPECT_EQ(keyed.json, plain.json);
        EXPECT_EQ(optioned.json, plain.json);
    }
}

TEST(AuthorViewsRenderTest, AKeyAPlayerUsesStaysThePlayers)
{
    REQUIRE_TOOL();
    TempDir dir;
    WriteWalkScene(dir);
    // The player's spare slot takes F3 (114).
    dir.Write("settings.atr",
              "*RESOLUTION 160 120 24\n*PLAYERCOUNT 1\n*PLAYERVIEWPORT 0 0 0 160 120\n"
              "*PLAYERKEYBOARDCONTROLS 0 37 39 33 34 38 40 188 114\n*LOADMESH walk.bin\n}\n");
    const RenderRun plain = Walk(dir, "");
    const RenderRun pressed = Walk(dir, "--press f3:1");
    ASSERT_EQ(pressed.exitCode, 0) << pressed.errors;
    EXPECT_EQ(pressed.frame.rgb, plain.frame.rgb);
    const RenderRun asked = Walk(dir, "--overlay");
    EXPECT_NE(asked.errors.find("a player's controls use F3 or F4"), std::string::npos) << asked.errors;
}

}  // namespace
