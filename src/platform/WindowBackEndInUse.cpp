#include "platform/WindowBackEndInUse.h"

#include "platform/Window.h"
#include "platform/sdl/SdlWindowBackEnd.h"
#include "platform/standin/StandInWindowBackEnd.h"

namespace {
const WindowBackEnd* g_inUse = nullptr;  // null: the window system
}  // namespace

const WindowBackEnd& WindowBackEndInUse() { return g_inUse ? *g_inUse : SdlWindowBackEnd(); }

bool StartWindowBackEnd() { return WindowBackEndInUse().start(); }

void ReleaseEveryWindowBackEnd()
{
    SdlWindowBackEnd().release();
    StandInWindowBackEnd().release();
}

void UseWindowStandIn(bool standIn) { g_inUse = standIn ? &StandInWindowBackEnd() : &SdlWindowBackEnd(); }

bool IsUsingWindowStandIn() { return &WindowBackEndInUse() == &StandInWindowBackEnd(); }
