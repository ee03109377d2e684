#pragma once
// Inside the platform layer only: the records behind the window handles and
// the list that owns them. Every back end and every part of the window side
// works on these records; nothing outside src/platform includes this.

#include <string>

#include "platform/WindowTypes.h"

struct PlatformDeviceContext {
    PlatformWindow* window;
};

struct PlatformRenderingContext {
    PlatformWindow* window;
    void* native;  // the back end's context; null in the stand-in
};

struct PlatformWindow {
    std::string className;
    std::string title;
    WindowProcedure procedure = nullptr;  // never null once the window is made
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
    // The back end's window and the id its events name it by; null and 0 in
    // the stand-in, and until the back end has made the window.
    void* native = nullptr;
    uint32_t nativeId = 0;
};

// A new record, owned by the list until ForgetWindowRecords.
PlatformWindow* AddWindowRecord();
// Destroyed windows keep their record until this, so a stale handle never
// meets a new window at the same address. Also forgets the measured frame.
void ForgetWindowRecords();

// Live window for a handle, null for none or a destroyed one.
PlatformWindow* LiveWindow(WindowHandle window);
PlatformWindow* LiveWindowFromDC(DeviceContextHandle deviceContext);
// The live window whose back-end window has this id.
PlatformWindow* WindowFromNativeId(uint32_t nativeId);
// Every live window, for the parts that must visit all of them.
void VisitLiveWindows(void (*visit)(PlatformWindow*, void*), void* data);

// The frame the window manager draws around an overlapped window, as last
// measured on one; empty until then.
Rect MeasuredFrame();
void SetMeasuredFrame(const Rect& frame);

// Hands the message to the window's procedure and returns its answer.
long SendToWindow(PlatformWindow* window, uint32_t message, uintptr_t wordParam, intptr_t longParam);

inline intptr_t PackPoint(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}
