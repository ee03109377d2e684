/*
 * Gathers the Win32 functions for windows, events, cursor, display modes, WGL, joysticks and
 * message boxes into one table of function pointers and hands out a reference to it.
 */
#include "platform/win32/Win32WindowBackEnd.h"

#include "platform/win32/Win32Devices.h"
#include "platform/win32/Win32DisplayModes.h"
#include "platform/win32/Win32GLContext.h"
#include "platform/win32/Win32Window.h"

namespace {
// Windows are destroyed first. The clip rectangle and the cursor's visibility are not part of any
// window, so they are put back explicitly or they could outlast the run.
void Release()
{
    DestroyWin32Windows();
    ClipCursor(nullptr);
    ShowWin32Cursor(true);
    // The window class stays registered for the next run.
}

void LeaveFullScreen(PlatformWindow* w) { LeaveWin32FullScreen(w); }

WindowBackEnd MakeTable()
{
    // The empty braces keep an entry that is not assigned below from holding garbage.
    WindowBackEnd t{};
    t.start = StartWin32Windows;
    t.started = AreWin32WindowsStarted;
    t.release = Release;

    t.makeWindow = MakeWin32Window;
    t.destroyWindow = DestroyWin32Window;
    t.readGeometry = ReadWin32WindowGeometry;
    t.showWindow = ShowWin32Window;
    t.hideWindow = HideWin32Window;
    t.raiseWindow = RaiseWin32Window;
    t.activeWindow = Win32ActiveWindow;

    t.pumpEvents = PumpWin32Events;
    t.waitForEvent = WaitForWin32Event;

    t.hasCursor = HasWin32Cursor;
    t.cursorPosition = Win32CursorPosition;
    t.placeCursor = PlaceWin32Cursor;
    t.showCursor = ShowWin32Cursor;
    t.clipCursorIn = ClipWin32CursorIn;

    t.displayModeCount = Win32DisplayModeCount;
    t.displayModeAt = Win32DisplayModeAt;
    t.leaveFullScreen = LeaveFullScreen;

    t.chooseGLVisual = ChooseWin32GLVisual;
    t.createGLContext = CreateWin32GLContext;
    t.makeGLCurrent = MakeWin32GLCurrent;
    t.releaseGLCurrent = ReleaseWin32GLCurrent;
    t.deleteGLContext = DeleteWin32GLContext;
    t.swapGLBuffers = SwapWin32GLBuffers;
    t.glProcedureAddress = Win32GLProcedureAddress;

    t.joystickPresent = Win32JoystickPresent;
    t.describeJoystick = DescribeWin32Joystick;
    t.readJoystick = ReadWin32Joystick;

    t.showMessageBox = ShowWin32MessageBox;
    return t;
}
}  // namespace

const WindowBackEnd& Win32WindowBackEnd()
{
    // Built on the first call, and only once even if threads race; later calls return the same
    // table, which lives until the program exits.
    static const WindowBackEnd table = MakeTable();
    return table;
}
