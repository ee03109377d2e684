#include "platform/Cursor.h"

#include "platform/Cursor_internal.h"
#include "platform/PlatformWindow.h"
#include "platform/WindowBackEndInUse.h"

namespace {
// Where the cursor was placed while no back end shows one (the stand-in, or
// the window system before it is started).
Point g_placed{0, 0};
int g_displayCount = 0;
bool g_clipped = false;
int g_setCount = 0;
int g_unclipCount = 0;

// data: the screen rectangle to confine the cursor to, or null to free it.
void ClipIn(PlatformWindow* w, void* data) { WindowBackEndInUse().clipCursorIn(w, static_cast<const Rect*>(data)); }
}  // namespace

bool GetPlatformCursorPos(Point* position)
{
    if (!position)
        return false;
    const WindowBackEnd& backEnd = WindowBackEndInUse();
    *position = backEnd.hasCursor() ? backEnd.cursorPosition() : g_placed;
    return true;
}

bool SetPlatformCursorPos(int x, int y)
{
    ++g_setCount;
    const WindowBackEnd& backEnd = WindowBackEndInUse();
    if (backEnd.hasCursor())
        return backEnd.placeCursor(x, y);
    g_placed = Point{x, y};
    return true;
}

int ShowPlatformCursor(bool show)
{
    g_displayCount += show ? 1 : -1;
    const WindowBackEnd& backEnd = WindowBackEndInUse();
    if (backEnd.hasCursor())
        backEnd.showCursor(g_displayCount >= 0);
    return g_displayCount;
}

bool ClipPlatformCursor(const Rect* rect)
{
    const bool hasCursor = WindowBackEndInUse().hasCursor();
    if (!rect) {
        ++g_unclipCount;
        g_clipped = false;
        if (hasCursor)
            VisitLiveWindows(ClipIn, nullptr);
        return true;
    }
    g_clipped = true;
    if (hasCursor) {
        Rect r = *rect;
        VisitLiveWindows(ClipIn, &r);
    }
    return true;
}

bool IsPlatformCursorClipped() { return g_clipped; }
int PlatformCursorSetCount() { return g_setCount; }
int PlatformCursorUnclipCount() { return g_unclipCount; }

void ResetCursorState()
{
    g_placed = Point{0, 0};
    g_displayCount = 0;
    g_clipped = false;
    g_setCount = 0;
    g_unclipCount = 0;
}
