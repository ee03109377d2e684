#include "platform/sdl/SdlVideo.h"

namespace {
bool g_videoStarted = false;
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
