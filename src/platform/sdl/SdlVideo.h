#pragma once
// SDL2 video, which the other SDL parts start before they need it, and the
// SDL window behind a record.

#include <SDL.h>

#include "platform/PlatformWindow.h"

inline SDL_Window* NativeWindow(const PlatformWindow* window) { return static_cast<SDL_Window*>(window->native); }

// Starts once it can; false without a display (SDL's drivers that draw
// nowhere count as none).
bool StartSdlVideo();
bool IsSdlVideoStarted();
