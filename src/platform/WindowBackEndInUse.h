#pragma once
// The one back end that runs the window side: the window system unless the
// stand-in was chosen (UseWindowStandIn in Window.h chooses, before the first
// window is made). Every part calls its back end through this, and only the
// source of this header names the back ends.

#include "platform/WindowBackEnd.h"

const WindowBackEnd& WindowBackEndInUse();

// Starts the back end in use; false without a display. Asked by whatever
// needs the window system first, so it is started on first use.
bool StartWindowBackEnd();

// Releases what each back end holds from a run, not only the one in use: a
// process may switch between runs, and what an earlier run's back end holds
// goes with it.
void ReleaseEveryWindowBackEnd();
