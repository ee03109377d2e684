#include "platform/standin/StandInWindowBackEnd.h"

#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/Window_internal.h"

namespace {
PlatformWindow* g_focus = nullptr;
std::vector<DisplayModeInfo> g_modes;
int g_loopTurnsAsked = 0;
int g_loopTurnsRun = 0;

bool Start() { return true; }
bool Never() { return false; }

void Release()
{
    g_focus = nullptr;
    g_modes.clear();
    g_loopTurnsAsked = 0;
    g_loopTurnsRun = 0;
}

bool MakeWindow(PlatformWindow*, const DisplayModeInfo*) { return true; }

void DestroyWindow(PlatformWindow* w)
{
    if (g_focus == w)
        g_focus = nullptr;
}

void NoWindowChange(PlatformWindow*) {}

void ShowWindow(PlatformWindow* w, int showCommand)
{
    // Showing a window other than minimised gives it the focus, as a window
    // manager does.
    w->minimised = showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE;
    if (!w->minimised)
        g_focus = w;
}

PlatformWindow* ActiveWindow() { return LiveWindow(g_focus); }

// Nothing can arrive: the stand-in's input is queued by its controls. A
// loop of the window system asked for runs here, inside the look at the
// queue, as Windows runs its own inside the dispatch of a drag's message.
void PumpEvents(void (*)(const WindowMessage&))
{
    const int turns = g_loopTurnsAsked;
    g_loopTurnsAsked = 0;
    for (int k = 0; k < turns && HasWindowSystemLoopTurn(); ++k) {
        ++g_loopTurnsRun;
        if (!RunWindowSystemLoopTurn())
            break;
    }
}
void WaitForEvent(int) {}

Point NoCursorPosition() { return Point{0, 0}; }
bool NoCursorPlaced(int, int) { return false; }
void NoCursorShown(bool) {}
void NoCursorClip(PlatformWindow*, const Rect*) {}

int DisplayModeCount() { return static_cast<int>(g_modes.size()); }

bool DisplayModeAt(int index, DisplayModeInfo* mode)
{
    if (index < 0 || index >= DisplayModeCount())
        return false;
    *mode = g_modes[static_cast<size_t>(index)];
    return true;
}

// A context that no GL call can use: made and made current, it draws nothing.
bool ChooseGLVisual(const GLVisual&) { return true; }

bool CreateGLContext(PlatformWindow*, const PlatformRenderingContext*, void** native)
{
    *native = nullptr;
    return true;
}

bool MakeGLCurrent(PlatformWindow*, const PlatformRenderingContext*) { return true; }
void ReleaseGLCurrent(const PlatformRenderingContext*) {}
void DeleteGLContext(PlatformRenderingContext*) {}
void* NoGLProcedure(const char*) { return nullptr; }

// No joystick: a device on the test machine never leaks into tests.
bool NoJoystickDescribed(char*, int, uint32_t*, uint32_t*) { return false; }
bool NoJoystickRead(uint32_t[6], uint32_t*) { return false; }

// No box: its text goes to standard error, as where the window system has no display.
bool NoMessageBox(MessageIcon, const char*, const char*) { return false; }

WindowBackEnd MakeTable()
{
    WindowBackEnd t{};
    t.start = Start;
    t.started = Never;
    t.release = Release;

    t.makeWindow = MakeWindow;
    t.destroyWindow = DestroyWindow;
    t.readGeometry = NoWindowChange;
    t.showWindow = ShowWindow;
    t.hideWindow = NoWindowChange;
    t.raiseWindow = NoWindowChange;
    t.activeWindow = ActiveWindow;

    t.pumpEvents = PumpEvents;
    t.waitForEvent = WaitForEvent;

    t.hasCursor = Never;
    t.cursorPosition = NoCursorPosition;
    t.placeCursor = NoCursorPlaced;
    t.showCursor = NoCursorShown;
    t.clipCursorIn = NoCursorClip;

    t.displayModeCount = DisplayModeCount;
    t.displayModeAt = DisplayModeAt;
    t.leaveFullScreen = NoWindowChange;

    t.chooseGLVisual = ChooseGLVisual;
    t.createGLContext = CreateGLContext;
    t.makeGLCurrent = MakeGLCurrent;
    t.releaseGLCurrent = ReleaseGLCurrent;
    t.deleteGLContext = DeleteGLContext;
    t.swapGLBuffers = NoWindowChange;
    t.glProcedureAddress = NoGLProcedure;

    t.joystickPresent = Never;
    t.describeJoystick = NoJoystickDescribed;
    t.readJoystick = NoJoystickRead;

    t.showMessageBox = NoMessageBox;
    return t;
}
}  // namespace

const WindowBackEnd& StandInWindowBackEnd()
{
    static const WindowBackEnd table = MakeTable();
    return table;
}

PlatformWindow* StandInFocus() { return g_focus; }

void SetStandInFocus(PlatformWindow* window) { g_focus = window; }

void SetStandInDisplayModes(const DisplayModeInfo* modes, int count) { g_modes.assign(modes, modes + count); }

void AskStandInLoop(int turns)
{
    g_loopTurnsAsked = turns;
    g_loopTurnsRun = 0;
}

int StandInLoopTurns() { return g_loopTurnsRun; }
