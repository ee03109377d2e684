/*
 * Sets up the window object's own state before any real window exists: title, cleared key and
 * button states, and the joystick's request, limits and centre. Both constructors go through Init.
 */
#include "base/AppWindow.h"

#include <cstring>

#include "base/Logger.h"

namespace {

const char kTextDestructing[] = "Destructing Korvel";

constexpr uint32_t kJoystickPollPeriodMs = 5;
constexpr uint32_t kJoystickReadFlags =
    JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS | JOY_RETURNCENTERED | JOY_USEDEADZONE;

}  // namespace

AppWindow::AppWindow() { Init("Korvel"); }

AppWindow::AppWindow(const char* titleText) { Init(titleText); }

void AppWindow::Init(const char* titleText)
{
    std::strncpy(title, titleText ? titleText : "", sizeof title - 1);
    // strncpy writes no terminator when the title fills the 199 characters it may copy.
    title[sizeof title - 1] = '\0';
    std::memset(keyStates, 0, sizeof keyStates);
    std::memset(mouseButtons, 0, sizeof mouseButtons);
    joystickReading.size = sizeof(JoystickReading);
    joystickReading.flags = kJoystickReadFlags;

    // No window exists yet, so the capture has nothing to notify; the
    // joystick is polled anyway.
    JoystickSetCapture(window, kJoystickPollPeriodMs, true);
    JoystickGetCaps(&joystickCaps);
    // The midpoint of each axis, rounded down: a range of 0 to 65535 gives 32767.
    joystickCentreX = (joystickCaps.xMin + joystickCaps.xMax) >> 1;
    joystickCentreY = (joystickCaps.yMin + joystickCaps.yMax) >> 1;
}

AppWindow::~AppWindow() { Logger::Log(log, kTextDestructing); }

// The logger must outlive this window, as the destructor still writes through it.
void AppWindow::SetLog(Logger* logger) { log = logger; }
