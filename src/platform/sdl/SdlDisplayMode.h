#pragma once
// The display's modes as SDL lists them, and leaving full screen.

#include "platform/WindowBackEnd.h"

int SdlDisplayModeCount();
bool SdlDisplayModeAt(int index, DisplayModeInfo* mode);
void LeaveSdlFullScreen(PlatformWindow* window);
