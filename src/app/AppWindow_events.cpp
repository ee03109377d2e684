// The window procedure: it only records what it hears in the AppWindow; the
// frame loop reads it in the same turn.
#include "base/AppWindow.h"

#include "app/Application.h"
#include "app/Globals.h"
#include "platform/Cursor.h"
#include "platform/GLContext.h"
#include "platform/Window.h"

namespace {
// The cursor is returned to the middle of the window without its frame:
// borders and title bar as a window frame usually has them.
constexpr int kInsetLeft = 10;
constexpr int kInsetTop = 25;
constexpr int kInsetRight = 10;
constexpr int kInsetBottom = 10;
}  // namespace

long AppWindow::OnCreate(WindowHandle createdWindow)
{
    deviceContext = GetPlatformDC(createdWindow);
    window = createdWindow;
    CreateGLContext(deviceContext, windowRect.right, windowRect.bottom, nearDistance, farDistance);
    ShowPlatformCursor(false);
    return 1;
}

long AppWindow::OnMove()
{
    Rect r{0, 0, 0, 0};
    GetPlatformWindowRect(window, &r);
    r.left += kInsetLeft;
    r.top += kInsetTop;
    r.right -= kInsetRight;
    r.bottom -= kInsetBottom;
    mouseCentreX = (r.left + r.right) / 2;
    mouseCentreY = (r.top + r.bottom) / 2;
    return 1;
}

long AppWindow::OnSize()
{
    Resize(nearDistance, farDistance);
    return 1;
}

long AppWindow::OnPaint()
{
    BeginPlatformPaint(window);
    EndPlatformPaint(window);
    return 1;
}

long AppWindow::OnClose()
{
    if (renderingContext)
        DeleteRenderingContext(renderingContext);
    if (deviceContext)
        ReleasePlatformDC(window, deviceContext);
    renderingContext = nullptr;
    deviceContext = nullptr;
    // Last: the shut-down that WM_DESTROY runs releases this object.
    DestroyPlatformWindow(window);
    return 1;
}

long AppWindow::OnKey(uintptr_t wordParam, bool down)
{
    keyStates[wordParam & 0xFF] = down ? 1 : 0;
    return 1;
}

long AppWindow::OnButton(int button, bool down)
{
    mouseButtons[button] = down;
    return 1;
}

long WindowProc(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    AppWindow* app = gAppWindow;
    // After shut-down the AppWindow is gone; what still arrives before the
    // quit message gets the default handling.
    if (!app)
        return DefaultWindowProc(window, message, wordParam, longParam);

    switch (message) {
    case WM_CREATE: return app->OnCreate(window);
    case WM_DESTROY: ShutDown(); return 1;
    case WM_MOVE: return app->OnMove();
    case WM_SIZE: return app->OnSize();
    case WM_ACTIVATE: return 1;
    case WM_PAINT: return app->OnPaint();
    case WM_CLOSE: return app->OnClose();
    case WM_KEYDOWN: return app->OnKey(wordParam, true);
    case WM_KEYUP: return app->OnKey(wordParam, false);
    case WM_LBUTTONDOWN: return app->OnButton(AppWindow::kButtonLeft, true);
    case WM_LBUTTONUP: return app->OnButton(AppWindow::kButtonLeft, false);
    case WM_MBUTTONDOWN: return app->OnButton(AppWindow::kButtonMiddle, true);
    case WM_MBUTTONUP: return app->OnButton(AppWindow::kButtonMiddle, false);
    case WM_RBUTTONDOWN: return app->OnButton(AppWindow::kButtonRight, true);
    case WM_RBUTTONUP: return app->OnButton(AppWindow::kButtonRight, false);
    default: return DefaultWindowProc(window, message, wordParam, longParam);
    }
}
