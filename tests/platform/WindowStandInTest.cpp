// The window side of the platform layer, on the stand-in that opens no display.
#include "platform/Cursor.h"
#include "platform/DisplayMode.h"
#include "platform/GLContext.h"
#include "platform/Joystick.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Heard {
    WindowHandle window;
    uint32_t message;
    uintptr_t wordParam;
    intptr_t longParam;
};
// Messages in the order the procedure received them. It is global because a window procedure is a
// plain function without a context argument; SetUp empties it for each test.
std::vector<Heard> g_heard;

// Notes every message before answering. WM_PAINT goes on to the default procedure, which marks the
// window as painted; the other messages answer 1, a value the dispatch test recognises.
long RecordingProc(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    g_heard.push_back(Heard{window, message, wordParam, longParam});
    return message == WM_PAINT ? DefaultWindowProc(window, message, wordParam, longParam) : 1;
}

class WindowStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseWindowStandIn(true);
        g_heard.clear();
        WindowClassInfo info{};
        info.procedure = RecordingProc;
        info.className = "test";
        ASSERT_TRUE(RegisterWindowClass(&info));
    }
    void TearDown() override
    {
        ReleaseWindowSystem();
        UseWindowStandIn(false);
    }
    std::vector<uint32_t> Messages() const
    {
        std::vector<uint32_t> ids;
        for (const Heard& h : g_heard)
            ids.push_back(h.message);
        return ids;
    }
};
}  // namespace

TEST_F(WindowStandInTest, CreationSendsCreateThenShowingSendsSizeThenMove)
{
    WindowHandle w = CreatePlatformWindow("test", "T", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_CREATE}));
    ShowPlatformWindow(w, SW_SHOWDEFAULT);
    UpdatePlatformWindow(w);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_CREATE, WM_SIZE, WM_MOVE, WM_PAINT}));
    // WM_SIZE packs the client size into one value, width in the low 16 bits and height in the
    // high 16.
    EXPECT_EQ(g_heard[1].longParam, 640 | (480 << 16));
    // Painted once; a second update has nothing to paint.
    UpdatePlatformWindow(w);
    EXPECT_EQ(g_heard.size(), 4u);
    EXPECT_EQ(GetPlatformActiveWindow(), w);
    EXPECT_EQ(CreatePlatformWindow("no such class", "T", 0, 0, 0, 1, 1, nullptr), nullptr);
}

TEST_F(WindowStandInTest, AdjustedRectangleGivesTheWantedClientArea)
{
    // Borders in the order left, top, right, bottom. The 640 by 480 client rectangle grows to -4,
    // -23, 644, 484, so the window is 644 + 4 = 648 wide and 484 + 23 = 507 high.
    StandInSetFrame(4, 23, 4, 4);
    Rect r{0, 0, 640, 480};
    ASSERT_TRUE(AdjustPlatformWindowRect(&r, WS_OVERLAPPEDWINDOW, false));
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -23);
    EXPECT_EQ(r.right, 644);
    EXPECT_EQ(r.bottom, 484);
    WindowHandle w =
        CreatePlatformWindow("test", "T", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left, r.bottom - r.top, nullptr);
    Rect client{}, outer{};
    // The client rectangle starts at 0, 0, so its right and bottom are the client size; the window
    // rectangle includes the frame.
    GetPlatformClientRect(w, &client);
    GetPlatformWindowRect(w, &outer);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 648);
    EXPECT_EQ(outer.bottom, 507);

    // A popup has no frame, so the borders set above must not change its rectangle.
    Rect popup{0, 0, 640, 480};
    AdjustPlatformWindowRect(&popup, WS_POPUP, false);
    EXPECT_EQ(popup.left, 0);
    EXPECT_EQ(popup.bottom, 480);
}

