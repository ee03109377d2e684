/*
 * Reads, moves, shows and confines the cursor through SDL, working in screen coordinates except
 * where SDL wants a window's own.
 */
#include "platform/sdl/SdlCursor.h"

#include "platform/PlatformWindow.h"
#include "platform/sdl/SdlVideo.h"

bool HasSdlCursor() { return IsSdlVideoStarted(); }

Point SdlCursorPosition()
{
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return Point{x, y};
}

bool PlaceSdlCursor(int x, int y) { return SDL_WarpMouseGlobal(x, y) == 0; }

void ShowSdlCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void ClipSdlCursorIn(PlatformWindow* w, const Rect* screenRect)
{
    SDL_Window* native = NativeWindow(w);
    if (!screenRect) {
        if (native) {
            SDL_SetWindowMouseRect(native, nullptr);
            SDL_SetWindowGrab(native, SDL_FALSE);
        }
        return;
    }
    if (!native || !w->visible)
        return;
    // The window system confines the cursor per window, in client coordinates.
    const Rect& r = *screenRect;
    // Right and bottom are exclusive, so plain differences give the size: edges 150 and 350 with
    // clientX 100 become x 50, width 200.
    SDL_Rect area{r.left - w->clientX, r.top - w->clientY, r.right - r.left, r.bottom - r.top};
    SDL_SetWindowMouseRect(native, &area);
}
