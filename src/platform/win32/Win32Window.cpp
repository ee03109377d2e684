#include "platform/win32/Win32Window.h"

#include <vector>

#include "platform/Keys.h"
#include "platform/Window_internal.h"
#include "platform/win32/Win32DisplayModes.h"
#include "platform/win32/Win32PixelFormat.h"

namespace {
const char kClassName[] = "KorvelWindow";
bool g_started = false;
HWND g_fullScreen = nullptr;
uint32_t g_lastId = 0;

// What the window procedure was sent, kept as it came. Windows sends many of
// these from inside the calls that cause them (WM_CREATE, WM_SIZE and WM_MOVE
// from CreateWindowExA and ShowWindow, before the record knows its window),
// so they are turned into the queue's messages only at the next pump, in the
// order they came, as the SDL back end reads its events.
struct Sent {
    HWND native;
    UINT message;
    WPARAM wordParam;
    LPARAM longParam;
    bool altHeld;
};
std::vector<Sent> g_sent;

// While a window is dragged or sized, Windows runs its own message loop
// inside the dispatch of the message that began it, and the program's frame
// loop waits there. A timer keeps the program's turns coming from inside
// that loop; the pump then reads nothing of the system's queue itself, as
// what it would take out belongs to that loop.
constexpr UINT_PTR kLoopTimer = 1;
bool g_inSystemLoop = false;
bool g_loopTurnsEnded = false;

void Keep(HWND native, UINT message, WPARAM wordParam, LPARAM longParam)
{
    g_sent.push_back(Sent{native, message, wordParam, longParam, GetKeyState(VK_MENU) < 0});
}

LRESULT CALLBACK NativeWindowProcedure(HWND native, UINT message, WPARAM wordParam, LPARAM longParam)
{
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Keep(native, message, wordParam, longParam); return 0;
    case WM_PAINT:
        // Validated here, or Windows would send it again without end; the
        // record's window procedure paints when the message reaches it.
        ValidateRect(native, nullptr);
        Keep(native, message, wordParam, longParam);
        return 0;
    case WM_ERASEBKGND: return 1;  // GL covers the whole client area
    case WM_ENTERSIZEMOVE:
        g_inSystemLoop = true;
        g_loopTurnsEnded = false;
        SetTimer(native, kLoopTimer, USER_TIMER_MINIMUM, nullptr);
        return 0;
    case WM_EXITSIZEMOVE:
        KillTimer(native, kLoopTimer);
        g_inSystemLoop = false;
        return 0;
    case WM_TIMER:
        if (wordParam != kLoopTimer)
            break;
        // A turn waits out the frame period itself; the timer only says the
        // loop has nothing else to do.
        if (g_inSystemLoop && !g_loopTurnsEnded && !RunWindowSystemLoopTurn()) {
            g_loopTurnsEnded = true;
            KillTimer(native, kLoopTimer);
        }
        return 0;
    case WM_CLOSE:
        Keep(native, message, wordParam, longParam);
        return 0;  // the program decides whether the window goes
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: Keep(native, message, wordParam, longParam); return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        Keep(native, message, wordParam, longParam);
        // Alt+F4 still closes through the system; Alt and F10 alone open no
        // window menu that would swallow the keys after them.
        if (wordParam == VK_F4)
            break;
        return 0;
    case WM_SYSCOMMAND:
        if ((wordParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    default: break;
    }
    return DefWindowProcA(native, message, wordParam, longParam);
}

void Queue(void (*arrived)(const WindowMessage&), PlatformWindow* w, uint32_t message, uintptr_t wordParam,
           intptr_t longParam)
{
    arrived(WindowMessage{w, message, wordParam, longParam, 0, {0, 0}});
}

void Translate(const Sent& sent, void (*arrived)(const WindowMessage&))
{
    PlatformWindow* w = WindowFromNative(sent.native);
    if (!w)
        return;
    switch (sent.message) {
    case WM_MOVE: {
        const int oldX = w->clientX, oldY = w->clientY;
        ReadWin32WindowGeometry(w);
        if (!w->minimised && (w->clientX != oldX || w->clientY != oldY))
            Queue(arrived, w, WM_MOVE, 0, PackPoint(w->clientX, w->clientY));
        break;
    }
    case WM_SIZE: {
        if (sent.wordParam == SIZE_MINIMIZED) {
            if (!w->minimised) {
                w->minimised = true;
                Queue(arrived, w, WM_SIZE, SIZE_MINIMIZED, 0);
            }
            break;
        }
        const int oldWidth = w->clientWidth, oldHeight = w->clientHeight;
        const bool wasMinimised = w->minimised;
        ReadWin32WindowGeometry(w);
        if (w->clientWidth != oldWidth || w->clientHeight != oldHeight || wasMinimised) {
            const bool maximised = IsZoomed(sent.native) != 0;
            Queue(arrived, w, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                  PackPoint(w->clientWidth, w->clientHeight));
        }
        break;
    }
    case WM_PAINT:
        w->needsPaint = true;
        Queue(arrived, w, WM_PAINT, 0, 0);
        break;
    case WM_SETFOCUS: Queue(arrived, w, WM_ACTIVATE, WA_ACTIVE, 0); break;
    case WM_KILLFOCUS: Queue(arrived, w, WM_ACTIVATE, WA_INACTIVE, 0); break;
    case WM_CLOSE: Queue(arrived, w, WM_CLOSE, 0, 0); break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        const bool down = sent.message == WM_KEYDOWN || sent.message == WM_SYSKEYDOWN;
        const int scanCode = static_cast<int>((sent.longParam >> 16) & 0xFF);
        const bool extended = ((sent.longParam >> 24) & 1) != 0;
        const bool repeat = down && ((sent.longParam >> 30) & 1) != 0;
        // By position, as on Linux: the scan code, not the layout's key code.
        const WindowMessage m = MakeKeyMessage(w, UsbUsageFromScanCode(scanCode, extended), down, sent.altHeld, repeat);
        if (m.wordParam != 0)
            arrived(m);
        break;
    }
    default: {
        // The mouse buttons, at their client position.
        const int x = static_cast<short>(LOWORD(sent.longParam));
        const int y = static_cast<short>(HIWORD(sent.longParam));
        Queue(arrived, w, sent.message, 0, PackPoint(x, y));
        break;
    }
    }
}

struct Search {
    HWND native;
    PlatformWindow* found;
};

void Match(PlatformWindow* w, void* data)
{
    Search* search = static_cast<Search*>(data);
    if (w->native && w->native == search->native)
        search->found = w;
}

void LetGoOfNative(PlatformWindow* w, void*) { DestroyWin32Window(w); }
}  // namespace

