/*
 * Keeps a single record of the full-screen mode in force for the process. A change checks the size
 * and depth against the back end's mode list and stores them without touching a window;
 * PendingFullScreenMode hands the stored mode on. Restoring has the back end take the live windows
 * out of full screen, then drops the record.
 */
#include "platform/DisplayMode.h"

#include "platform/DisplayMode_internal.h"
#include "platform/PlatformWindow.h"
#include "platform/WindowBackEndInUse.h"

namespace {
bool g_changed = false;
DisplayModeInfo g_pending{0, 0, 0};

// 24 and 32 bits both mean 8 bits per channel; displays report either.
int ChannelDepth(int bits) { return bits == 32 ? 24 : bits; }

bool DisplayOffers(int width, int height, int bits)
{
    const WindowBackEnd& backEnd = WindowBackEndInUse();
    const int count = backEnd.displayModeCount();
    for (int i = 0; i < count; ++i) {
        DisplayModeInfo m;
        if (!backEnd.displayModeAt(i, &m))
            continue;
        // A deeper mode also satisfies the request: asking for 16 bits accepts a listed 24, and
        // asking for 32 accepts 24 because both compare as 24.
        if (m.width == width && m.height == height && ChannelDepth(m.bitsPerPixel) >= ChannelDepth(bits))
            return true;
    }
    return false;
}

void LeaveFullScreen(PlatformWindow* w, void*) { WindowBackEndInUse().leaveFullScreen(w); }
}  // namespace

bool ChangePlatformDisplayMode(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || !DisplayOffers(width, height, bitsPerPixel))
        return false;
    g_pending = DisplayModeInfo{width, height, bitsPerPixel};
    g_changed = true;
    return true;
}

void RestorePlatformDisplayMode()
{
    if (g_changed)
        VisitLiveWindows(LeaveFullScreen, nullptr);
    g_changed = false;
}

bool IsPlatformDisplayModeChanged() { return g_changed; }

bool PendingFullScreenMode(DisplayModeInfo* mode)
{
    if (!g_changed)
        return false;
    *mode = g_pending;
    return true;
}

void ResetDisplayModes() { g_changed = false; }
