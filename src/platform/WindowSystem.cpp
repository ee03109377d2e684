// The window side as a whole: which back end runs it, and its release. The
// back end is started on first use, through WindowBackEndInUse.h, by
// whichever part needs it first; each part's release is called from here, so
// no part reaches another to release it.
#include "platform/Cursor_internal.h"
#include "platform/DisplayMode_internal.h"
#include "platform/GLContext_internal.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowBackEndInUse.h"
#include "platform/Window_internal.h"
#include "platform/sdl/SdlWindowBackEnd.h"
#include "platform/standin/StandInWindowBackEnd.h"

void UseWindowStandIn(bool standIn)
{
    UseWindowBackEnd(standIn ? StandInWindowBackEnd() : SdlWindowBackEnd());
}

bool IsUsingWindowStandIn() { return &WindowBackEndInUse() == &StandInWindowBackEnd(); }

void ReleaseWindowSystem()
{
    // Contexts first: letting go of one may need its window.
    ReleaseRenderingContexts();
    // Both back ends, not only the one in use: a process may switch between
    // runs, and what an earlier run's back end holds goes with it.
    SdlWindowBackEnd().release();
    StandInWindowBackEnd().release();
    ReleaseWindows();
    ClearMessageQueue();
    ResetCursorState();
    ResetDisplayModes();
}
