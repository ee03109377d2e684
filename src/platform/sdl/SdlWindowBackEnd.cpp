/*
 * Gathers the SDL functions into one WindowBackEnd table, so callers reach windows, events,
 * cursor, display modes, GL, joystick and message boxes through its pointers. The table is built
 * on the first call of SdlWindowBackEnd and stays constant until the process ends, so the
 * reference can be kept. Building it starts nothing in SDL; that happens when an entry that needs
 * video or the joystick is called.
 */
#include "platform/sdl/SdlWindowBackEnd.h"

#include "platform/sdl/SdlCursor.h"
#include "platform/sdl/SdlDisplayMode.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlGLContext.h"
#include "platform/sdl/SdlJoystick.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SdlWindow.h"

namespace {
void Release()
{
    // This destroys the SDL windows but not their records, whose native pointers become null.
    DestroySdlWindows();
    ReleaseSdlJoystick();
    // The video side stays up for the next run: quitting it would unload the
    // GL driver, and leak checks at the process end could then no longer tell
    // the driver's own allocations from ours.
}

WindowBackEnd MakeTable()
{
    // Value-initialised, so an entry that is not assigned below stays null; a pointer added to
    // WindowBackEnd needs its own line here.
    WindowBackEnd t{};
    t.start = StartSdlVideo;
    t.started = IsSdlVideoStarted;
    t.release = Release;

    t.makeWindow = MakeSdlWindow;
    t.destroyWindow = DestroySdlWindow;
    t.readGeometry = ReadSdlWindowGeometry;
    t.showWindow = ShowSdlWindow;
    t.hideWindow = HideSdlWindow;
    t.raiseWindow = RaiseSdlWindow;
    t.activeWindow = SdlActiveWindow;

    t.pumpEvents = PumpSdlEvents;
    t.waitForEvent = WaitForSdlEvent;

    t.hasCursor = HasSdlCursor;
    t.cursorPosition = SdlCursorPosition;
    t.placeCursor = PlaceSdlCursor;
    t.showCursor = ShowSdlCursor;
    t.clipCursorIn = ClipSdlCursorIn;

    t.displayModeCount = SdlDisplayModeCount;
    t.displayModeAt = SdlDisplayModeAt;
    t.leaveFullScreen = LeaveSdlFullScreen;

    t.chooseGLVisual = ChooseSdlGLVisual;
    t.createGLContext = CreateSdlGLContext;
    t.makeGLCurrent = MakeSdlGLCurrent;
    t.releaseGLCurrent = ReleaseSdlGLCurrent;
    t.deleteGLContext = DeleteSdlGLContext;
    t.swapGLBuffers = SwapSdlGLBuffers;
    t.glProcedureAddress = SdlGLProcedureAddress;

    t.joystickPresent = SdlJoystickPresent;
    t.describeJoystick = DescribeSdlJoystick;
    t.readJoystick = ReadSdlJoystick;

    t.showMessageBox = ShowSdlMessageBox;
    return t;
}
}  // namespace

const WindowBackEnd& SdlWindowBackEnd()
{
    static const WindowBackEnd table = MakeTable();
    return table;
}
