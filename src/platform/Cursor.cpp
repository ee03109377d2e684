/*
 * Drives the mouse cursor through SDL when real windows are in use and video has started, and
 * otherwise keeps a pretend position in memory. The display count, the clip flag and the two
 * counters are kept in both cases, so callers and tests read the same bookkeeping either way.
 */
#include "platform/Cursor.h"

#include <SDL.h>

#include "platform/PlatformWindow.h"
#include "platform/Window.h"

namespace {
Point g_standInCursor{0, 0};
int g_displayCount = 0;
bool g_clipped = false;
int g_setCount = 0;
int g_unclipCount = 0;

bool RealCursor() { return !IsUsingWindowStandIn() && IsVideoStarted(); }

void Unclip(PlatformWindow* w, void*)
{
    if (w->native) {
        SDL_SetWindowMouseRect(w->native, nullptr);
        SDL_SetWindowGrab(w->native, SDL_FALSE);
    }
}

void ClipTo(PlatformWindow* w, void* data)
{
    const Rect& r = *static_cast<const Rect*>(data);
    if (!w->native || !w->visible)
        return;
    // The window system confines the cursor per window, in client coordinates.
    SDL_Rect area{r.left - w->clientX, r.top - w->clientY, r.right - r.left, r.bottom - r.top};
    SDL_SetWindowMouseRect(w->native, &area);
}
}  // namespace

bool GetPlatformCursorPos(Point* position)
{
    if (!position)
        return false;
    if (RealCursor()) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        *position = Point{x, y};
        return true;
    }
    *position = g_standInCursor;
    return true;
}

bool SetPlatformCursorPos(int x, int y)
{
    // Counted before the attempt, so a warp that SDL refuses is included.
    ++g_setCount;
    if (RealCursor())
        return SDL_WarpMouseGlobal(x, y) == 0;
    g_standInCursor = Point{x, y};
    return true;
}

int ShowPlatformCursor(bool show)
{
    // Calls must balance: two hides bring the count to -2, and the cursor reappears only after two
    // shows.
    g_displayCount += show ? 1 : -1;
    if (RealCursor())
        SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_displayCount;
}

bool ClipPlatformCursor(const Rect* rect)
{
    if (!rect) {
        ++g_unclipCount;
        g_clipped = false;
        if (RealCursor())
            VisitLiveWindows(Unclip, nullptr);
        return true;
    }
    g_clipped = true;
    if (RealCursor()) {
        Rect r = *rect;
        VisitLiveWindows(ClipTo, &r);
    }
    return true;
}

bool IsPlatformCursorClipped() { return g_clipped; }
int PlatformCursorSetCount() { return g_setCount; }
int PlatformCursorUnclipCount() { return g_unclipCount; }

void ResetCursorState()
{
    g_standInCursor = Point{0, 0};
    g_displayCount = 0;
    g_clipped = false;
    g_setCount = 0;
    g_unclipCount = 0;
}
