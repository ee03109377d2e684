#pragma once
// The cursor, the count of display modes (the list is Win32DisplayModes.h),
// joystick 1 (winmm) and message boxes of Windows.

#include <cstdint>

#include "platform/PlatformWindow.h"
#include "platform/WindowBackEnd.h"

bool HasWin32Cursor();
Point Win32CursorPosition();
bool PlaceWin32Cursor(int x, int y);
void ShowWin32Cursor(bool shown);
void ClipWin32CursorIn(PlatformWindow* window, const Rect* screenRect);

int Win32DisplayModeCount();

bool Win32JoystickPresent();
bool DescribeWin32Joystick(char* name, int nameBytes, uint32_t* buttons, uint32_t* axes);
bool ReadWin32Joystick(uint32_t axes[6], uint32_t* buttons);

bool ShowWin32MessageBox(MessageIcon icon, const char* caption, const char* text);
