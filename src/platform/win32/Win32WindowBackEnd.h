#pragma once
// The window system's back-end table on Windows: Win32 windows, WGL, winmm's
// joystick and the system's message boxes.

#include "platform/WindowBackEnd.h"

const WindowBackEnd& Win32WindowBackEnd();
