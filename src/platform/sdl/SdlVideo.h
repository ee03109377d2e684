#pragma once
// The window system through SDL2 video: starting it, the native window of a
// record, its events and the display's modes. The functions fill the window
// system's back-end table (SdlWindowBackEnd.h); the other SDL parts use the
// start and the native window.

#include <SDL.h>

#include "platform/PlatformWindow.h"
#include "platform/WindowBackEnd.h"

inline SDL_Window* NativeWindow(const PlatformWindow* window)
{
    return static_cast<SDL_Window*>(window->native);
}

bool StartSdlVideo();
bool IsSdlVideoStarted();

bool MakeSdlWindow(PlatformWindow* window, const DisplayModeInfo* fullScreen);
void DestroySdlWindow(PlatformWindow* window);
void ReadSdlWindowGeometry(PlatformWindow* window);
void ShowSdlWindow(PlatformWindow* window, int showCommand);
void HideSdlWindow(PlatformWindow* window);
void RaiseSdlWindow(PlatformWindow* window);
PlatformWindow* SdlActiveWindow();
// Destroys the native window of every record that still has one.
void DestroySdlWindows();

void PumpSdlEvents(void (*arrived)(const WindowMessage& message));
void WaitForSdlEvent(int timeoutMs);

int SdlDisplayModeCount();
bool SdlDisplayModeAt(int index, DisplayModeInfo* mode);
void LeaveSdlFullScreen(PlatformWindow* window);
