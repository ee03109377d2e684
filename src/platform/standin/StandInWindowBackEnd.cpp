#include "platform/standin/StandInWindowBackEnd.h"

#include <vector>

#include "platform/PlatformWindow.h"

namespace {
PlatformWindow* g_focus = nullptr;
std::vector<DisplayModeInfo> g_modes;

bool Start() { return true; }
bool Never() { return false; }

void Release()
{
    g_focus = nullptr;
    g_modes.clear();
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

// Nothing can arrive: the stand-in's input is queued by its controls.
void PumpEvents(void (*)(const WindowMessage&)) {}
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
