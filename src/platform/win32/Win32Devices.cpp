/*
 * Drives the cursor, the display mode count, joystick 1 and message boxes through user32 and
 * winmm. Joystick positions pass from the driver's own ranges through Scaled to 0..65535, and
 * message texts pass through Wide to UTF-16. The one state kept here is whether the cursor was
 * last asked to be shown; the mode list lives with the display mode code.
 */
#include "platform/win32/Win32Devices.h"

#include "platform/win32/Win32DisplayModes.h"
#include "platform/win32/Win32Window.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
bool g_cursorShown = true;

uint32_t Scaled(DWORD value, UINT low, UINT high)
{
    // A range without width cannot be divided by, so such an axis rests at the middle.
    if (high <= low)
        return 32768;
    const DWORD clamped = std::min<DWORD>(std::max<DWORD>(value, low), high);
    // The product needs 64 bits, as a wide range times 65535 overflows 32. With low 100 and high
    // 300, a value of 150 gives 50 * 65535 / 200 = 16383.
    return static_cast<uint32_t>((static_cast<uint64_t>(clamped - low) * 65535u) / (high - low));
}

std::wstring Wide(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], length);
    // The length -1 made Windows count the terminator too, so "ab" measured 3 and is cut back to 2
    // here.
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}
}  // namespace

bool HasWin32Cursor() { return AreWin32WindowsStarted(); }

Point Win32CursorPosition()
{
    POINT p{0, 0};
    GetCursorPos(&p);
    return Point{p.x, p.y};
}

bool PlaceWin32Cursor(int x, int y) { return SetCursorPos(x, y) != 0; }

void ShowWin32Cursor(bool shown)
{
    // ShowCursor counts; the table's callers say shown or not, as SDL's does.
    if (shown == g_cursorShown)
        return;
    g_cursorShown = shown;
    if (shown) {
        // ShowCursor returns the new count, and the cursor is visible from 0 up, so both loops
        // step until the sign is right: hiding from 0 takes one call, to -1.
        while (ShowCursor(TRUE) < 0) {}
    } else {
        while (ShowCursor(FALSE) >= 0) {}
    }
}

void ClipWin32CursorIn(PlatformWindow* w, const Rect* screenRect)
{
    // No rectangle frees the cursor, whatever state the window is in; confining it needs a visible
    // native window.
    if (!screenRect) {
        ClipCursor(nullptr);
        return;
    }
    if (!w->native || !w->visible)
        return;
    const RECT area{screenRect->left, screenRect->top, screenRect->right, screenRect->bottom};
    ClipCursor(&area);
}

int Win32DisplayModeCount()
{
    if (!StartWin32Windows())
        return 0;
    // Reads the list afresh, so indexes below this count fit the list Win32DisplayModeAt then
    // uses.
    return Win32ReadDisplayModes();
}

bool Win32JoystickPresent()
{
    // This counts what the driver supports, not what is plugged in, so a successful position read
    // decides.
    if (joyGetNumDevs() == 0)
        return false;
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    return joyGetPosEx(JOYSTICKID1, &info) == JOYERR_NOERROR;
}

bool DescribeWin32Joystick(char* name, int nameBytes, uint32_t* buttons, uint32_t* axes)
{
    JOYCAPSA caps{};
    if (!Win32JoystickPresent() || joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps) != JOYERR_NOERROR)
        return false;
    std::strncpy(name, caps.szPname, static_cast<size_t>(nameBytes - 1));
    *buttons = std::min<uint32_t>(caps.wNumButtons, 32);
    *axes = caps.wNumAxes;
    return true;
}

bool ReadWin32Joystick(uint32_t axes[6], uint32_t* buttons)
{
    JOYCAPSA caps{};
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps) != JOYERR_NOERROR ||
        joyGetPosEx(JOYSTICKID1, &info) != JOYERR_NOERROR)
        return false;
    // The three arrays share one axis order, X Y Z R U V; keep them in step.
    const DWORD values[6] = {info.dwXpos, info.dwYpos, info.dwZpos, info.dwRpos, info.dwUpos, info.dwVpos};
    const UINT lows[6] = {caps.wXmin, caps.wYmin, caps.wZmin, caps.wRmin, caps.wUmin, caps.wVmin};
    const UINT highs[6] = {caps.wXmax, caps.wYmax, caps.wZmax, caps.wRmax, caps.wUmax, caps.wVmax};
    // Entries past the device's axis count keep what the caller had in them.
    for (UINT axis = 0; axis < 6 && axis < caps.wNumAxes; ++axis)
        axes[axis] = Scaled(values[axis], lows[axis], highs[axis]);
    *buttons = static_cast<uint32_t>(info.dwButtons);
    return true;
}

bool ShowWin32MessageBox(MessageIcon icon, const char* caption, const char* text)
{
    UINT flags = MB_OK | MB_SETFOREGROUND;
    switch (icon) {
    case MessageIcon::Stop: flags |= MB_ICONSTOP; break;
    case MessageIcon::Exclamation: flags |= MB_ICONEXCLAMATION; break;
    case MessageIcon::Information: flags |= MB_ICONINFORMATION; break;
    case MessageIcon::None: break;
    }
    // The texts come as UTF-8 (from Windows-1250), so the box shows the
    // Czech letters whatever the system's ANSI code page.
    return MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), flags) != 0;
}
