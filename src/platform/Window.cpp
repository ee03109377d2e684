#include "platform/Window.h"

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"

namespace {
bool g_standIn = false;
bool g_videoStarted = false;
// Runs parallel to g_classNames: entry i of both lists belongs to the same class, so they must
// grow and shrink together.
std::vector<WindowClassInfo> g_classes;
std::vector<std::string> g_classNames;  // the class records point into these
// Destroyed windows keep their record until the window system is released,
// so a stale handle never meets a new window at the same address.
std::vector<std::unique_ptr<PlatformWindow>> g_windows;
// The frame the window manager draws around an overlapped window, as last measured.
Rect g_measuredFrame{0, 0, 0, 0};
PlatformWindow* g_standInActive = nullptr;
// With this set, showing updates the record and sends its messages as usual but leaves the native
// window hidden.
bool g_keepHidden = false;

const WindowClassInfo* FindClass(const char* name)
{
    for (size_t i = 0; i < g_classes.size(); ++i) {
        if (g_classNames[i] == name)
            return &g_classes[i];
    }
    return nullptr;
}

Rect FrameOf(uint32_t style)
{
    if (style & WS_POPUP)
        return Rect{0, 0, 0, 0};
    return g_measuredFrame;
}

// Tells a window its size and position on its first show. The handle is checked again between
// steps because the WM_SIZE handler may destroy the window.
void SendFirstGeometry(PlatformWindow* w)
{
    RefreshGeometry(w);
    if (!LiveWindow(w))
        return;
    SendToWindow(w, WM_SIZE, w->minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                 PackPoint(w->minimised ? 0 : w->clientWidth, w->minimised ? 0 : w->clientHeight));
    if (!LiveWindow(w))
        return;
    SendToWindow(w, WM_MOVE, 0, PackPoint(w->clientX, w->clientY));
}
}  // namespace

void UseWindowStandIn(bool standIn) { g_standIn = standIn; }
void KeepPlatformWindowsHidden(bool hidden) { g_keepHidden = hidden; }
bool IsUsingWindowStandIn() { return g_standIn; }

// Compares addresses without dereferencing the argument, so a stale handle is simply not found or
// is found marked destroyed.
PlatformWindow* LiveWindow(WindowHandle window)
{
    if (!window)
        return nullptr;
    for (const auto& w : g_windows) {
        if (w.get() == window)
            return w->destroyed ? nullptr : w.get();
    }
    return nullptr;
}

PlatformWindow* LiveWindowFromDC(DeviceContextHandle deviceContext)
{
    if (!deviceContext)
        return nullptr;
    for (const auto& w : g_windows) {
        if (&w->deviceContext == deviceContext)
            return w->destroyed ? nullptr : w.get();
    }
    return nullptr;
}

PlatformWindow* WindowFromNativeId(uint32_t nativeId)
{
    for (const auto& w : g_windows) {
        if (!w->destroyed && w->native && w->nativeId == nativeId)
            return w.get();
    }
    return nullptr;
}

void VisitLiveWindows(void (*visit)(PlatformWindow*, void*), void* data)
{
    // Goes by index because the visitor may create windows, and growth of the vector would
    // invalidate iterators.
    for (size_t i = 0; i < g_windows.size(); ++i) {
        if (!g_windows[i]->destroyed)
            visit(g_windows[i].get(), data);
    }
}

bool EnsureVideo()
{
    if (g_standIn)
        return true;
    if (g_videoStarted)
        return true;
    // Ctrl+C and termination signals end the process as usual instead of
    // turning into a quit event nobody asked for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Minimising on focus loss would fight the frame loop, which never pauses.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Without a display SDL falls back to drivers that draw nowhere; a window
    // there could never be seen or closed, so that counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        // Undoes the successful init above. The started flag stays false, so a later call tries
        // again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    g_videoStarted = true;
    return true;
}

bool IsVideoStarted() { return g_videoStarted && !g_standIn; }

bool MaterialiseWindow(PlatformWindow* w)
{
    if (w->native || g_standIn)
        return true;
    if (!EnsureVideo())
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w->pixelFormat)
        flags |= SDL_WINDOW_OPENGL;
    if (w->style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    else
        flags |= SDL_WINDOW_RESIZABLE;
    int modeWidth = 0, modeHeight = 0;
    const bool fullScreen = (w->style & WS_POPUP) && PendingFullScreenMode(&modeWidth, &modeHeight);
    // A pending full-screen mode overrides the position and size the popup was created with, in
    // the record as well as in SDL.
    if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
        w->clientX = w->clientY = 0;
        w->clientWidth = modeWidth;
        w->clientHeight = modeHeight;
    }
    // The record may hold a zero size after clamping, so SDL is given at least 1 by 1.
    const int width = w->clientWidth > 0 ? w->clientWidth : 1;
    const int height = w->clientHeight > 0 ? w->clientHeight : 1;
    w->native = SDL_CreateWindow(w->title.c_str(), w->clientX, w->clientY, width, height, flags);
    if (!w->native)
        return false;
    w->nativeId = SDL_GetWindowID(w->native);
    return true;
}

