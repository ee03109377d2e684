/*
 * Owns the window records and turns handles, device contexts and native ids back into them. A
 * handle is the record's address, and lookups pass over records marked destroyed, which stay in
 * the list until ForgetWindowRecords.
 */
#include "platform/PlatformWindow.h"

#include <memory>
#include <vector>

namespace {
// Each record is allocated on its own, so its address holds when the vector grows.
std::vector<std::unique_ptr<PlatformWindow>> g_windows;
Rect g_measuredFrame{0, 0, 0, 0};
}  // namespace

PlatformWindow* AddWindowRecord()
{
    g_windows.push_back(std::make_unique<PlatformWindow>());
    return g_windows.back().get();
}

void ForgetWindowRecords()
{
    g_windows.clear();
    g_measuredFrame = Rect{0, 0, 0, 0};
}

PlatformWindow* LiveWindow(WindowHandle window)
{
    if (!window)
        return nullptr;
    for (const auto& w : g_windows) {
        // Only addresses are compared, so a stale handle is never read through.
        if (w.get() == window)
            return w->destroyed ? nullptr : w.get();
    }
    return nullptr;
}

PlatformWindow* LiveWindowFromDC(DeviceContextHandle deviceContext)
{
    if (!deviceContext)
        return nullptr;
    for (const auto& w : g_windows) {
        if (&w->deviceContext == deviceContext)
            return w->destroyed ? nullptr : w.get();
    }
    return nullptr;
}

PlatformWindow* WindowFromNativeId(uint32_t nativeId)
{
    for (const auto& w : g_windows) {
        if (!w->destroyed && w->native && w->nativeId == nativeId)
            return w.get();
    }
    return nullptr;
}

void VisitLiveWindows(void (*visit)(PlatformWindow*, void*), void* data)
{
    // Going by index, with the size read anew each time, lets a visit add windows without breaking
    // the loop.
    for (size_t i = 0; i < g_windows.size(); ++i) {
        if (!g_windows[i]->destroyed)
            visit(g_windows[i].get(), data);
    }
}

Rect MeasuredFrame() { return g_measuredFrame; }

void SetMeasuredFrame(const Rect& frame) { g_measuredFrame = frame; }

long SendToWindow(PlatformWindow* w, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    return w->procedure(w, message, wordParam, longParam);
}
