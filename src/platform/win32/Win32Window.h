#pragma once
// Win32 windows: the one window class, the native window behind a record, and
// the window procedure's messages turned into the shared queue's.

#include "platform/win32/Win32.h"

#include "platform/PlatformWindow.h"
#include "platform/WindowBackEnd.h"

inline HWND NativeWindow(const PlatformWindow* window) { return static_cast<HWND>(window->native); }

// Registers the window class once; false when the system refuses it.
bool StartWin32Windows();
bool AreWin32WindowsStarted();

bool MakeWin32Window(PlatformWindow* window, const DisplayModeInfo* fullScreen);
void DestroyWin32Window(PlatformWindow* window);
void DestroyWin32Windows();
void ReadWin32WindowGeometry(PlatformWindow* window);
void ShowWin32Window(PlatformWindow* window, int showCommand);
void HideWin32Window(PlatformWindow* window);
void RaiseWin32Window(PlatformWindow* window);
PlatformWindow* Win32ActiveWindow();
// The live record whose native window this is.
PlatformWindow* WindowFromNative(HWND native);

void PumpWin32Events(void (*arrived)(const WindowMessage& message));
void WaitForWin32Event(int timeoutMs);

// The window whose display mode was changed for it, null when none was.
HWND FullScreenWin32Window();
void LeaveWin32FullScreen(PlatformWindow* window);

// The USB HID usage id of the key with this set-1 scan code (extended: the
// key sends the E0 prefix), 0 for none.
int UsbUsageFromScanCode(int scanCode, bool extended);
