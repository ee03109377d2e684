/*
 * Merges three sources into one stream of window messages: a queue of posted messages, a pending
 * quit flag and a queue of input. Peeking and getting first pump the back end, which feeds input
 * in through QueueInputMessage, and then take the next message by that priority. The caller passes
 * what it got to DispatchWindowMessage, which looks the window up and calls its procedure. All
 * state is shared by the whole process and holds no lock.
 */
#include "platform/MessageQueue.h"

#include <deque>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageQueue_internal.h"
#include "platform/PlatformWindow.h"
#include "platform/WindowBackEndInUse.h"

namespace {
// How long one wait for the window system lasts before the queue is looked at again.
constexpr int kEventWaitMs = 10;

std::deque<WindowMessage> g_posted;
std::deque<WindowMessage> g_input;
bool g_quitPending = false;
int g_quitCode = 0;

WindowMessage WithTimeAndCursor(WindowMessage m)
{
    m.time = ClockMilliseconds();
    Point cursor{0, 0};
    GetPlatformCursorPos(&cursor);
    m.cursor = cursor;
    return m;
}

void PumpWindowSystem() { WindowBackEndInUse().pumpEvents(QueueInputMessage); }

// Posted messages win over a pending quit, and the quit over input, so input waits until both are
// gone. A null message pointer is accepted, and with remove set the message is still taken out.
bool NextMessage(WindowMessage* message, bool remove)
{
    WindowMessage m{};
    if (!g_posted.empty()) {
        m = g_posted.front();
        if (remove)
            g_posted.pop_front();
    } else if (g_quitPending) {
        // The quit is a flag and not a queue entry: two PostQuitMessage calls before it is taken
        // give one WM_QUIT, with the later code. Its time and cursor are those of the moment it is
        // handed out.
        m = WithTimeAndCursor(WindowMessage{nullptr, WM_QUIT, static_cast<uintptr_t>(g_quitCode), 0, 0, {0, 0}});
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

void QueueInputMessage(const WindowMessage& message) { g_input.push_back(WithTimeAndCursor(message)); }

void DropMessagesFor(WindowHandle window)
{
    for (std::deque<WindowMessage>* queue : {&g_posted, &g_input}) {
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
    return NextMessage(message, (removeFlags & PM_REMOVE) != 0);
}

bool GetWindowMessage(WindowMessage* message)
{
    for (;;) {
        PumpWindowSystem();
        WindowMessage m{};
        if (NextMessage(&m, true)) {
            if (message)
                *message = m;
            // Only the copy in m is tested, so the answer holds for a null message pointer too.
            return m.message != WM_QUIT;
        }
        const WindowBackEnd& backEnd = WindowBackEndInUse();
        if (!backEnd.started()) {
            // Nothing can ever arrive in the stand-in, nor before the window
            // system is started: hand out an empty message rather than wait
            // for ever.
            if (message)
                *message = WithTimeAndCursor(WindowMessage{nullptr, WM_NULL, 0, 0, 0, {0, 0}});
            return true;
        }
        // The wait is bounded, so the loop comes round to pump and look at the queues again even
        // if no event arrives.
        backEnd.waitForEvent(kEventWaitMs);
    }
}

bool TranslateWindowMessage(const WindowMessage* message)
{
    if (!message)
        return false;
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return true;
    default: return false;
    }
}

long DispatchWindowMessage(const WindowMessage* message)
{
    if (!message)
        return 0;
    PlatformWindow* w = LiveWindow(message->window);
    if (!w)
        return 0;
    return SendToWindow(w, message->message, message->wordParam, message->longParam);
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    // A null window passes this test: its message is queued and later dispatched with answer 0.
    if (window && !LiveWindow(window))
        return false;
    g_posted.push_back(WithTimeAndCursor(WindowMessage{window, message, wordParam, longParam, 0, {0, 0}}));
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
