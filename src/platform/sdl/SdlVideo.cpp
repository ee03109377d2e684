#include "platform/sdl/SdlVideo.h"

#include "platform/Keys.h"
#include "platform/PlatformWindow.h"

namespace {
bool g_videoStarted = false;

void Queue(void (*arrived)(const WindowMessage&), PlatformWindow* w, uint32_t message,
           uintptr_t wordParam, intptr_t longParam)
{
    arrived(WindowMessage{w, message, wordParam, longParam, 0, {0, 0}});
}

void TranslateWindowEvent(const SDL_WindowEvent& e, void (*arrived)(const WindowMessage&))
{
    PlatformWindow* w = WindowFromNativeId(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: {
        const int oldX = w->clientX, oldY = w->clientY;
        ReadSdlWindowGeometry(w);
        if (w->clientX != oldX || w->clientY != oldY)
            Queue(arrived, w, WM_MOVE, 0, PackPoint(w->clientX, w->clientY));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        const int oldWidth = w->clientWidth, oldHeight = w->clientHeight;
        const bool wasMinimised = w->minimised;
        ReadSdlWindowGeometry(w);
        if (w->clientWidth != oldWidth || w->clientHeight != oldHeight || wasMinimised) {
            const bool maximised = (SDL_GetWindowFlags(NativeWindow(w)) & SDL_WINDOW_MAXIMIZED) != 0;
            Queue(arrived, w, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                  PackPoint(w->clientWidth, w->clientHeight));
        }
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        w->minimised = true;
        Queue(arrived, w, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w->needsPaint = true;
        Queue(arrived, w, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(arrived, w, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Queue(arrived, w, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Queue(arrived, w, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void TranslateEvent(const SDL_Event& e, void (*arrived)(const WindowMessage&))
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window, arrived);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        PlatformWindow* w = WindowFromNativeId(e.key.windowID);
        if (!w)
            return;
        const bool altHeld = (e.key.keysym.mod & KMOD_ALT) != 0;
        // SDL's scan codes are the USB usage ids.
        const WindowMessage m = MakeKeyMessage(w, e.key.keysym.scancode, e.type == SDL_KEYDOWN,
                                               altHeld, e.key.repeat != 0);
        if (m.wordParam != 0)
            arrived(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        PlatformWindow* w = WindowFromNativeId(e.button.windowID);
        if (!w)
            return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        default: return;
        }
        Queue(arrived, w, message, 0, PackPoint(e.button.x, e.button.y));
        break;
    }
    default:
        // The quit event is not a close request: closing arrives per window.
        break;
    }
}

void LetGoOfNative(PlatformWindow* w, void*) { DestroySdlWindow(w); }
}  // namespace

bool StartSdlVideo()
{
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
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    g_videoStarted = true;
    return true;
}

bool IsSdlVideoStarted() { return g_videoStarted; }

bool MakeSdlWindow(PlatformWindow* w, const DisplayModeInfo* fullScreen)
{
    if (w->native)
        return true;
    if (!StartSdlVideo())
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w->pixelFormat)
        flags |= SDL_WINDOW_OPENGL;
    if (w->style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    else
        flags |= SDL_WINDOW_RESIZABLE;
    if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
        w->clientX = w->clientY = 0;
        w->clientWidth = fullScreen->width;
        w->clientHeight = fullScreen->height;
    }
    const int width = w->clientWidth > 0 ? w->clientWidth : 1;
    const int height = w->clientHeight > 0 ? w->clientHeight : 1;
    SDL_Window* native = SDL_CreateWindow(w->title.c_str(), w->clientX, w->clientY, width, height, flags);
    if (!native)
        return false;
    w->native = native;
    w->nativeId = SDL_GetWindowID(native);
    return true;
}

void DestroySdlWindow(PlatformWindow* w)
{
    if (w->native)
        SDL_DestroyWindow(NativeWindow(w));
    w->native = nullptr;
}

void DestroySdlWindows() { VisitLiveWindows(LetGoOfNative, nullptr); }

void ReadSdlWindowGeometry(PlatformWindow* w)
{
    SDL_Window* native = NativeWindow(w);
    if (!native)
        return;
    SDL_GetWindowPosition(native, &w->clientX, &w->clientY);
    SDL_GetWindowSize(native, &w->clientWidth, &w->clientHeight);
    w->minimised = (SDL_GetWindowFlags(native) & SDL_WINDOW_MINIMIZED) != 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!(w->style & WS_POPUP) && w->visible &&
        SDL_GetWindowBordersSize(native, &top, &left, &bottom, &right) == 0) {
        w->frame = Rect{left, top, right, bottom};
        SetMeasuredFrame(w->frame);
    }
}

void ShowSdlWindow(PlatformWindow* w, int showCommand)
{
    SDL_Window* native = NativeWindow(w);
    if (!native) {
        // Shown inside its creation message, before the native window is
        // made: only the state is noted.
        w->minimised = showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE;
        return;
    }
    SDL_ShowWindow(native);
    if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE)
        SDL_MinimizeWindow(native);
    else if (showCommand == SW_SHOWMAXIMIZED)
        SDL_MaximizeWindow(native);
    else if (showCommand == SW_RESTORE)
        SDL_RestoreWindow(native);
    if (showCommand != SW_SHOWMINIMIZED && showCommand != SW_MINIMIZE)
        SDL_SetWindowInputFocus(native);
}

void HideSdlWindow(PlatformWindow* w)
{
    if (w->native)
        SDL_HideWindow(NativeWindow(w));
}

void RaiseSdlWindow(PlatformWindow* w)
{
    if (w->native)
        SDL_RaiseWindow(NativeWindow(w));
}

PlatformWindow* SdlActiveWindow()
{
    if (!g_videoStarted)
        return nullptr;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus ? WindowFromNativeId(SDL_GetWindowID(focus)) : nullptr;
}

void PumpSdlEvents(void (*arrived)(const WindowMessage& message))
{
    if (!g_videoStarted)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e, arrived);
}

void WaitForSdlEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

int SdlDisplayModeCount()
{
    if (!StartSdlVideo())
        return 0;
    return SDL_GetNumDisplayModes(0);
}

bool SdlDisplayModeAt(int index, DisplayModeInfo* mode)
{
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, index, &m) != 0)
        return false;
    *mode = DisplayModeInfo{m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
    return true;
}

void LeaveSdlFullScreen(PlatformWindow* w)
{
    SDL_Window* native = NativeWindow(w);
    if (native && (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(native, 0);
}
