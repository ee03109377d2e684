#pragma once
// A modal message box through SDL2, with no owner window and an OK button.

#include "platform/MessageIcon.h"

// Texts are UTF-8. False when no box could be shown (no display).
bool ShowSdlMessageBox(MessageIcon icon, const char* caption, const char* text);
