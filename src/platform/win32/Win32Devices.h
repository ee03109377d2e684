#pragma once
// The cursor, the display modes, joystick 1 (winmm) and message boxes of Windows.

#include <cstdint>

#include "platform/PlatformWindow.h"
#include "platform/WindowBackEnd.h"

bool HasWin32Cursor();
Point Win32CursorPosition();
bool PlaceWin32Cursor(int x, int y);
void ShowWin32Cursor(bool shown);
void ClipWin32CursorIn(PlatformWindow* window, const Rect* screenRect);

int Win32DisplayModeCount();
bool Win32DisplayModeAt(int index, DisplayModeInfo* mode);
// The depth the display offers the size at for the bits asked: those bits
// when it has them, else the other of 24 and 32, which both mean 8 bits a
// channel and pass the shared check of a mode as one; the bits asked when
// it has neither. Windows changes to a depth it lists only.
int Win32OfferedBits(int width, int height, int bits);

bool Win32JoystickPresent();
bool DescribeWin32Joystick(char* name, int nameBytes, uint32_t* buttons, uint32_t* axes);
bool ReadWin32Joystick(uint32_t axes[6], uint32_t* buttons);

bool ShowWin32MessageBox(MessageIcon icon, const char* caption, const char* text);
