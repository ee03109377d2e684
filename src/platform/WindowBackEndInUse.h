#pragma once
// The one back end that runs the window side: the window system unless the
// stand-in was chosen (UseWindowStandIn in Window.h chooses, before the first
// window is made). Every part calls its back end through this.

#include "platform/WindowBackEnd.h"

const WindowBackEnd& WindowBackEndInUse();
void UseWindowBackEnd(const WindowBackEnd& backEnd);

// Starts the back end in use; false without a display. Asked by whatever
// needs the window system first, so it is started on first use.
bool StartWindowBackEnd();
