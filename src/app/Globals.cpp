/*
 * Defines the process-wide pointers, each null until something assigns it.
 */
#include "app/Globals.h"

FrameTimer* gFrameTimer = nullptr;
Logger* gLogger = nullptr;
AppWindow* gAppWindow = nullptr;
Scene* gScene = nullptr;
PlayerControl* gPlayerControl = nullptr;
