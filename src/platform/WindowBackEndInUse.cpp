/*
 * Picks the table through which the window side reaches its back end: one pointer holds the
 * choice, and each call looks it up afresh, so a switch takes effect from the next call on.
 */
#include "platform/WindowBackEndInUse.h"

#include "platform/Window.h"
#include "platform/standin/StandInWindowBackEnd.h"
#ifdef _WIN32
#include "platform/win32/Win32WindowBackEnd.h"
#else
#include "platform/sdl/SdlWindowBackEnd.h"
#endif

namespace {
const WindowBackEnd* g_inUse = nullptr;  // null: the window system

// The build has the window system of its own system only.
const WindowBackEnd& WindowSystemBackEnd()
{
#ifdef _WIN32
    return Win32WindowBackEnd();
#else
    return SdlWindowBackEnd();
#endif
}
}  // namespace

const WindowBackEnd& WindowBackEndInUse() { return g_inUse ? *g_inUse : WindowSystemBackEnd(); }

bool StartWindowBackEnd() { return WindowBackEndInUse().start(); }

void ReleaseEveryWindowBackEnd()
{
    // Releasing both tables leaves g_inUse alone, so the choice outlives a release.
    WindowSystemBackEnd().release();
    StandInWindowBackEnd().release();
}

void UseWindowStandIn(bool standIn) { g_inUse = standIn ? &StandInWindowBackEnd() : &WindowSystemBackEnd(); }

bool IsUsingWindowStandIn() { return &WindowBackEndInUse() == &StandInWindowBackEnd(); }
