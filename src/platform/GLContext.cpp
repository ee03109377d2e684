/*
 * Offers two pixel formats, double and single buffered, and keeps the list of rendering contexts
 * made for windows. Setting a format also makes the native window, and a context can be created
 * only once the format is set. Context handles are plain pointers, looked up in the list before
 * they are made current or deleted, and g_current holds the one the back end last accepted. The GL
 * work itself is passed to the window back end.
 */
#include "platform/GLContext.h"

#include <algorithm>
#include <vector>

#include "platform/GLContext_internal.h"
#include "platform/PlatformWindow.h"
#include "platform/WindowBackEndInUse.h"
#include "platform/Window_internal.h"

namespace {
// Indices start at 1 because 0 means failure when choosing and "no format set" in a window.
constexpr int kDoubleBufferedFormat = 1;
constexpr int kSingleBufferedFormat = 2;
constexpr int kFormatCount = 2;

std::vector<PlatformRenderingContext*> g_contexts;
PlatformRenderingContext* g_current = nullptr;

bool IsLive(RenderingContextHandle context)
{
    return context && std::find(g_contexts.begin(), g_contexts.end(), context) != g_contexts.end();
}

// Least bits per channel for a colour depth: 16 is 5-6-5, 24 and 32 are 8-8-8.
void ChannelBits(int colourBits, int* red, int* green, int* blue)
{
    if (colourBits <= 8) {
        *red = 3;
        *green = 3;
        *blue = 2;
    } else if (colourBits <= 16) {
        *red = 5;
        *green = 6;
        *blue = 5;
    } else {
        *red = 8;
        *green = 8;
        *blue = 8;
    }
}
}  // namespace

int ChoosePlatformPixelFormat(DeviceContextHandle deviceContext, const PixelFormatDescriptor* request)
{
    if (!LiveWindowFromDC(deviceContext) || !request)
        return 0;
    const uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Both flags must be present, so the masked value is compared with the whole mask and not
    // merely tested for non-zero.
    if ((request->flags & needed) != needed || request->pixelType != PFD_TYPE_RGBA || request->colorBits > 32 ||
        request->depthBits > 32)
        return 0;
    return (request->flags & PFD_DOUBLEBUFFER) ? kDoubleBufferedFormat : kSingleBufferedFormat;
}

bool SetPlatformPixelFormat(DeviceContextHandle deviceContext, int format, const PixelFormatDescriptor* request)
{
    PlatformWindow* w = LiveWindowFromDC(deviceContext);
    if (!w || !request || format < 1 || format > kFormatCount)
        return false;
    // Setting the same format again succeeds without looking at the new request; the first request
    // stays in force.
    if (w->pixelFormat)
        return w->pixelFormat == format;
    if (w->native)
        return false;  // the visual is fixed already
    w->pixelFormat = format;
    w->pixelFormatRequest = *request;
    GLVisual visual{};
    ChannelBits(request->colorBits, &visual.redBits, &visual.greenBits, &visual.blueBits);
    visual.alphaBits = request->alphaBits;
    visual.depthBits = request->depthBits;
    visual.stencilBits = request->stencilBits;
    visual.doubleBuffered = format == kDoubleBufferedFormat;
    // The visual goes with the native window, so the window is made now.
    if (!WindowBackEndInUse().chooseGLVisual(visual) || !MaterialiseWindow(w)) {
        // Clearing the index makes the window count as having no format, so CreateRenderingContext
        // and SwapDeviceBuffers refuse it.
        w->pixelFormat = 0;
        return false;
    }
    return true;
}

int DescribePlatformPixelFormat(DeviceContextHandle deviceContext, int format, unsigned descriptorBytes,
                                PixelFormatDescriptor* description)
{
    PlatformWindow* w = LiveWindowFromDC(deviceContext);
    if (!w || format < 1 || format > kFormatCount)
        return 0;
    // With no description, or a buffer too small for the record, nothing is written and the format
    // count is still returned.
    if (description && descriptorBytes >= sizeof(PixelFormatDescriptor)) {
        // The stored request supplies its colour depth and other values only for the format this
        // window has set; the fields assigned below replace whatever it asked for.
        PixelFormatDescriptor d = w->pixelFormat == format ? w->pixelFormatRequest : PixelFormatDescriptor{};
        d.size = sizeof(PixelFormatDescriptor);
        d.version = 1;
        d.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (format == kDoubleBufferedFormat ? PFD_DOUBLEBUFFER : 0);
        d.pixelType = PFD_TYPE_RGBA;
        int red, green, blue;
        ChannelBits(d.colorBits, &red, &green, &blue);
        d.redBits = static_cast<uint8_t>(red);
        d.greenBits = static_cast<uint8_t>(green);
        d.blueBits = static_cast<uint8_t>(blue);
        // Blue sits lowest, then green, then red: a 16-bit request gives shifts 0, 5 and 11, a
        // 24-bit one 0, 8 and 16.
        d.blueShift = 0;
        d.greenShift = static_cast<uint8_t>(blue);
        d.redShift = static_cast<uint8_t>(blue + green);
        *description = d;
    }
    return kFormatCount;
}

RenderingContextHandle CreateRenderingContext(DeviceContextHandle deviceContext)
{
    PlatformWindow* w = LiveWindowFromDC(deviceContext);
    if (!w || !w->pixelFormat)
        return nullptr;
    void* native = nullptr;
    if (!WindowBackEndInUse().createGLContext(w, g_current, &native))
        return nullptr;
    PlatformRenderingContext* context = new PlatformRenderingContext{w, native};
    g_contexts.push_back(context);
    return context;
}

bool MakeRenderingContextCurrent(DeviceContextHandle deviceContext, RenderingContextHandle renderingContext)
{
    if (!renderingContext) {
        // The back end is called only while the context's window is still live; the record is
        // cleared either way.
        if (g_current && LiveWindow(g_current->window))
            WindowBackEndInUse().releaseGLCurrent(g_current);
        g_current = nullptr;
        return true;
    }
    PlatformWindow* w = LiveWindowFromDC(deviceContext);
    if (!w || !IsLive(renderingContext))
        return false;
    if (!WindowBackEndInUse().makeGLCurrent(w, renderingContext))
        return false;
    // Recorded only after the back end agrees, so a failed switch leaves the previous context on
    // record.
    g_current = renderingContext;
    return true;
}

bool DeleteRenderingContext(RenderingContextHandle renderingContext)
{
    if (!IsLive(renderingContext))
        return false;
    // Done before the context is freed, since g_current would otherwise point at deleted memory.
    // The null device context is fine here: a null rendering context returns before it is looked
    // at.
    if (g_current == renderingContext)
        MakeRenderingContextCurrent(nullptr, nullptr);
    WindowBackEndInUse().deleteGLContext(renderingContext);
    g_contexts.erase(std::find(g_contexts.begin(), g_contexts.end(), renderingContext));
    delete renderingContext;
    return true;
}

bool SwapDeviceBuffers(DeviceContextHandle deviceContext)
{
    PlatformWindow* w = LiveWindowFromDC(deviceContext);
    if (!w || !w->pixelFormat)
        return false;
    WindowBackEndInUse().swapGLBuffers(w);
    return true;
}

void* GetGLProcedureAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return WindowBackEndInUse().glProcedureAddress(name);
}

void ReleaseRenderingContexts()
{
    // Each deletion removes its entry from the list, which ends the loop; taking the last one
    // means no other entries have to shift.
    while (!g_contexts.empty())
        DeleteRenderingContext(g_contexts.back());
}
