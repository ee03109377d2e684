// The frames during a drag on Windows, for tools/test-windows.sh:
//
//   korvel-window-loop-check.exe
//
// makes a window through the program's platform layer, registers a turn as
// the program does, and starts a keyboard move of the window: Windows (or
// Wine) runs its own loop inside the dispatch of that message, inside the
// platform's look at the queue. Each turn drains the program's queue as a
// frame does; the turns move the window right by one key and end the move
// with Return. Prints one line per check and ends with 0 when every check
// held. Every step waits for what it needs; the time limits (a minute each:
// Return pressed from another thread, and the wait for the close) only
// keep a broken run from hanging.

#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "windows/WindowLoopNative.h"

#include <cstdio>

namespace {

const char kTitle[] = "korvel-window-loop-check";

NativeWindow g_native = nullptr;
bool g_outerLookRunning = false;  // the first look at the queue, which dispatches the move
int g_turns = 0;
int g_turnsInsideTheLook = 0;
int g_turnsAfterTheMove = 0;
bool g_moveOver = false;
int g_movesInTurns = 0;  // WM_MOVE handed to the procedure from inside a turn
bool g_inTurn = false;
bool g_closed = false;
int g_failures = 0;

void Check(bool held, const char* what)
{
    std::printf("%s: %s\n", held ? "ok" : "FAILED", what);
    if (!held)
        ++g_failures;
}

long Procedure(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    if (message == WM_MOVE && g_inTurn)
        ++g_movesInTurns;
    if (message == WM_CLOSE)
        g_closed = true;
    return DefaultWindowProc(window, message, wordParam, longParam);
}

void DrainQueue()
{
    WindowMessage message;
    while (PeekWindowMessage(&message, PM_REMOVE))
        DispatchWindowMessage(&message);
}

// What a turn of the frame loop does with the queue; the keys stand for the
// user's, sent to the system's loop.
bool Turn()
{
    ++g_turns;
    if (g_outerLookRunning)
        ++g_turnsInsideTheLook;
    if (g_moveOver)
        ++g_turnsAfterTheMove;
    g_inTurn = true;
    DrainQueue();
    g_inTurn = false;
    if (g_turns == 2)
        PressKey(g_native, NativeKey::Right);
    // Once the move reached the window, or when the system moves nothing
    // until the end, after a while: Return ends the move where it is.
    if ((g_turns >= 4 && g_movesInTurns > 0) || g_turns == 40)
        PressKey(g_native, NativeKey::Return);
    return true;
}

}  // namespace

int main()
{
    WindowClassInfo windowClass{};
    windowClass.procedure = Procedure;
    windowClass.className = "LoopCheck";
    WindowHandle window = nullptr;
    if (RegisterWindowClass(&windowClass))
        window = CreatePlatformWindow("LoopCheck", kTitle, WS_OVERLAPPEDWINDOW, 100, 100, 320, 240, nullptr);
    Check(window != nullptr, "a window is made");
    if (!window)
        return 1;
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    DrainQueue();
    g_native = FindNativeWindow(kTitle);
    Check(g_native != nullptr, "its native window is found by its title");
    if (!g_native)
        return 1;
    Rect before{};
    GetPlatformWindowRect(window, &before);

    SetWindowSystemLoopTurn(Turn);
    StartKeyboardMove(g_native);
    PressReturnLater(g_native, 60000);
    WindowMessage message;
    g_outerLookRunning = true;
    PeekWindowMessage(&message, PM_NOREMOVE);
    g_outerLookRunning = false;
    g_moveOver = true;
    std::printf("turns inside the move: %d, moves handed over in them: %d\n", g_turnsInsideTheLook, g_movesInTurns);
    Check(g_turnsInsideTheLook >= 3, "turns ran while the system's loop held the look at the queue");
    Check(g_movesInTurns > 0, "the window's moves reached its procedure in those turns");
    Rect after{};
    GetPlatformWindowRect(window, &after);
    Check(after.left > before.left && after.top == before.top, "the window moved right");

    // After the move the look at the queue reads the system's again, and no
    // turn comes from the timer.
    AskToClose(g_native);
    const unsigned start = Milliseconds();
    while (!g_closed && Milliseconds() - start < 60000) {
        DrainQueue();
        Pause();
    }
    Check(g_closed, "after the move the queue reads the system's messages again");
    Check(g_turnsAfterTheMove == 0, "no turn runs after the move");
    SetWindowSystemLoopTurn(nullptr);
    DestroyPlatformWindow(window);
    return g_failures == 0 ? 0 : 1;
}
