#pragma once
// Inside the platform layer only: the mode that windows made next cover, and
// the display mode's side of ReleaseWindowSystem.

#include "platform/WindowBackEnd.h"

// The full-screen mode waiting for popup windows; false when none.
bool PendingFullScreenMode(DisplayModeInfo* mode);
// Forgets a changed mode without touching a window.
void ResetDisplayModes();
