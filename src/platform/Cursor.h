#pragma once
// The mouse cursor, in screen pixels with y growing downwards.

#include "platform/WindowTypes.h"

bool GetPlatformCursorPos(Point* position);
bool SetPlatformCursorPos(int x, int y);
// Counts like the Windows display counter: the cursor shows while the count is
// at least 0. Returns the new count.
int ShowPlatformCursor(bool show);
// Keeps the cursor inside the screen rectangle; null releases it.
bool ClipPlatformCursor(const Rect* rect);
bool IsPlatformCursorClipped();

// Tests: how often the cursor was placed, and how often clipping was removed,
// since the window system was last released.
int PlatformCursorSetCount();
int PlatformCursorUnclipCount();
