/*
 * Carries windows from class registration through creation, showing and painting to destruction.
 * Each step changes the window's record, asks the back end in use to do the native part, and calls
 * the window procedure directly where a message must arrive at once. A procedure may destroy its
 * own window while it handles a message, so the code looks the window up again after such calls
 * before going on. A class must be registered before a window of it is created.
 */
#include "platform/Window.h"

#include <vector>

#include "platform/DisplayMode_internal.h"
#include "platform/MessageQueue_internal.h"
#include "platform/PlatformWindow.h"
#include "platform/WindowBackEndInUse.h"
#include "platform/Window_internal.h"

namespace {
// Entry i here and entry i of g_classNames describe the same class, so both lists must grow and
// shrink together.
std::vector<WindowClassInfo> g_classes;
std::vector<std::string> g_classNames;  // the class records point into these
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
    return MeasuredFrame();
}

void RefreshGeometry(PlatformWindow* w) { WindowBackEndInUse().readGeometry(w); }

void SendFirstGeometry(PlatformWindow* w)
{
    RefreshGeometry(w);
    // Reading the geometry or handling WM_SIZE may end the window, so each message is sent only if
    // it is still live.
    if (!LiveWindow(w))
        return;
    // The size travels as one number, width in the low 16 bits and height in the next 16: 800 by
    // 600 becomes 600 * 65536 + 800 = 39322400. A minimised window reports 0 by 0.
    SendToWindow(w, WM_SIZE, w->minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                 PackPoint(w->minimised ? 0 : w->clientWidth, w->minimised ? 0 : w->clientHeight));
    if (!LiveWindow(w))
        return;
    SendToWindow(w, WM_MOVE, 0, PackPoint(w->clientX, w->clientY));
}
}  // namespace

void KeepPlatformWindowsHidden(bool hidden) { g_keepHidden = hidden; }

bool MaterialiseWindow(PlatformWindow* w)
{
    DisplayModeInfo mode{0, 0, 0};
    // Only a popup window takes up a pending full-screen mode; for others the back end gets null
    // and makes an ordinary window.
    const bool fullScreen = (w->style & WS_POPUP) && PendingFullScreenMode(&mode);
    return WindowBackEndInUse().makeWindow(w, fullScreen ? &mode : nullptr);
}

void ReleaseWindows()
{
    ForgetWindowRecords();
    g_classes.clear();
    g_classNames.clear();
    g_keepHidden = false;
}

bool RegisterWindowClass(const WindowClassInfo* windowClass)
{
    if (!windowClass || !windowClass->className || !windowClass->className[0] || FindClass(windowClass->className))
        return false;
    // The records keep their names in the parallel list; re-point them after it grew.
    g_classNames.push_back(windowClass->className);
    // The copied record still points at the caller's name until the loop below replaces it, so the
    // class does not depend on the caller's string staying alive.
    g_classes.push_back(*windowClass);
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
            // Erasing moves the later names down one place, so the pointers of the remaining
            // records are set again.
            for (size_t k = 0; k < g_classes.size(); ++k)
                g_classes[k].className = g_classNames[k].c_str();
            return true;
        }
    }
    return false;
}

WindowHandle CreatePlatformWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                                  int height, InstanceHandle)
{
    const WindowClassInfo* windowClass = className ? FindClass(className) : nullptr;
    // The class and the back end are checked before a record is added, so these failures leave
    // nothing to undo.
    if (!windowClass || !StartWindowBackEnd())
        return nullptr;
    PlatformWindow* w = AddWindowRecord();
    w->className = className;
    w->title = title ? title : "";
    w->procedure = windowClass->procedure ? windowClass->procedure : DefaultWindowProc;
    w->style = style;
    w->frame = FrameOf(style);
    // The caller gives the outer rectangle and the record keeps the client area. With a frame of 4
    // left and 4 right, x 100 and width 808 become clientX 104 and clientWidth 800.
    w->clientX = x + w->frame.left;
    w->clientY = y + w->frame.top;
    w->clientWidth = width - w->frame.left - w->frame.right;
    w->clientHeight = height - w->frame.top - w->frame.bottom;
    if (w->clientWidth < 0)
        w->clientWidth = 0;
    if (w->clientHeight < 0)
        w->clientHeight = 0;
    w->deviceContext.window = w;

    // The procedure must be set by now, and the client area and device context filled in, because
    // the procedure can already use the handle during this message.
    const long created = SendToWindow(w, WM_CREATE, 0, 0);
    if (!LiveWindow(w))
        return nullptr;
    // Without a pixel format set during the creation message the native
    // window is made now, as a plain one.
    if (created == -1 || !MaterialiseWindow(w)) {
        // The procedure has already seen this handle, so the record is marked destroyed and not
        // removed; later lookups of the handle then give null.
        WindowBackEndInUse().destroyWindow(w);
        w->destroyed = true;
        DropMessagesFor(w);
        return nullptr;
    }
    return w;
}

