#pragma once
// The stand-in's back-end table: windows that are records only, no display,
// no events of their own, no cursor, no GL, no joystick and no message box.
// Tests place its windows, its focus and its display modes through the
// stand-in controls (StandInMoveWindow and the others in Window.h and
// DisplayMode.h).

#include "platform/WindowBackEnd.h"

const WindowBackEnd& StandInWindowBackEnd();

// The window the stand-in gives the focus; may be destroyed since.
PlatformWindow* StandInFocus();
void SetStandInFocus(PlatformWindow* window);
// The modes the pretend display offers; none until set.
void SetStandInDisplayModes(const DisplayModeInfo* modes, int count);
// The window system's own loop the next pump runs, of up to this many
// turns; and the turns the last such loop ran.
void AskStandInLoop(int turns);
int StandInLoopTurns();
