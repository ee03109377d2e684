#include "support/GlTestContext.h"

#include "platform/GLContext.h"
#include "platform/Window.h"

// The engine's own Win32 window and WGL context, made the way the program
// makes its own (choose, set, describe, create, make current), never shown.

namespace {

const char kClassName[] = "korvel test";

struct GlTestContextState {
    bool tried = false;
    bool ready = false;
    std::string error;
    WindowHandle window = nullptr;
    DeviceContextHandle deviceContext = nullptr;
    RenderingContextHandle context = nullptr;
    // Never torn down: the process ends with it.
};

GlTestContextState& State()
{
    static GlTestContextState state;
    return state;
}

// The native window is made with its pixel format, and after its creation no
// other format can be set: as in the program, the format is set while the
// window is being created.
long Procedure(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    if (message == WM_CREATE) {
        GlTestContextState& state = State();
        state.deviceContext = GetPlatformDC(window);
        PixelFormatDescriptor descriptor{};
        descriptor.size = sizeof(PixelFormatDescriptor);
        descriptor.version = 1;
        // The engine speaks fixed-function GL 1.1, which every WGL context gives.
        descriptor.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        descriptor.pixelType = PFD_TYPE_RGBA;
        descriptor.colorBits = 24;
        descriptor.depthBits = 16;
        descriptor.layerType = PFD_MAIN_PLANE;
        const int format = ChoosePlatformPixelFormat(state.deviceContext, &descriptor);
        if (format == 0 || !SetPlatformPixelFormat(state.deviceContext, format, &descriptor))
            state.error = "no pixel format";
        return 0;
    }
    return DefaultWindowProc(window, message, wordParam, longParam);
}

}  // namespace

bool EnsureGlTestContext() { return EnsureGlTestContext(64, 64); }

bool EnsureGlTestContext(int width, int height)
{
    GlTestContextState& state = State();
    if (state.tried)
        return state.ready;
    state.tried = true;

    WindowClassInfo windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.procedure = Procedure;
    windowClass.className = kClassName;
    if (!RegisterWindowClass(&windowClass)) {
        state.error = "no window class";
        return false;
    }
    state.window = CreatePlatformWindow(kClassName, kClassName, WS_POPUP, 0, 0, width, height, nullptr);
    if (!state.window) {
        state.error = "no window";
        return false;
    }
    if (!state.error.empty())
        return false;
    state.context = CreateRenderingContext(state.deviceContext);
    if (!state.context || !MakeRenderingContextCurrent(state.deviceContext, state.context)) {
        state.error = "no GL context";
        return false;
    }
    state.ready = true;
    return true;
}

const std::string& GlTestContextError() { return State().error; }

void SwapGlTestContext()
{
    if (State().deviceContext)
        SwapDeviceBuffers(State().deviceContext);
}

void MakeGlTestContextCurrent()
{
    if (State().context)
        MakeRenderingContextCurrent(State().deviceContext, State().context);
}
