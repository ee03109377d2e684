/*
 * Decides whether a full-screen mode is available and remembers the one chosen, without switching
 * the display itself. ChangePlatformDisplayMode stores the request, PendingFullScreenMode hands it
 * out while the change is in force, and RestorePlatformDisplayMode takes windows out of full
 * screen and ends it.
 */
#include "platform/DisplayMode.h"

#include <SDL.h>

#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/Window.h"

namespace {
struct Mode {
    int width, height, bits;
};
std::vector<Mode> g_standInModes;
bool g_changed = false;
Mode g_pending{0, 0, 0};

// 24 and 32 bits both mean 8 bits per channel; displays report either.
int ChannelDepth(int bits) { return bits == 32 ? 24 : bits; }

bool DisplayOffers(int width, int height, int bits)
{
    if (IsUsingWindowStandIn()) {
        for (const Mode& m : g_standInModes) {
            if (m.width == width && m.height == height && ChannelDepth(m.bits) >= ChannelDepth(bits))
                return true;
        }
        return false;
    }
    if (!EnsureVideo())
        return false;
    // SDL gives a negative count on failure, so the loop is skipped and the mode counts as not
    // offered.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0)
            continue;
        if (m.w == width && m.h == height &&
            ChannelDepth(static_cast<int>(SDL_BITSPERPIXEL(m.format))) >= ChannelDepth(bits))
            return true;
    }
    return false;
}

void LeaveFullScreen(PlatformWindow* w, void*)
{
    // The desktop variety of full screen contains this bit too, so both kinds are caught.
    if (w->native && (SDL_GetWindowFlags(w->native) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(w->native, 0);
}
}  // namespace

bool ChangePlatformDisplayMode(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || !DisplayOffers(width, height, bitsPerPixel))
        return false;
    g_pending = Mode{width, height, bitsPerPixel};
    g_changed = true;
    return true;
}

void RestorePlatformDisplayMode()
{
    if (g_changed)
        VisitLiveWindows(LeaveFullScreen, nullptr);
    // The size in g_pending stays behind, but it is not handed out once this flag is down.
    g_changed = false;
}

bool IsPlatformDisplayModeChanged() { return g_changed; }

bool PendingFullScreenMode(int* width, int* height)
{
    if (!g_changed)
        return false;
    *width = g_pending.width;
    *height = g_pending.height;
    return true;
}

void StandInSetDisplayModes(const int (*modes)[3], int count)
{
    g_standInModes.clear();
    for (int i = 0; i < count; ++i)
        g_standInModes.push_back(Mode{modes[i][0], modes[i][1], modes[i][2]});
}

void ResetDisplayModes()
{
    g_changed = false;
    g_standInModes.clear();
}
