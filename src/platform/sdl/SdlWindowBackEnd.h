#pragma once
// The window system's back-end table: SDL2 video, GL, joystick and message boxes.

#include "platform/WindowBackEnd.h"

const WindowBackEnd& SdlWindowBackEnd();
