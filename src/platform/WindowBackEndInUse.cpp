#include "platform/WindowBackEndInUse.h"

#include "platform/sdl/SdlWindowBackEnd.h"

namespace {
const WindowBackEnd* g_inUse = nullptr;  // null: the window system
}  // namespace

const WindowBackEnd& WindowBackEndInUse() { return g_inUse ? *g_inUse : SdlWindowBackEnd(); }

void UseWindowBackEnd(const WindowBackEnd& backEnd) { g_inUse = &backEnd; }

bool StartWindowBackEnd() { return WindowBackEndInUse().start(); }
