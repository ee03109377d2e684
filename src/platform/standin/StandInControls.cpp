// The stand-in's controls, which play the user and the window manager in
// tests: they move windows, set the frame, the focus and the display modes,
// and queue the key presses and close requests a user would make.
#include "platform/DisplayMode.h"
#include "platform/Keys.h"
#include "platform/MessageQueue_internal.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "platform/standin/StandInWindowBackEnd.h"

#include <vector>

namespace {
// Visitor that gives a live window the measured frame; popups keep the frame they have, as they do
// in ReadSdlWindowGeometry.
void ApplyFrame(PlatformWindow* w, void*)
{
    if (!(w->style & WS_POPUP))
        w->frame = MeasuredFrame();
}
}  // namespace

// The record changes at once while the messages wait in the queue, so a handler that runs later
// already finds the new values. A window that is gone, or that has a native window behind it, is
// left alone.
void StandInMoveWindow(WindowHandle window, int clientX, int clientY, int clientWidth, int clientHeight)
{
    PlatformWindow* w = LiveWindow(window);
    if (!w || w->native)
        return;
    // Compared before the fields are overwritten. Going from 10,10 to 20,10 at the same size
    // queues WM_MOVE alone; an unchanged rectangle queues nothing but still ends the minimised
    // state.
    const bool moved = clientX != w->clientX || clientY != w->clientY;
    const bool sized = clientWidth != w->clientWidth || clientHeight != w->clientHeight;
    w->clientX = clientX;
    w->clientY = clientY;
    w->clientWidth = clientWidth;
    w->clientHeight = clientHeight;
    w->minimised = false;
    if (sized)
        QueueInputMessage(WindowMessage{w, WM_SIZE, SIZE_RESTORED, PackPoint(clientWidth, clientHeight), 0, {0, 0}});
    if (moved)
        QueueInputMessage(WindowMessage{w, WM_MOVE, 0, PackPoint(clientX, clientY), 0, {0, 0}});
}

void StandInSetFrame(int left, int top, int right, int bottom)
{
    // Stored first, because ApplyFrame reads it back through MeasuredFrame.
    SetMeasuredFrame(Rect{left, top, right, bottom});
    VisitLiveWindows(ApplyFrame, nullptr);
}

void StandInSetActiveWindow(WindowHandle window)
{
    // The focused window may have been destroyed since, in which case no one is told of losing the
    // focus.
    PlatformWindow* before = LiveWindow(StandInFocus());
    PlatformWindow* after = LiveWindow(window);
    if (before == after)
        return;
    // The focus changes before either message is queued, and the loser's message goes ahead of the
    // gainer's. A handle with no live window takes the focus away from all of them.
    SetStandInFocus(after);
    if (before)
        QueueInputMessage(WindowMessage{before, WM_ACTIVATE, WA_INACTIVE, 0, 0, {0, 0}});
    if (after)
        QueueInputMessage(WindowMessage{after, WM_ACTIVATE, WA_ACTIVE, 0, 0, {0, 0}});
}

void StandInPressKey(WindowHandle window, int usbUsage, bool down, bool altHeld)
{
    if (PlatformWindow* w = LiveWindow(window)) {
        // Built by the same function as SDL's key events, with the repeat flag off; a zero
        // wordParam is dropped here too.
        const WindowMessage m = MakeKeyMessage(w, usbUsage, down, altHeld, false);
        if (m.wordParam != 0)
            QueueInputMessage(m);
    }
}

void StandInRequestClose(WindowHandle window)
{
    if (PlatformWindow* w = LiveWindow(window))
        QueueInputMessage(WindowMessage{w, WM_CLOSE, 0, 0, 0, {0, 0}});
}

void StandInRunWindowSystemLoop(int turns) { AskStandInLoop(turns); }

int StandInLoopTurnsRun() { return StandInLoopTurns(); }

// Each row is width, height and bits per pixel. The rows are copied, so the array need not outlive
// the call, and a count of 0 leaves the display with no modes.
void StandInSetDisplayModes(const int (*modes)[3], int count)
{
    std::vector<DisplayModeInfo> offered;
    for (int i = 0; i < count; ++i)
        offered.push_back(DisplayModeInfo{modes[i][0], modes[i][1], modes[i][2]});
    SetStandInDisplayModes(offered.data(), static_cast<int>(offered.size()));
}