bool ShowPlatformWindow(WindowHandle window, int showCommand)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    const bool wasVisible = w->visible;
    if (showCommand == SW_HIDE) {
        WindowBackEndInUse().hideWindow(w);
        w->visible = false;
        return wasVisible;
    }
    // Tools that keep windows hidden never map a native one; the record is
    // shown all the same.
    if (!(w->native && g_keepHidden))
        WindowBackEndInUse().showWindow(w, showCommand);
    w->visible = true;
    w->needsPaint = true;
    if (!w->shownOnce) {
        // Set before the messages go out, so that a procedure which shows the window again while
        // handling them does not cause a second round.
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
    // The mark is not cleared here. EndPlatformPaint or DefaultWindowProc clears it; a procedure
    // that reaches neither gets WM_PAINT again at the next update.
    if (w->visible && w->needsPaint)
        SendToWindow(w, WM_PAINT, 0, 0);
    return true;
}

bool RaisePlatformWindow(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    if (!g_keepHidden)
        WindowBackEndInUse().raiseWindow(w);
    return true;
}

bool DestroyPlatformWindow(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w)
        return false;
    SendToWindow(w, WM_DESTROY, 0, 0);
    // If the procedure destroyed the window itself during WM_DESTROY, the inner call has done the
    // rest, and the native window must not be destroyed twice.
    if (!LiveWindow(w))
        return true;
    WindowBackEndInUse().destroyWindow(w);
    w->destroyed = true;
    w->visible = false;
    // Messages still queued for the window would only be dropped at dispatch, so they are taken
    // out now.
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

bool GetPlatformWindowRect(WindowHandle window, Rect* rect)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w || !rect)
        return false;
    RefreshGeometry(w);
    // Undoes the sum made at creation: the frame is added back around the client area, after the
    // back end has refreshed it.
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
    const Rect frame = FrameOf(style);
    // A client rectangle of 0, 0, 800, 600 with a frame of 4, 24, 4, 4 becomes -4, -24, 804, 604.
    // Creating a window with that outer size, 808 by 628, gives the 800 by 600 client area back
    // while the frame stays the same.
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

DeviceContextHandle GetPlatformDC(WindowHandle window)
{
    PlatformWindow* w = LiveWindow(window);
    return w ? &w->deviceContext : nullptr;
}

bool ReleasePlatformDC(WindowHandle window, DeviceContextHandle deviceContext)
{
    PlatformWindow* w = LiveWindow(window);
    // Nothing is released, as the context is part of the window's record; the answer only says
    // whether the two belong together.
    return w && deviceContext == &w->deviceContext;
}

WindowHandle WindowFromDC(DeviceContextHandle deviceContext) { return LiveWindowFromDC(deviceContext); }

WindowHandle GetPlatformActiveWindow() { return WindowBackEndInUse().activeWindow(); }

namespace {
bool (*g_loopTurn)() = nullptr;
bool g_inLoopTurn = false;
}  // namespace

void SetWindowSystemLoopTurn(bool (*turn)()) { g_loopTurn = turn; }

bool HasWindowSystemLoopTurn() { return g_loopTurn != nullptr; }

bool RunWindowSystemLoopTurn()
{
    // A turn that ends up here again is not run inside itself; the answer true tells the inner
    // caller to carry on.
    if (g_inLoopTurn)
        return true;
    if (!g_loopTurn)
        return false;
    g_inLoopTurn = true;
    const bool goOn = g_loopTurn();
    g_inLoopTurn = false;
    return goOn;
}
