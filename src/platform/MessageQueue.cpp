/*
 * Merges three sources into one stream of window messages: a deque of posted messages, a
 * pending-quit flag and a deque of translated input. Peeking or getting first drains SDL's events
 * into the input deque, then takes from the first source that has something, in that order.
 * Messages are stamped with time and cursor position on entry, except quit, which is built and
 * stamped when handed out. Dispatching is a separate step that calls the window's procedure, so
 * the caller must loop over get and dispatch.
 */
#include "platform/MessageQueue.h"

#include <SDL.h>

#include <deque>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Keys.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"

namespace {
std::deque<WindowMessage> g_posted;
std::deque<WindowMessage> g_input;
// Quit is a flag and not a queue entry, so repeated requests collapse into one message carrying
// the latest code, and dropping a window's messages leaves it alone.
bool g_quitPending = false;
int g_quitCode = 0;

// Overwrites the placeholder time and cursor that callers pass as zeros. The cursor starts at 0,0
// in case the position query leaves it untouched.
WindowMessage Stamp(WindowMessage m)
{
    m.time = ClockMilliseconds();
    Point cursor{0, 0};
    GetPlatformCursorPos(&cursor);
    m.cursor = cursor;
    return m;
}

void Queue(PlatformWindow* w, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    QueueInputMessage(WindowMessage{w, message, wordParam, longParam, 0, {0, 0}});
}

void TranslateWindowEvent(const SDL_WindowEvent& e)
{
    PlatformWindow* w = WindowFromNativeId(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: {
        const int oldX = w->clientX, oldY = w->clientY;
        RefreshGeometry(w);
        // RefreshGeometry has just overwritten the record, so the comparison needs the values
        // saved before it. An event that changes nothing queues nothing.
        if (w->clientX != oldX || w->clientY != oldY)
            Queue(w, WM_MOVE, 0, PackPoint(w->clientX, w->clientY));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        const int oldWidth = w->clientWidth, oldHeight = w->clientHeight;
        const bool wasMinimised = w->minimised;
        RefreshGeometry(w);
        // SDL can report one change as several of these events; the first updates the record and
        // the later ones then find no difference. Coming back from minimised is reported even at
        // the old size, because the window was last told SIZE_MINIMIZED with a size of 0.
        if (w->clientWidth != oldWidth || w->clientHeight != oldHeight || wasMinimised) {
            const bool maximised = (SDL_GetWindowFlags(w->native) & SDL_WINDOW_MAXIMIZED) != 0;
            Queue(w, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                  PackPoint(w->clientWidth, w->clientHeight));
        }
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        w->minimised = true;
        Queue(w, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w->needsPaint = true;
        Queue(w, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(w, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Queue(w, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Queue(w, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void TranslateEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        PlatformWindow* w = WindowFromNativeId(e.key.windowID);
        if (!w)
            return;
        const bool altHeld = (e.key.keysym.mod & KMOD_ALT) != 0;
        const WindowMessage m = MakeKeyMessage(w, e.key.keysym.scancode, e.type == SDL_KEYDOWN,
                                               altHeld, e.key.repeat != 0);
        // Keys without a virtual-key code yield 0 here and are dropped.
        if (m.wordParam != 0)
            QueueInputMessage(m);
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
        // Further buttons have no message, and returning here keeps message 0 out of the queue.
        default: return;
        }
        Queue(w, message, 0, PackPoint(e.button.x, e.button.y));
        break;
    }
    default:
        // The quit event is not a close request: closing arrives per window.
        break;
    }
}

void PumpWindowSystem()
{
    if (!IsVideoStarted())
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e);
}

// Serves peek and get alike: without remove, the same message, quit included, is found again next
// time. Quit overtakes waiting input but not posted messages, and input left behind can still be
// fetched after quit was taken.
bool Take(WindowMessage* message, bool remove)
{
    WindowMessage m{};
    if (!g_posted.empty()) {
        m = g_posted.front();
        if (remove)
            g_posted.pop_front();
    } else if (g_quitPending) {
        m = Stamp(WindowMessage{nullptr, WM_QUIT, static_cast<uintptr_t>(g_quitCode), 0, 0, {0, 0}});
        if (remove)
            g_quitPending = false;
    } else if (!g_input.empty()) {
        m = g_input.front();
        if (remove)
            g_input.pop_front();
    } else {
        return false;
    }
    if (message)
        *message = m;
    return true;
}
}  // namespace

void QueueInputMessage(const WindowMessage& message) { g_input.push_back(Stamp(message)); }

void DropMessagesFor(WindowHandle window)
{
    for (std::deque<WindowMessage>* queue : {&g_posted, &g_input}) {
        // Erasing from a deque invalidates iterators, so the loop continues from the one erase
        // returns.
        for (auto it = queue->begin(); it != queue->end();) {
            if (it->window == window)
                it = queue->erase(it);
            else
                ++it;
        }
    }
}

bool PeekWindowMessage(WindowMessage* message, uint32_t removeFlags)
{
    PumpWindowSystem();
    return Take(message, (removeFlags & PM_REMOVE) != 0);
}

bool GetWindowMessage(WindowMessage* message)
{
    for (;;) {
        PumpWindowSystem();
        WindowMessage m{};
        if (Take(&m, true)) {
            if (message)
                *message = m;
            return m.message != WM_QUIT;
        }
        if (!IsVideoStarted()) {
            // Nothing can ever arrive in the stand-in: hand out an empty
            // message rather than wait for ever.
            if (message)
                *message = Stamp(WindowMessage{nullptr, WM_NULL, 0, 0, 0, {0, 0}});
            return true;
        }
        // A null event pointer makes SDL wait without removing the event, so the pump at the top
        // of the loop still receives it. The 10 ms limit bounds the wait before all sources are
        // checked again.
        SDL_WaitEventTimeout(nullptr, 10);
    }
}

bool TranslateWindowMessage(const WindowMessage* message)
{
    if (!message)
        return false;
    switch (message->message) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
        return true;
    default:
        return false;
    }
}

long DispatchWindowMessage(const WindowMessage* message)
{
    if (!message)
        return 0;
    // The window may have been destroyed since the caller fetched the message, so the handle is
    // looked up again before its procedure is called.
    PlatformWindow* w = LiveWindow(message->window);
    if (!w)
        return 0;
    return SendToWindow(w, message->message, message->wordParam, message->longParam);
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wordParam,
                       intptr_t longParam)
{
    // A null window is accepted: the message is queued and can be fetched, but dispatching it does
    // nothing.
    if (window && !LiveWindow(window))
        return false;
    g_posted.push_back(Stamp(WindowMessage{window, message, wordParam, longParam, 0, {0, 0}}));
    return true;
}

void PostQuitMessage(int exitCode)
{
    g_quitPending = true;
    g_quitCode = exitCode;
}

void ClearMessageQueue()
{
    g_posted.clear();
    g_input.clear();
    g_quitPending = false;
    g_quitCode = 0;
}

WindowMessage MakeKeyMessage(WindowHandle window, int usbUsage, bool down, bool altHeld,
                             bool repeat)
{
    // An unmapped key gives code 0 and still produces a message; both callers test wordParam and
    // discard it.
    const uint8_t code = VirtualKeyFromUsbUsage(usbUsage);
    // Alt itself, and anything pressed with it, goes to the system side, so
    // Alt+key shortcuts of the desktop never move a player.
    const bool system = altHeld || code == vk::Menu;
    uint32_t message;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    else
        message = down ? WM_KEYDOWN : WM_KEYUP;
    // Repeat count 1; bit 29 Alt held, bit 30 previous state, bit 31 released.
    uint32_t longParam = 1;
    if (altHeld)
        longParam |= 1u << 29;
    if (!down || repeat)
        longParam |= 1u << 30;
    if (!down)
        longParam |= 1u << 31;
    // Going through int32_t sign-extends bit 31, so a release is negative in a 64-bit longParam
    // too. A plain first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
    return WindowMessage{window, message, code, static_cast<intptr_t>(static_cast<int32_t>(longParam)),
                         0, {0, 0}};
}
