#include "support/GlTestContext.h"

#include <SDL.h>

namespace {

struct GlTestContextState {
    bool tried = false;
    bool ready = false;
    std::string error;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    // Never torn down: the process ends with it, and unloading the GL driver
    // at exit would only hide its allocations from leak checkers.
};

GlTestContextState& State()
{
    static GlTestContextState state;
    return state;
}

}  // namespace

bool EnsureGlTestContext() { return EnsureGlTestContext(64, 64); }

bool EnsureGlTestContext(int width, int height)
{
    GlTestContextState& state = State();
    if (state.tried)
        return state.ready;
    state.tried = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // The engine speaks fixed-function GL 1.1: ask for nothing newer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    state.window = SDL_CreateWindow("korvel test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!state.window) {
        state.error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    state.context = SDL_GL_CreateContext(state.window);
    if (!state.context || SDL_GL_MakeCurrent(state.window, state.context) != 0) {
        state.error = std::string("no GL context: ") + SDL_GetError();
        return false;
    }
    state.ready = true;
    return true;
}

const std::string& GlTestContextError() { return State().error; }

void SwapGlTestContext()
{
    if (State().window)
        SDL_GL_SwapWindow(State().window);
}

void MakeGlTestContextCurrent()
{
    if (State().context)
        SDL_GL_MakeCurrent(State().window, State().context);
}

// SDL's video start-up opens a D-Bus connection whose buffers the D-Bus
// library keeps to the end; that is not ours to free. Read by leak checking in
// sanitizer builds only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
