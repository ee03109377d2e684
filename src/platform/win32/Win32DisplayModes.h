#pragma once
// The display modes Windows lists (EnumDisplaySettingsA), read once and
// kept; below the windows, which change to one of them for full screen.

#include "platform/WindowBackEnd.h"

// Reads the list afresh; its length.
int Win32ReadDisplayModes();
bool Win32DisplayModeAt(int index, DisplayModeInfo* mode);
// The depth the display offers the size at for the bits asked: those bits
// when it has them, else the other of 24 and 32, which both mean 8 bits a
// channel and pass the shared check of a mode as one; the bits asked when
// it has neither. Windows changes to a depth it lists only.
int Win32OfferedBits(int width, int height, int bits);