void RefreshGeometry(PlatformWindow* w)
{
    if (!w->native)
        return;
    SDL_GetWindowPosition(w->native, &w->clientX, &w->clientY);
    SDL_GetWindowSize(w->native, &w->clientWidth, &w->clientHeight);
    w->minimised = (SDL_GetWindowFlags(w->native) & SDL_WINDOW_MINIMIZED) != 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Borders are queried only for a visible framed window; otherwise, or if the query fails, the
    // previous frame stays. SDL fills top, left, bottom, right, while Rect is ordered left, top,
    // right, bottom. The result also becomes the estimate for windows created later.
    if (!(w->style & WS_POPUP) && w->visible &&
        SDL_GetWindowBordersSize(w->native, &top, &left, &bottom, &right) == 0) {
        w->frame = Rect{left, top, right, bottom};
        g_measuredFrame = w->frame;
    }
}

void ReleaseWindowSystem()
{
    // Contexts are released while the native windows they draw to still exist.
    ReleaseRenderingContexts();
    for (auto& w : g_windows) {
        if (w->native)
            SDL_DestroyWindow(w->native);
        w->native = nullptr;
        w->destroyed = true;
    }
    g_windows.clear();
    g_classes.clear();
    g_classNames.clear();
    g_standInActive = nullptr;
    g_measuredFrame = Rect{0, 0, 0, 0};
    // Queued messages hold pointers to the records just freed, so they must go too.
    ClearMessageQueue();
    ResetCursorState();
    ReleaseJoystick();
    ResetDisplayModes();
    g_keepHidden = false;
    // The video side stays up for the next run: quitting it would unload the
    // GL driver, and leak checks at the process end could then no longer tell
    // the driver's own allocations from ours.
}

bool RegisterWindowClass(const WindowClassInfo* windowClass)
{
    if (!windowClass || !windowClass->className || !windowClass->className[0] ||
        FindClass(windowClass->className))
        return false;
    // The records keep their names in the parallel list; re-point them after it grew.
    g_classNames.push_back(windowClass->className);
    // The copy still carries the caller's name pointer until the loop below replaces it, so the
    // caller's string need not outlive this call.
    g_classes.push_back(*windowClass);
    // Every entry needs this, not just the new one: growth moves the strings, and a short string
    // keeps its characters inside the object, so its c_str() changes.
    for (size_t i = 0; i < g_classes.size(); ++i)
        g_classes[i].className = g_classNames[i].c_str();
    return true;
}

bool UnregisterWindowClass(const char* className)
{
    for (size_t i = 0; i < g_classes.size(); ++i) {
        if (g_classNames[i] == className) {
            g_classes.erase(g_classes.begin() + i);
            g_classNames.erase(g_classNames.begin() + i);
            // Erasing shifted the later strings down, so their name pointers have to be renewed
            // here as well.
            for (size_t k = 0; k < g_classes.size(); ++k)
                g_classes[k].className = g_classNames[k].c_str();
            return true;
        }
    }
    return false;
}

