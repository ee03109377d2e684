#pragma once
// Inside the platform layer only: the records behind the window handles and
// the hooks its parts share. Nothing outside src/platform includes this.

#include <string>

#include "platform/WindowTypes.h"

struct SDL_Window;

struct PlatformDeviceContext {
    PlatformWindow* window;
};

struct PlatformRenderingContext {
    PlatformWindow* window;
    void* native;  // SDL_GLContext; null in the stand-in
};

struct PlatformWindow {
    std::string className;
    std::string title;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    // Client area on screen, and the frame around it (left, top, right, bottom).
    int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
    Rect frame{0, 0, 0, 0};
    bool visible = false;
    bool shownOnce = false;
    bool minimised = false;
    bool needsPaint = false;
    bool destroyed = false;
    int pixelFormat = 0;
    PixelFormatDescriptor pixelFormatRequest{};
    PlatformDeviceContext deviceContext{};
    SDL_Window* native = nullptr;
    uint32_t nativeId = 0;
};

// Live window for a handle, null for none or a destroyed one.
PlatformWindow* LiveWindow(WindowHandle window);
PlatformWindow* LiveWindowFromDC(DeviceContextHandle deviceContext);
PlatformWindow* WindowFromNativeId(uint32_t nativeId);
// Every live window, for the parts that must visit all of them.
void VisitLiveWindows(void (*visit)(PlatformWindow*, void*), void* data);

// Starts the video side of the window system; false without a display.
bool EnsureVideo();
bool IsVideoStarted();
// Makes the native window of a record, with a GL visual when a pixel format is set.
bool MaterialiseWindow(PlatformWindow* window);
// Reads position and size back from the native window into the record.
void RefreshGeometry(PlatformWindow* window);

// The window's procedure, or the default one.
long SendToWindow(PlatformWindow* window, uint32_t message, uintptr_t wordParam,
                  intptr_t longParam);
void QueueInputMessage(const WindowMessage& message);
void DropMessagesFor(WindowHandle window);

// The full-screen mode waiting for popup windows; false when none.
bool PendingFullScreenMode(int* width, int* height);

void ReleaseRenderingContexts();
void ResetCursorState();
void ReleaseJoystick();
void ResetDisplayModes();

inline intptr_t PackPoint(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                                 ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}
