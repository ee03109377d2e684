/*
 * Makes, selects, swaps and deletes WGL contexts on the device contexts of native windows. The
 * visual must be chosen before the window is made, because the window takes its pixel format from
 * it at creation. A record without a native window or context is passed over, and creating or
 * selecting then still counts as success.
 */
#include "platform/win32/Win32GLContext.h"

#include "platform/win32/Win32PixelFormat.h"
#include "platform/win32/Win32Window.h"

namespace {
// The window class has CS_OWNDC, so GetDC returns the same context every time and needs no
// ReleaseDC.
HDC DeviceOf(const PlatformWindow* w) { return w && w->native ? GetDC(NativeWindow(w)) : nullptr; }
}  // namespace

bool ChooseWin32GLVisual(const GLVisual& visual)
{
    if (!StartWin32Windows())
        return false;
    SetWin32Visual(visual);
    return true;
}

bool CreateWin32GLContext(PlatformWindow* w, const PlatformRenderingContext*, void** native)
{
    *native = nullptr;
    if (!w->native)
        return true;
    // Unlike SDL's, a new WGL context is not made current: what was current stays.
    *native = wglCreateContext(DeviceOf(w));
    return *native != nullptr;
}

bool MakeWin32GLCurrent(PlatformWindow* w, const PlatformRenderingContext* context)
{
    // Without a native context this succeeds and leaves the current one in place.
    return !context->native || wglMakeCurrent(DeviceOf(w), static_cast<HGLRC>(context->native));
}

void ReleaseWin32GLCurrent(const PlatformRenderingContext* context)
{
    // Lets go only if this context is the thread's current one, so another stays in use.
    if (context->native && wglGetCurrentContext() == static_cast<HGLRC>(context->native))
        wglMakeCurrent(nullptr, nullptr);
}

void DeleteWin32GLContext(PlatformRenderingContext* context)
{
    if (!context->native)
        return;
    if (wglGetCurrentContext() == static_cast<HGLRC>(context->native))
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(context->native));
}

void SwapWin32GLBuffers(PlatformWindow* w)
{
    if (w->native)
        SwapBuffers(DeviceOf(w));
}

void* Win32GLProcedureAddress(const char* name)
{
    if (!AreWin32WindowsStarted())
        return nullptr;
    // WGL answers for the current context, so make one current first.
    PROC procedure = wglGetProcAddress(name);
    // WGL hands out extensions only (and some drivers these markers for
    // none); GL 1.1's own functions are exports of opengl32.dll.
    const intptr_t value = reinterpret_cast<intptr_t>(procedure);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        HMODULE library = GetModuleHandleA("opengl32.dll");
        procedure = library ? GetProcAddress(library, name) : nullptr;
    }
    return reinterpret_cast<void*>(procedure);
}
