#pragma once
// The mouse cursor of the window system, once SDL video is started.

#include "platform/WindowBackEnd.h"

bool HasSdlCursor();
Point SdlCursorPosition();
bool PlaceSdlCursor(int x, int y);
void ShowSdlCursor(bool shown);
void ClipSdlCursorIn(PlatformWindow* window, const Rect* screenRect);
