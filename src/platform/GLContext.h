#pragma once
// Pixel format and OpenGL rendering context of a window's device context.
//
// The window system fixes a window's visual when the window is made, so the
// layer makes the native window when the pixel format is set (or, when no
// format is ever set, when the creation finishes); the caller keeps the
// Windows order of calls: choose, set, describe, create, make current.

#include "platform/WindowTypes.h"

// A format index (> 0) for the request, 0 when it cannot be met: it must ask
// for a window, OpenGL and RGBA. Colour bits are a minimum: 16 asks for at
// least 5-6-5, 24 or 32 for 8-8-8; the depth bits likewise.
int ChoosePlatformPixelFormat(DeviceContextHandle deviceContext, const PixelFormatDescriptor* request);
// Once per window; false when the window already has another format or the
// window system refuses the visual.
bool SetPlatformPixelFormat(DeviceContextHandle deviceContext, int format, const PixelFormatDescriptor* request);
// Fills what the format gives; returns the number of formats (0 on failure).
int DescribePlatformPixelFormat(DeviceContextHandle deviceContext, int format, unsigned descriptorBytes,
                                PixelFormatDescriptor* description);

// Null on failure. The stand-in hands out a context that no GL call can use.
RenderingContextHandle CreateRenderingContext(DeviceContextHandle deviceContext);
// Null arguments make no context current.
bool MakeRenderingContextCurrent(DeviceContextHandle deviceContext, RenderingContextHandle renderingContext);
bool DeleteRenderingContext(RenderingContextHandle renderingContext);
// Shows the back buffer.
bool SwapDeviceBuffers(DeviceContextHandle deviceContext);

// The address of a GL entry point beyond GL 1.1 for the current context, or
// null when the GL has none of that name or no GL is loaded (the stand-in).
// Whether the entry point may be called is the GL version's or extension
// string's to say, not the address's.
void* GetGLProcedureAddress(const char* name);
