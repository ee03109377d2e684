#pragma once
// OpenGL through SDL2: the visual of the windows made next, and the contexts.

#include "platform/WindowBackEnd.h"

bool ChooseSdlGLVisual(const GLVisual& visual);
bool CreateSdlGLContext(PlatformWindow* window, const PlatformRenderingContext* current, void** native);
bool MakeSdlGLCurrent(PlatformWindow* window, const PlatformRenderingContext* context);
void ReleaseSdlGLCurrent(const PlatformRenderingContext* context);
void DeleteSdlGLContext(PlatformRenderingContext* context);
void SwapSdlGLBuffers(PlatformWindow* window);
// Null until SDL video is up, by whoever started it.
void* SdlGLProcedureAddress(const char* name);