bool StartWin32Windows()
{
    if (g_started)
        return true;
    WNDCLASSA windowClass{};
    // Each window keeps its own device context, which its GL context draws into.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = NativeWindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    g_started = true;
    return true;
}

bool AreWin32WindowsStarted() { return g_started; }

PlatformWindow* WindowFromNative(HWND native)
{
    Search search{native, nullptr};
    if (native)
        VisitLiveWindows(Match, &search);
    return search.found;
}

bool MakeWin32Window(PlatformWindow* w, const DisplayModeInfo* fullScreen)
{
    if (w->native)
        return true;
    if (!StartWin32Windows())
        return false;
    DWORD style = (w->style & WS_POPUP) ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (fullScreen) {
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = static_cast<DWORD>(fullScreen->width);
        mode.dmPelsHeight = static_cast<DWORD>(fullScreen->height);
        mode.dmBitsPerPel =
            static_cast<DWORD>(Win32OfferedBits(fullScreen->width, fullScreen->height, fullScreen->bitsPerPixel));
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
            return false;
        w->clientX = w->clientY = 0;
        w->clientWidth = fullScreen->width;
        w->clientHeight = fullScreen->height;
    }
    const int width = w->clientWidth > 0 ? w->clientWidth : 1;
    const int height = w->clientHeight > 0 ? w->clientHeight : 1;
    // The record places the client area; Windows places the frame around it.
    RECT outer{w->clientX, w->clientY, w->clientX + width, w->clientY + height};
    AdjustWindowRect(&outer, style, FALSE);
    HWND native =
        CreateWindowExA(0, kClassName, w->title.c_str(), style, outer.left, outer.top, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!native || (w->pixelFormat && !SetWin32PixelFormat(native))) {
        if (native)
            DestroyWindow(native);
        if (fullScreen)
            ChangeDisplaySettingsA(nullptr, 0);
        return false;
    }
    if (fullScreen)
        g_fullScreen = native;
    w->native = native;
    w->nativeId = ++g_lastId;
    return true;
}

