/*
 * Ties an SDL window to a PlatformWindow record through the record's native pointer and SDL id.
 * MakeSdlWindow creates it hidden from the fields already in the record, ShowSdlWindow shows it
 * later, and ReadSdlWindowGeometry copies back the place and size it really has. The functions
 * that take a record accept one without an SDL window, since records exist before it is made and
 * after it is destroyed.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/PlatformWindow.h"
#include "platform/sdl/SdlVideo.h"

namespace {
void LetGoOfNative(PlatformWindow* w, void*) { DestroySdlWindow(w); }
}  // namespace

bool MakeSdlWindow(PlatformWindow* w, const DisplayModeInfo* fullScreen)
{
    // An existing window is kept as it is: a second call succeeds without applying fullScreen or a
    // changed style.
    if (w->native)
        return true;
    if (!StartSdlVideo())
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // SDL takes the OpenGL flag at creation, so the pixel format must be in the record before this
    // call.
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
    // SDL is asked for at least 1 by 1. A record of 0 by 600 makes a window of 1 by 600 and keeps
    // its own 0 until the geometry is read back.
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
    // Cleared so that a second destroy does nothing and MakeSdlWindow can make a new window.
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
    // Borders are measured only for a visible window that is not a popup. Otherwise, or when SDL
    // cannot tell, the record's frame and the shared measured frame keep their last values.
    if (!(w->style & WS_POPUP) && w->visible && SDL_GetWindowBordersSize(native, &top, &left, &bottom, &right) == 0) {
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
    // A window being minimised must not take the keyboard; the other show commands ask for the
    // focus.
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
    if (!IsSdlVideoStarted())
        return nullptr;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus ? WindowFromNativeId(SDL_GetWindowID(focus)) : nullptr;
}
