/*
 * Declares the calls that take a window from chosen visual to swapped buffers.
 */
#pragma once
// WGL contexts on the windows' own device contexts.

#include "platform/PlatformWindow.h"
#include "platform/WindowBackEnd.h"

bool ChooseWin32GLVisual(const GLVisual& visual);
// Success may leave native null, when the window has no native one; a new context still needs
// MakeWin32GLCurrent.
bool CreateWin32GLContext(PlatformWindow* window, const PlatformRenderingContext* current, void** native);
bool MakeWin32GLCurrent(PlatformWindow* window, const PlatformRenderingContext* context);
void ReleaseWin32GLCurrent(const PlatformRenderingContext* context);
void DeleteWin32GLContext(PlatformRenderingContext* context);
void SwapWin32GLBuffers(PlatformWindow* window);
void* Win32GLProcedureAddress(const char* name);
