#pragma once
// The window system's back-end table: SDL2 video, GL and joystick.

#include "platform/WindowBackEnd.h"

const WindowBackEnd& SdlWindowBackEnd();
