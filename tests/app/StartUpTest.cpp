// Start-up, the frame loop's quit path and the allocation-failure handler,
// run in this process on the window stand-in.
#include "base/AppWindow.h"
#include "app/Application.h"
#include "base/FrameTimer.h"
#include "app/Globals.h"
#include "base/Logger.h"
#include "input/PlayerControl.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Scene.h"
#include "support/Environment.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseWindowStandIn(true);
        BeginMessageCapture();
        dir.ChangeInto();
    }
    void TearDown() override
    {
        ReleaseRun();
        EndMessageCapture();
        UseWindowStandIn(false);
        std::set_new_handler(nullptr);
    }
    // A run that ended on a quit it did not post itself leaves its objects.
    static void ReleaseRun()
    {
        // The window holds a pointer to the logger and the scene one to the frame timer, so both
        // go before what they point at. Deleting null does nothing, so this also suits a run that
        // shut itself down, and the resets make a second call harmless.
        delete gAppWindow;
        gAppWindow = nullptr;
        delete gScene;
        gScene = nullptr;
        delete gLogger;
        gLogger = nullptr;
        delete gFrameTimer;
        gFrameTimer = nullptr;
        delete gPlayerControl;
        gPlayerControl = nullptr;
        ReleaseWindowSystem();
        // A test that starts the program several times counts the boxes of each run from zero.
        CapturedMessages().clear();
    }
    TempDir dir;
};

// One byte stands for the accented letter. The hex escape ends at the m, which is not a hex digit.
const char kTextMissingSettings[] = "Nebyl nalezen soubor s nastaven\xedm";
}  // namespace

TEST(BillboardPlacementTest, SameLayoutAtEveryStartWithBillboardThreeAdditive)
{
    uint32_t state = 1;
    // These three draws give the first billboard below: the last digits 1, 7 and 4 become x = -1,
    // y = -7 and z = 4.
    EXPECT_EQ(NextBillboardRandom(&state), 41);
    EXPECT_EQ(NextBillboardRandom(&state), 18467);
    EXPECT_EQ(NextBillboardRandom(&state), 6334);

    // The second pass fails if the random state carries over from one scene to the next.
    for (int run = 0; run < 2; ++run) {
        Scene scene;
        AddTestBillboards(&scene);
        ASSERT_EQ(scene.billboardCount, 20);
        const float expected[3][3] = {{-1, -7, 4}, {0, -9, 4}, {-8, -8, 2}};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(scene.billboards[k].position.x, expected[k][0]) << k;
            EXPECT_EQ(scene.billboards[k].position.y, expected[k][1]) << k;
            EXPECT_EQ(scene.billboards[k].position.z, expected[k][2]) << k;
        }
        // The comparison above cannot tell -0.0 from 0, so the sign bit is checked by itself.
        EXPECT_FALSE(std::signbit(scene.billboards[1].position.x)) << "a zero remainder is +0.0";
        for (int k = 0; k < 20; ++k) {
            const Vector3 p = scene.billboards[k].position;
            EXPECT_TRUE(p.x <= 0 && p.x >= -9 && p.y <= 0 && p.y >= -9 && p.z >= 0 && p.z <= 9) << k;
            EXPECT_EQ(p.x, std::floor(p.x)) << k;
            EXPECT_EQ(scene.billboards[k].blendMode, k == 3 ? 0 : 1) << k;
        }
    }
}

TEST_F(StartUpTest, WithoutSettingsStartsWithDefaultsAndEndsAtAQuitOfAnyCodeWithOne)
{
    for (int code : {0, 5, -1}) {
        // The quit is queued before the start, so the run ends by itself. Its code must not reach
        // the return value, which stays 1.
        PostQuitMessage(code);
        EXPECT_EQ(KorvelMain(nullptr, nullptr, "-x --ignored", SW_SHOWDEFAULT), 1) << code;
        // The missing settings file is reported by both readings.
        ASSERT_EQ(CapturedMessages().size(), 2u);
        EXPECT_EQ(CapturedMessages()[0].text, kTextMissingSettings);
        EXPECT_EQ(CapturedMessages()[1].text, kTextMissingSettings);
        ASSERT_NE(gScene, nullptr);
        EXPECT_EQ(gScene->objectCount, 0);
        EXPECT_EQ(gScene->billboardCount, 20);
        EXPECT_EQ(gScene->frameTimer, gFrameTimer);
        EXPECT_EQ(gAppWindow->log, gLogger);
        EXPECT_EQ(gAppWindow->windowRect.right, 640);
        EXPECT_EQ(gAppWindow->windowRect.bottom, 480);
        EXPECT_EQ(gAppWindow->colourBits, 16);
        ReleaseRun();
    }
}