TEST_F(WindowStandInTest, PostedMessagesComeBeforeQuitAndQuitBeforeInput)
{
    WindowHandle w = CreatePlatformWindow("test", "T", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr);
    // Queued in the reverse of the order expected below, so that plain first-in, first-out
    // delivery would fail.
    StandInPressKey(w, 4, true, false);
    PostQuitMessage(7);
    PostWindowMessage(w, WM_USER, 1, 2);

    WindowMessage m{};
    ASSERT_TRUE(PeekWindowMessage(&m, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekWindowMessage(&m, PM_NOREMOVE));  // still there
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(GetWindowMessage(&m));
    EXPECT_EQ(m.message, WM_USER);
    // The 1 is RecordingProc's answer, carried back through the dispatch.
    EXPECT_EQ(DispatchWindowMessage(&m), 1);
    EXPECT_EQ(g_heard.back().wordParam, 1u);

    // False means quit, not an empty queue: the message is still filled in, with the exit code 7
    // in wordParam.
    EXPECT_FALSE(GetWindowMessage(&m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wordParam, 7u);

    // WM_QUIT is handed out once and does not block what waits behind it: the key pressed first
    // arrives now.
    ASSERT_TRUE(GetWindowMessage(&m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wordParam, 0x41u);
    EXPECT_TRUE(TranslateWindowMessage(&m));
    // Translating the key message left nothing more in the queue.
    EXPECT_FALSE(PeekWindowMessage(&m, PM_NOREMOVE));
}

TEST_F(WindowStandInTest, DestroyedWindowGetsNothingMoreAndRefusesPosts)
{
    WindowHandle w = CreatePlatformWindow("test", "T", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr);
    StandInRequestClose(w);
    WindowMessage pending{};
    // Copies the close request without removing it, so that the test holds one copy while another
    // is still queued when the window goes.
    ASSERT_TRUE(PeekWindowMessage(&pending, PM_NOREMOVE));
    ASSERT_TRUE(DestroyPlatformWindow(w));
    EXPECT_EQ(g_heard.back().message, WM_DESTROY);
    const size_t heard = g_heard.size();

    WindowMessage m{};
    EXPECT_FALSE(PeekWindowMessage(&m, PM_NOREMOVE)) << "queued messages of the window are dropped";
    // The copy names a destroyed window, so dispatching it answers 0 and must not reach the
    // procedure; the unchanged count at the end confirms that.
    EXPECT_EQ(DispatchWindowMessage(&pending), 0);
    EXPECT_FALSE(PostWindowMessage(w, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyPlatformWindow(w));
    EXPECT_EQ(GetPlatformDC(w), nullptr);
    EXPECT_EQ(g_heard.size(), heard);
}

TEST_F(WindowStandInTest, PixelFormatAndContextFollowTheWindowsOrder)
{
    WindowHandle w = CreatePlatformWindow("test", "T", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr);
    DeviceContextHandle dc = GetPlatformDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(CreateRenderingContext(dc), nullptr) << "no context before a pixel format";

    PixelFormatDescriptor request{};
    request.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.pixelType = PFD_TYPE_RGBA;
    request.colorBits = 16;
    request.depthBits = 16;
    // Formats are numbered from 1, and 0 means that none fits. The order is choose, set, then
    // create the context.
    const int format = ChoosePlatformPixelFormat(dc, &request);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(SetPlatformPixelFormat(dc, format, &request));
    PixelFormatDescriptor described{};
    ASSERT_GT(DescribePlatformPixelFormat(dc, format, sizeof described, &described), 0);
    // 40 bytes is the size of the Windows PIXELFORMATDESCRIPTOR.
    EXPECT_EQ(described.size, 40);
    EXPECT_EQ(described.colorBits, 16);
    EXPECT_EQ(described.depthBits, 16);
    EXPECT_TRUE(described.flags & PFD_DOUBLEBUFFER);

    RenderingContextHandle rc = CreateRenderingContext(dc);
    ASSERT_NE(rc, nullptr);
    EXPECT_TRUE(MakeRenderingContextCurrent(dc, rc));
    EXPECT_TRUE(SwapDeviceBuffers(dc));
    EXPECT_TRUE(DeleteRenderingContext(rc));
    // The first call ended the handle, so a second deletion must report failure.
    EXPECT_FALSE(DeleteRenderingContext(rc));

    PixelFormatDescriptor refused = request;
    refused.flags = PFD_DRAW_TO_WINDOW;  // no OpenGL
    EXPECT_EQ(ChoosePlatformPixelFormat(dc, &refused), 0);
    // Starts again from the good request, so that the depth alone is the reason for refusal.
    refused = request;
    refused.colorBits = 48;
    EXPECT_EQ(ChoosePlatformPixelFormat(dc, &refused), 0);
}

TEST_F(WindowStandInTest, DisplayModeSwitchNeedsAModeTheDisplayOffers)
{
    const int modes[][3] = {{800, 600, 32}, {1024, 768, 16}};
    StandInSetDisplayModes(modes, 2);
    EXPECT_FALSE(ChangePlatformDisplayMode(640, 480, 16));
    EXPECT_FALSE(ChangePlatformDisplayMode(1024, 768, 32)) << "deeper than offered";
    EXPECT_FALSE(IsPlatformDisplayModeChanged());
    // The 32-bit mode serves a request for 24 bits: size must match exactly, while the depth
    // offered may be greater than the depth asked for. That is also why 1024 by 768 at 32 fails
    // above, where only 16 is offered.
    EXPECT_TRUE(ChangePlatformDisplayMode(800, 600, 24));
    EXPECT_TRUE(IsPlatformDisplayModeChanged());
    RestorePlatformDisplayMode();
    EXPECT_FALSE(IsPlatformDisplayModeChanged());
    RestorePlatformDisplayMode();  // harmless twice
}

TEST_F(WindowStandInTest, CursorCountsLikeTheDisplayCounter)
{
    // The counter starts at 0; hiding takes one off, showing adds one, and the new value is
    // returned.
    EXPECT_EQ(ShowPlatformCursor(false), -1);
    EXPECT_EQ(ShowPlatformCursor(true), 0);
    ASSERT_TRUE(SetPlatformCursorPos(12, -3));
    Point p{};
    ASSERT_TRUE(GetPlatformCursorPos(&p));
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, -3);
    EXPECT_EQ(PlatformCursorSetCount(), 1);
    Rect r{0, 0, 10, 10};
    ClipPlatformCursor(&r);
    EXPECT_TRUE(IsPlatformCursorClipped());
    ClipPlatformCursor(nullptr);
    EXPECT_FALSE(IsPlatformCursorClipped());
    // Only the call with a null rectangle counts as an unclip.
    EXPECT_EQ(PlatformCursorUnclipCount(), 1);
}

TEST_F(WindowStandInTest, MissingJoystickReadsCentredWithFullRanges)
{
    JoystickCaps caps{};
    EXPECT_FALSE(JoystickGetCaps(&caps));
    // The ranges are filled in even though the call fails, so callers can still work out a centre.
    EXPECT_EQ(caps.xMin, 0u);
    EXPECT_EQ(caps.xMax, 65535u);
    EXPECT_EQ(caps.yMax, 65535u);

    JoystickReading reading{};
    reading.size = sizeof reading;
    reading.flags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    // Values off centre and pressed buttons, so that the checks below show the failed read
    // overwrote them. The centre is (0 + 65535) >> 1 = 32767.
    reading.x = 1;
    reading.y = 65000;
    reading.buttons = 3;
    EXPECT_FALSE(JoystickGetPosition(&reading));
    EXPECT_EQ(reading.x, (caps.xMin + caps.xMax) >> 1);
    EXPECT_EQ(reading.y, (caps.yMin + caps.yMax) >> 1);
    EXPECT_EQ(reading.buttons, 0u);
}

TEST_F(WindowStandInTest, FakeJoystickReadsWithDeadZoneOnlyWhenAsked)
{
    JoystickReading fake{};
    fake.x = 32767 + 500;  // inside the dead zone
    fake.y = 32767 - 20000;
    fake.buttons = 0x5;
    SetFakeJoystick(&fake, 4);
    JoystickReading reading{};
    reading.size = sizeof reading;
    // With the dead zone asked for, x at 500 from the centre snaps to 32767, while y at 20000 from
    // it passes unchanged.
    reading.flags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS | JOY_USEDEADZONE;
    EXPECT_TRUE(JoystickGetPosition(&reading));
    EXPECT_EQ(reading.x, 32767u);
    EXPECT_EQ(reading.y, 32767u - 20000u);
    EXPECT_EQ(reading.buttons, 0x5u);
    // 0x5 has two bits set, and buttonNumber comes back as 2.
    EXPECT_EQ(reading.buttonNumber, 2u);
    // Without JOY_USEDEADZONE the same stick reads its raw 33267.
    reading.flags = JOY_RETURNX;
    EXPECT_TRUE(JoystickGetPosition(&reading));
    EXPECT_EQ(reading.x, 32767u + 500u);
    ClearFakeJoystick();
}
