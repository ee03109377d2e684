// The application window and its window procedure, on the window stand-in.
#include "base/AppWindow.h"
#include "app/Application.h"
#include "app/Globals.h"
#include "base/Logger.h"
#include "platform/Cursor.h"
#include "platform/DisplayMode.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The log labels are spelled as raw single bytes through hex escapes, so the comparison with the
// log is byte for byte and doesn't depend on the encoding of the source.
const char kLabelVendor[] = "V\xfdrobce GL implementace:";
const char kLabelRenderer[] = "Jm\xe9no rendereru:";
const char kLabelVersion[] = "\xc8\xedslo verze:";
// The literal is broken after \xf8 because a hex escape takes in every hex digit that follows, and
// the next letter, e, is one.
const char kLabelExtensions[] =
    "Podporovan\xe9 roz\x9a\xed\xf8"
    "en\xed OpenGl:";

// Log lines with their time stamps ("d.m.y h:m:s ") taken off.
std::vector<std::string> Entries(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // Windows's log ends its lines with CR LF (it is written in text mode).
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Finds the second space, which ends the stamp. In "d.m.y h:m:s text" the first pass stops
        // at index 5 and the second, starting at 6, at index 11, so the entry is what follows from
        // 12. A stamped line without text becomes an empty entry, and a line with fewer than two
        // spaces is kept whole.
        size_t cut = 0;
        for (int spaces = 0; spaces < 2 && cut != std::string::npos; ++spaces)
            cut = line.find(' ', cut == 0 && spaces == 0 ? 0 : cut + 1);
        lines.push_back(line.empty() || cut == std::string::npos ? line : line.substr(cut + 1));
    }
    return lines;
}

// Gives each test a fresh window object, scene and log file, held in the globals that the window
// procedure and shut-down work on. No platform window exists until a test calls CreateAppWindow;
// tests then queue messages and run them with Drain, or call the procedure directly through Send.
// Message boxes are captured, so a failure path can be checked without anyone to answer it.
class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseWindowStandIn(true);
        BeginMessageCapture();
        gLogger = new Logger(dir.File("log.txt").c_str());
        gAppWindow = new AppWindow;
        gAppWindow->SetLog(gLogger);
        gScene = new Scene;
    }
    void TearDown() override
    {
        // Tests that close the window have already shut down and left these globals null, where
        // delete does nothing. Otherwise the logger goes last, after the window that was handed
        // it.
        delete gAppWindow;
        gAppWindow = nullptr;
        delete gScene;
        gScene = nullptr;
        delete gLogger;
        gLogger = nullptr;
        ReleaseWindowSystem();
        EndMessageCapture();
        UseWindowStandIn(false);
    }
    // Reads the file anew on each call and not through gLogger, so it also works after shut-down
    // has deleted the logger.
    std::vector<std::string> LogEntries() const { return Entries(dir.Read("log.txt")); }
    // Calls the procedure at once, past the queue. The handle is null when no window was created
    // or gAppWindow is gone, so the messages sent this way must not need a real window.
    static long Send(uint32_t message, uintptr_t wordParam = 0, intptr_t longParam = 0)
    {
        return WindowProc(gAppWindow ? gAppWindow->window : nullptr, message, wordParam, longParam);
    }
    // Dispatches what waits, as the frame loop's drain would; false on quit.
    static bool Drain() { return DrainMessages(); }

    TempDir dir;
};
}  // namespace

TEST_F(AppWindowTest, StartsWithTheDefaultsAndACentredMissingJoystick)
{
    const AppWindow& a = *gAppWindow;
    EXPECT_STREQ(a.title, "Korvel");
    EXPECT_EQ(a.windowRect.left, 0);
    EXPECT_EQ(a.windowRect.top, 0);
    EXPECT_EQ(a.windowRect.right, 640);
    EXPECT_EQ(a.windowRect.bottom, 480);
    EXPECT_EQ(a.colourBits, 16);
    // The same value as WS_OVERLAPPEDWINDOW, which the full-screen test expects to find unchanged
    // after a refused switch.
    EXPECT_EQ(a.windowStyle, 0x00CF0000u);
    EXPECT_FALSE(a.fullScreen);
    EXPECT_FALSE(a.safeRendering);
    EXPECT_FLOAT_EQ(a.nearDistance, 0.1f);
    EXPECT_FLOAT_EQ(a.farDistance, 500.0f);
    EXPECT_FLOAT_EQ(a.mouseSensitivity, 0.1f);
    EXPECT_FLOAT_EQ(a.joystickSensitivity, 1e-05f);
    EXPECT_EQ(a.joystickReading.size, 52u);
    EXPECT_EQ(a.joystickReading.flags, 0x0C83u);
    // With no joystick read, the centre is half of a 16-bit axis: 65535 / 2 gives 32767 in whole
    // numbers.
    EXPECT_EQ(a.joystickCentreX, 32767u);
    EXPECT_EQ(a.joystickCentreY, 32767u);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(a.keyStates[k], 0) << k;
    EXPECT_FALSE(a.mouseButtons[0] || a.mouseButtons[1] || a.mouseButtons[2]);
    EXPECT_EQ(a.window, nullptr);
    EXPECT_STREQ(AppWindow("Other").title, "Other");
}

