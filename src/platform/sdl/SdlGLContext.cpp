/*
 * Manages OpenGL for SDL windows. SDL reads the attributes when it creates a window, so
 * ChooseSdlGLVisual has to run before MakeSdlWindow. Creating a context, making it current,
 * releasing it and deleting it are separate steps. A record without an SDL window gets a null
 * native context, which the later steps accept: making it current succeeds, and releasing or
 * deleting it does nothing.
 */
#include "platform/sdl/SdlGLContext.h"

#include "platform/PlatformWindow.h"
#include "platform/sdl/SdlVideo.h"

bool ChooseSdlGLVisual(const GLVisual& visual)
{
    if (!StartSdlVideo())
        return false;
    // Clears what an earlier choice left behind, so only the values below and SDL's defaults
    // count.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, visual.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, visual.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, visual.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, visual.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, visual.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, visual.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, visual.doubleBuffered ? 1 : 0);
    return true;
}

bool CreateSdlGLContext(PlatformWindow* w, const PlatformRenderingContext* current, void** native)
{
    *native = nullptr;
    if (!w->native)
        return true;
    *native = SDL_GL_CreateContext(NativeWindow(w));
    if (!*native)
        return false;
    // Creating makes it current here; making it current is the caller's step.
    if (current && current->native)
        SDL_GL_MakeCurrent(NativeWindow(current->window), current->native);
    else
        SDL_GL_MakeCurrent(NativeWindow(w), nullptr);
    return true;
}

bool MakeSdlGLCurrent(PlatformWindow* w, const PlatformRenderingContext* context)
{
    return !context->native || SDL_GL_MakeCurrent(NativeWindow(w), context->native) == 0;
}

void ReleaseSdlGLCurrent(const PlatformRenderingContext* context)
{
    // A null context makes SDL unbind whatever is current on the calling thread.
    if (context->native)
        SDL_GL_MakeCurrent(NativeWindow(context->window), nullptr);
}

void DeleteSdlGLContext(PlatformRenderingContext* context)
{
    if (context->native)
        SDL_GL_DeleteContext(context->native);
}

void SwapSdlGLBuffers(PlatformWindow* w)
{
    if (w->native)
        SDL_GL_SwapWindow(NativeWindow(w));
}

void* SdlGLProcedureAddress(const char* name)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return SDL_GL_GetProcAddress(name);
}