// Takes the outer rectangle and returns null if the class is unknown, video cannot start or
// WM_CREATE refuses. The window starts hidden.
WindowHandle CreatePlatformWindow(const char* className, const char* title, uint32_t style,
                                  int x, int y, int width, int height, InstanceHandle)
{
    const WindowClassInfo* windowClass = className ? FindClass(className) : nullptr;
    if (!windowClass || !EnsureVideo())
        return nullptr;
    g_windows.push_back(std::make_unique<PlatformWindow>());
    PlatformWindow* w = g_windows.back().get();
    w->className = className;
    w->title = title ? title : "";
    // Copied now because a procedure that registers classes could move the list windowClass points
    // into. It also lets the window outlive its class registration.
    w->procedure = windowClass->procedure;
    w->style = style;
    w->frame = FrameOf(style);
    // Converts the outer rectangle to the client area. With a frame of 4, 24, 4, 4, a 640 by 480
    // window at 100,100 gets a 632 by 452 client area at 104,124.
    w->clientX = x + w->frame.left;
    w->clientY = y + w->frame.top;
    w->clientWidth = width - w->frame.left - w->frame.right;
    w->clientHeight = height - w->frame.top - w->frame.bottom;
    if (w->clientWidth < 0)
        w->clientWidth = 0;
    if (w->clientHeight < 0)
        w->clientHeight = 0;
    w->deviceContext.window = w;

    // Sent before the native window is made, so a pixel format chosen in the handler still counts
    // when MaterialiseWindow picks its flags. Handle and device context are already valid here.
    const long created = SendToWindow(w, WM_CREATE, 0, 0);
    if (!LiveWindow(w))
        return nullptr;
    // An answer of -1 vetoes the window. The record is only marked destroyed, no WM_DESTROY is
    // sent, and anything the handler posted to the window is removed.
    if (created == -1 || !MaterialiseWindow(w)) {
        if (w->native)
            SDL_DestroyWindow(w->native);
        w->native = nullptr;
        w->destroyed = true;
        DropMessagesFor(w);
        return nullptr;
    }
    return w;
}

// Returns whether the window was visible before, not whether the call worked, so a first show
// gives false.
bool ShowPlatformWindow(WindowHandle window, int showCommand)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    const bool wasVisible = w->visible;
    if (showCommand == SW_HIDE) {
        if (w->native)
            SDL_HideWindow(w->native);
        w->visible = false;
        return wasVisible;
    }
    if (w->native && !g_keepHidden) {
        SDL_ShowWindow(w->native);
        if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE)
            SDL_MinimizeWindow(w->native);
        else if (showCommand == SW_SHOWMAXIMIZED)
            SDL_MaximizeWindow(w->native);
        else if (showCommand == SW_RESTORE)
            SDL_RestoreWindow(w->native);
        if (showCommand != SW_SHOWMINIMIZED && showCommand != SW_MINIMIZE)
            SDL_SetWindowInputFocus(w->native);
    } else if (!w->native) {
        w->minimised = showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE;
        if (!w->minimised)
            g_standInActive = w;
    }
    // Must be set before SendFirstGeometry, because RefreshGeometry measures the frame of visible
    // windows only.
    w->visible = true;
    w->needsPaint = true;
    if (!w->shownOnce) {
        w->shownOnce = true;
        SendFirstGeometry(w);
    }
    return wasVisible;
}

bool UpdatePlatformWindow(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    // Calls the procedure directly, bypassing the queue. The flag drops when the handler calls
    // EndPlatformPaint or passes the message to DefaultWindowProc; until then each update paints
    // again.
    if (w->visible && w->needsPaint)
        SendToWindow(w, WM_PAINT, 0, 0);
    return true;
}

bool RaisePlatformWindow(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    if (w->native && !g_keepHidden)
        SDL_RaiseWindow(w->native);
    return true;
}

bool DestroyPlatformWindow(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    // The handler runs while the handle is live and the native window exists, so it can still
    // fetch its device context and release what depends on it.
    SendToWindow(w, WM_DESTROY, 0, 0);
    if (!LiveWindow(w))
        return true;
    if (w->native)
        SDL_DestroyWindow(w->native);
    w->native = nullptr;
    w->destroyed = true;
    w->visible = false;
    if (g_standInActive == w)
        g_standInActive = nullptr;
    // Runs last so that messages queued by the WM_DESTROY handler go as well. A quit requested
    // there survives, since it belongs to no window.
    DropMessagesFor(w);
    return true;
}

bool IsPlatformWindow(WindowHandle window) { return LiveWindow(window) != nullptr; }

long DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message == WM_PAINT) {
        // Unpainted windows would otherwise be asked again at every update.
        if (PlatformWindow* w = LiveWindow(window))
            w->needsPaint = false;
    }
    return 0;
}

long SendToWindow(PlatformWindow* w, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    if (w->procedure)
        return w->procedure(w, message, wordParam, longParam);
    return DefaultWindowProc(w, message, wordParam, longParam);
}

bool GetPlatformWindowRect(WindowHandle window, Rect* rect)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w || !rect)
        return false;
    RefreshGeometry(w);
    // Reverses the conversion made at creation: a client area of 632 by 452 at 104,124 with frame
    // 4, 24, 4, 4 gives 100, 100, 740, 580.
    rect->left = w->clientX - w->frame.left;
    rect->top = w->clientY - w->frame.top;
    rect->right = w->clientX + w->clientWidth + w->frame.right;
    rect->bottom = w->clientY + w->clientHeight + w->frame.bottom;
    return true;
}

