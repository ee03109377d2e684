#pragma once
// The SDL window behind a record: made hidden, shown, read back, destroyed.

#include "platform/WindowBackEnd.h"

bool MakeSdlWindow(PlatformWindow* window, const DisplayModeInfo* fullScreen);
void DestroySdlWindow(PlatformWindow* window);
// Destroys the SDL window of every record that still has one.
void DestroySdlWindows();
void ReadSdlWindowGeometry(PlatformWindow* window);
void ShowSdlWindow(PlatformWindow* window, int showCommand);
void HideSdlWindow(PlatformWindow* window);
void RaiseSdlWindow(PlatformWindow* window);
PlatformWindow* SdlActiveWindow();
