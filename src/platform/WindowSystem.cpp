// The window side's release. The back end in use (WindowBackEndInUse.h) is
// started on first use, by whichever part needs it first; each part's
// release is called from here, so no part reaches another to release it.
#include "platform/Cursor_internal.h"
#include "platform/DisplayMode_internal.h"
#include "platform/GLContext_internal.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowBackEndInUse.h"
#include "platform/Window_internal.h"

void ReleaseWindowSystem()
{
    // Contexts first: letting go of one may need its window.
    ReleaseRenderingContexts();
    ReleaseEveryWindowBackEnd();
    ReleaseWindows();
    ClearMessageQueue();
    ResetCursorState();
    ResetDisplayModes();
}
