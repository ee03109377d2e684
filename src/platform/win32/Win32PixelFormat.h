#pragma once
// The pixel format a window is made with: Windows sets it once, on the
// window's own device context, before a GL context can be made on it, so
// the visual chosen for GL is kept here for the windows made after it.

#include "platform/win32/Win32.h"

#include "platform/WindowBackEnd.h"

// The visual the next windows are made for.
void SetWin32Visual(const GLVisual& visual);

// Gives the native window the pixel format of that visual.
bool SetWin32PixelFormat(HWND native);