TEST_F(StartUpTest, WindowCreationFailureShutsDownAndExitsWithTwo)
{
    // Taking the class name first makes the program's own registration fail.
    WindowClassInfo taken{};
    taken.className = "Korvel";
    ASSERT_TRUE(RegisterWindowClass(&taken));
    EXPECT_EQ(KorvelMain(nullptr, nullptr, "", SW_SHOWDEFAULT), 2);
    EXPECT_EQ(gAppWindow, nullptr);
    EXPECT_EQ(gLogger, nullptr);
    const std::string log = WithoutCrLf(dir.Read("defaultlog.txt"));
    const size_t failed = log.find("Unable to register CLASS\n");
    const size_t destructing = log.find("Destructing Korvel\n");
    const size_t ended = log.find("Logging ended...\n\n");
    // A missing entry gives npos, the largest size_t, which would let the order checks below pass
    // wrongly.
    ASSERT_NE(failed, std::string::npos);
    ASSERT_NE(destructing, std::string::npos);
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(failed, destructing);
    EXPECT_LT(destructing, ended);
    // The end entry is 18 characters long with its two newlines, so nothing may follow it.
    EXPECT_EQ(ended + 18, log.size()) << "the end entry is the last";
}

// While the window system runs a loop of its own (Windows, during a drag),
// the frame loop's turn that dispatched it waits, and the frames go on in
// the loop's turns; a quit read in one of them ends the waiting turn too.
TEST_F(StartUpTest, FramesGoOnInsideTheWindowSystemsLoopAndItsQuitEndsTheFrameLoop)
{
    ASSERT_TRUE(StartUp(nullptr, nullptr, "", SW_SHOWDEFAULT));
    gFrameTimer->framePeriodMs = 0;

    StandInRunWindowSystemLoop(3);
    EXPECT_TRUE(RunOneFrame());
    EXPECT_EQ(StandInLoopTurnsRun(), 3);

    ASSERT_TRUE(PostWindowMessage(gAppWindow->window, WM_DESTROY, 0, 0));
    // Three turns are offered but only one runs: it reads the quit and shuts down, and the waiting
    // outer turn then returns false.
    StandInRunWindowSystemLoop(3);
    EXPECT_FALSE(RunOneFrame());
    EXPECT_EQ(StandInLoopTurnsRun(), 1);
    EXPECT_EQ(gAppWindow, nullptr) << "the loop's turn shut the program down";

    // No turn is asked for once the program is down.
    StandInRunWindowSystemLoop(2);
    DrainMessages();
    EXPECT_EQ(StandInLoopTurnsRun(), 0);
}

namespace {
// The death test's child has its own memory, so its boxes reach the parent only as text on stderr.
// The number tells a box without a caption (0) from one with an empty caption (1).
void PrintCapturedBoxes()
{
    for (const CapturedMessage& m : CapturedMessages())
        std::fprintf(stderr, "box[%s|%d]: %s\n", m.caption.c_str(), m.hasCaption ? 1 : 0, m.text.c_str());
}
}  // namespace

TEST_F(StartUpTest, FailedAllocationIsLoggedShownAndEndsWithOne)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's operator new aborts instead of calling the new-handler";
#endif
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    // On Windows the child runs this test afresh, in a folder of its own.
    const std::string logName = SharedWithDeathTestChild("KORVEL_TEST_OOM_LOG", dir.File("oom.txt"));
    // The block runs in a child process, so this process's logger and new-handler stay untouched.
    // Half the size_t range cannot be allocated, and the boxes are printed by an exit handler
    // because the new-handler does not return. The pattern stops before the first accented byte.
    EXPECT_EXIT(
        {
            gLogger = new Logger(logName.c_str());
            std::set_new_handler(OutOfMemoryHandler);
            std::atexit(PrintCapturedBoxes);
            volatile size_t huge = static_cast<size_t>(-1) / 2;
            char* p = new char[huge];
            std::fprintf(stderr, "returned %p\n", static_cast<void*>(p));
        },
        ::testing::ExitedWithCode(1), "box\\[\\|0\\]: Nedostatek pam");
    UnsetTestEnvironment("KORVEL_TEST_OOM_LOG");
    // The child wrote this log, and the shared name lets the parent find it.
    const std::string log = WithoutCrLf(ReadWholeFile(logName));
    EXPECT_NE(log.find(" Nedostatek pam\xecti pro oper\xe1tor new\n"), std::string::npos);
}
