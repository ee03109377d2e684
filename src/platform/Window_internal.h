#pragma once
// Inside the platform layer only: the window side's hooks for the other parts.

#include "platform/PlatformWindow.h"

// Has the back end make the record's native window, covering the screen when
// a full-screen mode waits for a popup window. True when it has one already.
bool MaterialiseWindow(PlatformWindow* window);
// The windows' side of ReleaseWindowSystem: forgets every record and class
// and lets windows be shown again. The back end has let go of their native
// windows before.
void ReleaseWindows();

// Runs the turn SetWindowSystemLoopTurn registered, for a back end inside
// the window system's own loop. False when the turns are to stop in that
// loop: there is none, or it returned false. While a turn runs (a box shown
// inside it runs a loop of its own) no other starts, and the answer is true.
bool RunWindowSystemLoopTurn();
bool HasWindowSystemLoopTurn();