TEST_F(AppWindowTest, CreationMakesContextLogsGlStringsAndCentresTheMouse)
{
    // Frame widths are left, top, right and bottom. Around a 640 by 480 client area they make an
    // outer window of 4 + 640 + 4 = 648 by 23 + 480 + 4 = 507. They are set before creation so
    // that the first size and position already include them.
    StandInSetFrame(4, 23, 4, 4);
    ASSERT_TRUE(gAppWindow->CreateAppWindow(nullptr, nullptr, "ignored", SW_SHOWDEFAULT));
    AppWindow& a = *gAppWindow;
    ASSERT_NE(a.window, nullptr);
    EXPECT_NE(a.deviceContext, nullptr);
    EXPECT_NE(a.renderingContext, nullptr);
    EXPECT_EQ(a.windowClass.style, CS_OWNDC);
    EXPECT_STREQ(a.windowClass.className, "Korvel");
    // The first WM_SIZE left the client rectangle; the window's outer
    // rectangle is (0, 0, 648, 507), inset to (10, 25, 638, 497).
    EXPECT_EQ(a.windowRect.right, 640);
    EXPECT_EQ(a.windowRect.bottom, 480);
    Rect outer{};
    GetPlatformWindowRect(a.window, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    // The centre of the inset rectangle: (10 + 638) / 2 = 324 and (25 + 497) / 2 = 261.
    EXPECT_EQ(a.mouseCentreX, 324);
    EXPECT_EQ(a.mouseCentreY, 261);
    // The call both changes and returns the show count. Hidden once, the count stood at -1, so
    // showing it gives 0; a second hide would give -1 here.
    EXPECT_EQ(ShowPlatformCursor(true), 0) << "the window hid the cursor once";
    EXPECT_TRUE(CapturedMessages().empty());

    const std::vector<std::string> log = LogEntries();
    for (const char* label : {kLabelVendor, kLabelRenderer, kLabelVersion, kLabelExtensions}) {
        size_t at = 0;
        while (at < log.size() && log[at] != label)
            ++at;
        // The bound is on at + 1, since a label found as the very last entry would have no string
        // after it.
        ASSERT_LT(at + 1, log.size()) << label;
        EXPECT_NE(log[at + 1], std::string(kLabelRenderer)) << "each label has its own string entry";
    }
}

TEST_F(AppWindowTest, KeyAndButtonMessagesRecordStatesAndSystemKeysDoNot)
{
    // Key code 0x141 is past the 256 key states and must land on its low byte, 0x41. A result of 1
    // means the message was handled, 0 that it got the default.
    EXPECT_EQ(Send(WM_KEYDOWN, 0x141), 1);
    EXPECT_EQ(gAppWindow->keyStates[0x41], 1);
    EXPECT_EQ(Send(WM_KEYUP, 0x41), 1);
    EXPECT_EQ(gAppWindow->keyStates[0x41], 0);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 0x41), 0);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 0x12), 0);
    EXPECT_EQ(gAppWindow->keyStates[0x41], 0);
    EXPECT_EQ(gAppWindow->keyStates[0x12], 0);

    struct Case {
        uint32_t message;
        int button;
        bool down;
    };
    // Buttons are indexed left 0, middle 1, right 2. Each press comes right before its release, so
    // the release is seen to clear a state that was really set.
    const Case cases[] = {
        {WM_LBUTTONDOWN, 0, true}, {WM_LBUTTONUP, 0, false},  {WM_MBUTTONDOWN, 1, true},
        {WM_MBUTTONUP, 1, false},  {WM_RBUTTONDOWN, 2, true}, {WM_RBUTTONUP, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.message), 1) << c.message;
        EXPECT_EQ(gAppWindow->mouseButtons[c.button], c.down) << c.message;
    }
    EXPECT_EQ(Send(WM_ACTIVATE, WA_ACTIVE), 1);
    EXPECT_EQ(Send(WM_USER), 0) << "anything else gets the default";
}