void DestroyWin32Window(PlatformWindow* w)
{
    HWND native = NativeWindow(w);
    if (native) {
        if (native == g_fullScreen) {
            ChangeDisplaySettingsA(nullptr, 0);
            g_fullScreen = nullptr;
        }
        DestroyWindow(native);
    }
    w->native = nullptr;
}

void DestroyWin32Windows()
{
    VisitLiveWindows(LetGoOfNative, nullptr);
    g_sent.clear();
    g_inSystemLoop = false;
}

void ReadWin32WindowGeometry(PlatformWindow* w)
{
    HWND native = NativeWindow(w);
    if (!native)
        return;
    w->minimised = IsIconic(native) != 0;
    // A minimised window keeps the size and place it will come back to.
    if (w->minimised)
        return;
    RECT client;
    POINT origin{0, 0};
    if (!GetClientRect(native, &client) || !ClientToScreen(native, &origin))
        return;
    w->clientX = origin.x;
    w->clientY = origin.y;
    w->clientWidth = client.right - client.left;
    w->clientHeight = client.bottom - client.top;
    RECT outer;
    if (!(w->style & WS_POPUP) && w->visible && GetWindowRect(native, &outer)) {
        w->frame = Rect{origin.x - outer.left, origin.y - outer.top, outer.right - (origin.x + w->clientWidth),
                        outer.bottom - (origin.y + w->clientHeight)};
        SetMeasuredFrame(w->frame);
    }
}

void ShowWin32Window(PlatformWindow* w, int showCommand)
{
    HWND native = NativeWindow(w);
    const bool minimising = showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE;
    if (!native) {
        // Shown inside its creation message, before the native window is
        // made: only the state is noted.
        w->minimised = minimising;
        return;
    }
    ShowWindow(native, showCommand == SW_SHOWDEFAULT ? SW_SHOWNORMAL : showCommand);
    if (!minimising) {
        SetForegroundWindow(native);
        SetFocus(native);
    }
}

void HideWin32Window(PlatformWindow* w)
{
    if (w->native)
        ShowWindow(NativeWindow(w), SW_HIDE);
}

void RaiseWin32Window(PlatformWindow* w)
{
    if (!w->native)
        return;
    BringWindowToTop(NativeWindow(w));
    SetForegroundWindow(NativeWindow(w));
}

PlatformWindow* Win32ActiveWindow()
{
    if (!g_started)
        return nullptr;
    return WindowFromNative(GetFocus());
}

void PumpWin32Events(void (*arrived)(const WindowMessage& message))
{
    if (!g_started)
        return;
    MSG message;
    while (!g_inSystemLoop && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The program's own quit message travels in the shared queue.
        if (message.message == WM_QUIT)
            continue;
        DispatchMessageA(&message);
    }
    // Translating may make windows send more (reading geometry does not,
    // but the program's procedures run later); what arrives meanwhile waits
    // for the next pump.
    std::vector<Sent> sent;
    sent.swap(g_sent);
    for (const Sent& s : sent)
        Translate(s, arrived);
}

void WaitForWin32Event(int timeoutMs)
{
    if (!g_sent.empty())
        return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
}

HWND FullScreenWin32Window() { return g_fullScreen; }

void LeaveWin32FullScreen(PlatformWindow* w)
{
    if (w->native && NativeWindow(w) == g_fullScreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        g_fullScreen = nullptr;
    }
}
