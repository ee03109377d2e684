/*
 * Answers display-mode queries from SDL's list for display 0 and returns a full-screen window to
 * windowed mode; counting the modes starts SDL video, while reading one relies on it already
 * running.
 */
#include "platform/sdl/SdlDisplayMode.h"

#include "platform/PlatformWindow.h"
#include "platform/sdl/SdlVideo.h"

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