TEST_F(AppWindowTest, MoveSetsMouseCentreFromInsetRectangleAndResizeAloneKeepsIt)
{
    StandInSetFrame(4, 23, 4, 4);
    ASSERT_TRUE(gAppWindow->CreateAppWindow(nullptr, nullptr, "", SW_SHOWDEFAULT));
    WindowHandle w = gAppWindow->window;

    struct Case {
        Rect outer;
        int centreX, centreY;
    };
    // The inset takes 10 from the left, right and bottom and 25 from the top. The first rectangle
    // becomes (110, 125, 738, 597), with its centre at (424, 361).
    const Case cases[] = {
        {{100, 100, 748, 607}, 424, 361},
        // Halving truncates toward zero: (-76 + -11) / 2 is -43, not -44.
        {{-101, -101, -1, -1}, -51, -43},
    };
    for (const Case& c : cases) {
        StandInMoveWindow(w, c.outer.left + 4, c.outer.top + 23, c.outer.right - c.outer.left - 8,
                          c.outer.bottom - c.outer.top - 27);
        ASSERT_TRUE(Drain());
        EXPECT_EQ(gAppWindow->mouseCentreX, c.centreX);
        EXPECT_EQ(gAppWindow->mouseCentreY, c.centreY);
    }
    // Dragging the right or bottom edge sizes without moving.
    StandInMoveWindow(w, -97, -78, 300, 200);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(gAppWindow->mouseCentreX, -51);
    EXPECT_EQ(gAppWindow->windowRect.right, 300);
    EXPECT_EQ(gAppWindow->windowRect.bottom, 200);
}

TEST_F(AppWindowTest, ClassRegistrationFailureIsShownLoggedAndReported)
{
    // Takes the class name first, so that the window's own registration fails as a duplicate.
    WindowClassInfo taken{};
    taken.className = "Korvel";
    ASSERT_TRUE(RegisterWindowClass(&taken));
    EXPECT_FALSE(gAppWindow->CreateAppWindow(nullptr, nullptr, "", SW_SHOWDEFAULT));
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].text, "Unable to register CLASS");
    EXPECT_FALSE(CapturedMessages()[0].hasCaption);
    EXPECT_EQ(LogEntries().back(), "Unable to register CLASS");
}

TEST_F(AppWindowTest, PixelFormatFailurePostsQuitAndTheWindowStillOpens)
{
    gAppWindow->colourBits = 48;  // no such format
    // Creation still reports success; the failure reaches the frame loop only as the posted quit
    // message, which the drain below returns as false.
    EXPECT_TRUE(gAppWindow->CreateAppWindow(nullptr, nullptr, "", SW_SHOWDEFAULT));
    ASSERT_EQ(CapturedMessages().size(), 2u);
    EXPECT_EQ(CapturedMessages()[0].text, "Chyba: ChoosePixelFormat");
    EXPECT_EQ(CapturedMessages()[0].caption, ":-(");
    EXPECT_EQ(CapturedMessages()[0].icon, MessageIcon::Stop);
    // Without a pixel format there can be no rendering context either.
    EXPECT_EQ(CapturedMessages()[1].text, "Chyba: wglCreateContext");
    EXPECT_EQ(gAppWindow->renderingContext, nullptr);
    EXPECT_FALSE(Drain()) << "the first drain reads the quit message";
    const std::vector<std::string> log = LogEntries();
    EXPECT_NE(std::find(log.begin(), log.end(), "Chyba: ChoosePixelFormat"), log.end());
}

TEST_F(AppWindowTest, FullScreenSwitchTakesPopupStyleOrShowsOneRefusal)
{
    // No display mode has been offered yet, so the switch is refused and the windowed style must
    // stay.
    EXPECT_FALSE(gAppWindow->ChangeDisplayMode());
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].text,
              "Nemohu p\xf8"
              "epnout na fullscreen p\xf8i zvolen\xe9m rozli\x9a"
              "en\xed");
    EXPECT_FALSE(CapturedMessages()[0].hasCaption);
    EXPECT_EQ(gAppWindow->windowStyle, WS_OVERLAPPEDWINDOW);

    const int modes[][3] = {{640, 480, 32}};
    StandInSetDisplayModes(modes, 1);
    EXPECT_TRUE(gAppWindow->ChangeDisplayMode());
    EXPECT_EQ(gAppWindow->windowStyle, WS_POPUP);
    // Still the one box from the refusal: a switch that succeeds shows nothing.
    EXPECT_EQ(CapturedMessages().size(), 1u);
}

