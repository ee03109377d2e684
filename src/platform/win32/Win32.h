#pragma once
// <windows.h> for the Win32 files of the platform, and only for them. Its
// macros share names with the constants of WindowTypes.h (WM_SIZE, SW_HIDE,
// CS_OWNDC), with the same values; the constants are declared first, so the
// macros that follow only spell the same numbers.

#include "platform/WindowTypes.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