bool GetPlatformClientRect(WindowHandle window, Rect* rect)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w || !rect)
        return false;
    RefreshGeometry(w);
    rect->left = 0;
    rect->top = 0;
    // A minimised window has no client area, as on Windows.
    rect->right = w->minimised ? 0 : w->clientWidth;
    rect->bottom = w->minimised ? 0 : w->clientHeight;
    return true;
}

bool AdjustPlatformWindowRect(Rect* rect, uint32_t style, bool)
{
    if (!rect)
        return false;
    // Grows a wanted client rectangle to the outer one for creation: 0, 0, 800, 600 becomes -4,
    // -24, 804, 604 with a frame of 4, 24, 4, 4. The unnamed last argument has no effect.
    const Rect frame = FrameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return true;
}

bool BeginPlatformPaint(WindowHandle window) { return LiveWindow(window) != nullptr; }

bool EndPlatformPaint(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    w->needsPaint = false;
    return true;
}

// The handle is the address of a field inside the record, so repeated calls return the same one
// and releasing it frees nothing.
DeviceContextHandle GetPlatformDC(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    return w ? &w->deviceContext : nullptr;
}

bool ReleasePlatformDC(WindowHandle window, DeviceContextHandle deviceContext)
{
    PlatformWindow* w = LiveWindow(window);
    return w && deviceContext == &w->deviceContext;
}

WindowHandle WindowFromDC(DeviceContextHandle deviceContext)
{
    return LiveWindowFromDC(deviceContext);
}

WindowHandle GetPlatformActiveWindow()
{
    if (g_standIn)
        return LiveWindow(g_standInActive);
    if (!g_videoStarted)
        return nullptr;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // Focus on an SDL window that has no live record counts as no active window.
    return focus ? WindowFromNativeId(SDL_GetWindowID(focus)) : nullptr;
}

// Simulates the user moving or resizing a window, and ignores windows that have a native side. The
// record changes at once, while the messages wait in the input queue and are sent only for what
// differs.
void StandInMoveWindow(WindowHandle window, int clientX, int clientY, int clientWidth,
                       int clientHeight)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w || w->native)
        return;
    const bool moved = clientX != w->clientX || clientY != w->clientY;
    const bool sized = clientWidth != w->clientWidth || clientHeight != w->clientHeight;
    w->clientX = clientX;
    w->clientY = clientY;
    w->clientWidth = clientWidth;
    w->clientHeight = clientHeight;
    w->minimised = false;
    if (sized)
        QueueInputMessage(WindowMessage{w, WM_SIZE, SIZE_RESTORED, PackPoint(clientWidth, clientHeight), 0, {0, 0}});
    if (moved)
        QueueInputMessage(WindowMessage{w, WM_MOVE, 0, PackPoint(clientX, clientY), 0, {0, 0}});
}

void StandInSetFrame(int left, int top, int right, int bottom)
{
    g_measuredFrame = Rect{left, top, right, bottom};
    // Client areas stay where they are, so the outer rectangles of existing framed windows change
    // around them.
    for (auto& w : g_windows) {
        if (!(w->style & WS_POPUP))
            w->frame = g_measuredFrame;
    }
}

void StandInSetActiveWindow(WindowHandle window)
{
    PlatformWindow* before = LiveWindow(g_standInActive);
    PlatformWindow* after = LiveWindow(window);
    // Setting the same window again queues nothing. Otherwise the old window's deactivation comes
    // before the new one's activation, and a null or dead handle only deactivates.
    if (before == after)
        return;
    g_standInActive = after;
    if (before)
        QueueInputMessage(WindowMessage{before, WM_ACTIVATE, WA_INACTIVE, 0, 0, {0, 0}});
    if (after)
        QueueInputMessage(WindowMessage{after, WM_ACTIVATE, WA_ACTIVE, 0, 0, {0, 0}});
}

// Builds the message with the same function and the same filter for unmapped keys as real key
// events, but never marks it as a repeat.
void StandInPressKey(WindowHandle window, int usbUsage, bool down, bool altHeld)
{
    if (PlatformWindow* w = LiveWindow(window)) {
        const WindowMessage m = MakeKeyMessage(w, usbUsage, down, altHeld, false);
        if (m.wordParam != 0)
            QueueInputMessage(m);
    }
}

void StandInRequestClose(WindowHandle window)
{
    if (PlatformWindow* w = LiveWindow(window))
        QueueInputMessage(WindowMessage{w, WM_CLOSE, 0, 0, 0, {0, 0}});
}