TEST_F(AppWindowTest, ClosingShutsDownInOrderAndLaterMessagesGetTheDefault)
{
    ASSERT_TRUE(gAppWindow->CreateAppWindow(nullptr, nullptr, "", SW_SHOWDEFAULT));
    // The handle is copied because shut-down deletes gAppWindow, and the checks after it still
    // need the window's identity.
    WindowHandle w = gAppWindow->window;
    StandInRequestClose(w);
    EXPECT_FALSE(Drain()) << "close, destroy, shut-down, then the quit message";
    EXPECT_EQ(gAppWindow, nullptr);
    EXPECT_EQ(gScene, nullptr);
    EXPECT_EQ(gLogger, nullptr);
    EXPECT_FALSE(IsPlatformWindow(w));
    // Hiding from a count of 0 gives -1; had the cursor still been hidden, this would be -2.
    EXPECT_EQ(ShowPlatformCursor(false), -1) << "shut-down showed the cursor again";
    EXPECT_EQ(PlatformCursorUnclipCount(), 1);

    // With gAppWindow null the procedure must not touch key states. The same message returned 1
    // while the window object lived.
    EXPECT_EQ(WindowProc(w, WM_KEYDOWN, 0x41, 0), 0);
    EXPECT_EQ(WindowProc(w, WM_DESTROY, 0, 0), 0);

    const std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "Destructing Korvel");
    EXPECT_EQ(log[log.size() - 2], "Logging ended...");
    EXPECT_EQ(log[log.size() - 1], "");
}

TEST_F(AppWindowTest, PostedDestroyShutsDownOnceAndLeavesTheWindow)
{
    ASSERT_TRUE(gAppWindow->CreateAppWindow(nullptr, nullptr, "", SW_SHOWDEFAULT));
    WindowHandle w = gAppWindow->window;
    // Escape held over two turns posts two of them before the drain runs.
    PostWindowMessage(w, WM_DESTROY, 0, 0);
    PostWindowMessage(w, WM_DESTROY, 0, 0);
    PostWindowMessage(w, WM_KEYDOWN, 0x41, 0);
    EXPECT_FALSE(Drain());
    EXPECT_EQ(gAppWindow, nullptr);
    EXPECT_TRUE(IsPlatformWindow(w));
    const std::vector<std::string> log = LogEntries();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Destructing Korvel"), 1);
}

TEST(AppWindowProjectionTest, AspectFollowsTheClientAreaAndHeightZeroKeepsIt)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    UseWindowStandIn(true);
    WindowClassInfo info{};
    info.procedure = DefaultWindowProc;
    info.className = "projection";
    RegisterWindowClass(&info);
    WindowHandle w = CreatePlatformWindow("projection", "", WS_POPUP, 0, 0, 800, 600, nullptr);
    AppWindow a;
    a.window = w;

    auto projection = [] {
        std::vector<float> m(16);
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        return m;
    };
    a.Resize(0.1f, 500.0f);
    const std::vector<float> sized = projection();
    // The cotangent of half a 60 degree vertical angle, about 1.732. It is the matrix's y scale,
    // element 5; the x scale, element 0, is that divided by the aspect 800 / 600, about 1.299.
    const double f = 1.0 / std::tan(30.0 * 3.14159265358979323846 / 180.0);
    EXPECT_NEAR(sized[5], f, 1e-5);
    EXPECT_NEAR(sized[0], f / (800.0f / 600.0f), 1e-5);

    // A client height of 0 would make the aspect a division by zero. The rectangle still takes the
    // new height, but the projection must stay exactly as it was.
    StandInMoveWindow(w, 0, 0, 800, 0);
    a.Resize(0.1f, 500.0f);
    EXPECT_EQ(a.windowRect.bottom, 0);
    const std::vector<float> kept = projection();
    EXPECT_EQ(kept, sized);
    for (float v : kept)
        EXPECT_TRUE(std::isfinite(v));

    ReleaseWindowSystem();
    UseWindowStandIn(false);
}
