/*
 * Drains SDL's event queue and hands the events that have a counterpart to the callback as window
 * messages, one by one in SDL's order. Events find their PlatformWindow record by SDL window id,
 * and those whose id matches no record are dropped. Window events that change geometry, the
 * minimised state or the need to paint update the record before the callback runs, so a handler
 * sees the new state.
 */
#include "platform/sdl/SdlEvents.h"

#include "platform/Keys.h"
#include "platform/PlatformWindow.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SdlWindow.h"

namespace {
void Queue(void (*arrived)(const WindowMessage&), PlatformWindow* w, uint32_t message, uintptr_t wordParam,
           intptr_t longParam)
{
    arrived(WindowMessage{w, message, wordParam, longParam, 0, {0, 0}});
}

void TranslateWindowEvent(const SDL_WindowEvent& e, void (*arrived)(const WindowMessage&))
{
    PlatformWindow* w = WindowFromNativeId(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: {
        // The old origin is kept because the read below overwrites it; an event that leaves the
        // origin unchanged sends nothing.
        const int oldX = w->clientX, oldY = w->clientY;
        ReadSdlWindowGeometry(w);
        if (w->clientX != oldX || w->clientY != oldY)
            Queue(arrived, w, WM_MOVE, 0, PackPoint(w->clientX, w->clientY));
        break;
    }
    // One resize can raise several of these events. The first read updates the record, so the next
    // event finds the same size and sends no second WM_SIZE. Leaving the minimised state counts as
    // a change by itself: a window of 800 by 600 restored to 800 by 600 still sends SIZE_RESTORED.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        const int oldWidth = w->clientWidth, oldHeight = w->clientHeight;
        const bool wasMinimised = w->minimised;
        ReadSdlWindowGeometry(w);
        if (w->clientWidth != oldWidth || w->clientHeight != oldHeight || wasMinimised) {
            const bool maximised = (SDL_GetWindowFlags(NativeWindow(w)) & SDL_WINDOW_MAXIMIZED) != 0;
            Queue(arrived, w, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                  PackPoint(w->clientWidth, w->clientHeight));
        }
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        // The client size is not touched, so the record still holds the size from before
        // minimising.
        w->minimised = true;
        Queue(arrived, w, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w->needsPaint = true;
        Queue(arrived, w, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Queue(arrived, w, WM_ACTIVATE, WA_ACTIVE, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Queue(arrived, w, WM_ACTIVATE, WA_INACTIVE, 0); break;
    case SDL_WINDOWEVENT_CLOSE: Queue(arrived, w, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

void TranslateEvent(const SDL_Event& e, void (*arrived)(const WindowMessage&))
{
    switch (e.type) {
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window, arrived); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        PlatformWindow* w = WindowFromNativeId(e.key.windowID);
        if (!w)
            return;
        const bool altHeld = (e.key.keysym.mod & KMOD_ALT) != 0;
        // SDL's scan codes are the USB usage ids.
        const WindowMessage m =
            MakeKeyMessage(w, e.key.keysym.scancode, e.type == SDL_KEYDOWN, altHeld, e.key.repeat != 0);
        // A message whose wordParam is zero is dropped instead of delivered.
        if (m.wordParam != 0)
            arrived(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        PlatformWindow* w = WindowFromNativeId(e.button.windowID);
        if (!w)
            return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        // Other buttons, such as the side buttons, produce no message.
        default: return;
        }
        Queue(arrived, w, message, 0, PackPoint(e.button.x, e.button.y));
        break;
    }
    default:
        // The quit event is not a close request: closing arrives per window.
        break;
    }
}
}  // namespace

void PumpSdlEvents(void (*arrived)(const WindowMessage& message))
{
    if (!IsSdlVideoStarted())
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e, arrived);
}

// With a null event SDL leaves what arrived in its queue, so the next PumpSdlEvents still delivers
// it.
void WaitForSdlEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }
