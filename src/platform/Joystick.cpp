/*
 * Polls the first joystick through SDL and turns its state into Windows-style records. Device
 * queries go through OpenStick, which starts SDL's joystick part when first needed and copes with
 * a stick being unplugged and plugged in again, so no set-up call is required. A fake set by tests
 * takes precedence over the device and passes through the same dead zone and flag handling.
 */
#include "platform/Joystick.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/Window.h"

namespace {
// Half-width of the band around the centre that reads as centred when the
// dead zone is asked for: worn sticks rest a little off centre.
constexpr uint32_t kDeadZone = 1024;

bool g_fake = false;
JoystickReading g_fakeReading{};
uint32_t g_fakeButtons = 0;
bool g_started = false;
SDL_Joystick* g_stick = nullptr;

// The window system side is left alone in the stand-in, so a device on the
// test machine never leaks into tests.
SDL_Joystick* OpenStick()
{
    if (IsUsingWindowStandIn())
        return nullptr;
    // The flag is set only after a successful start, so a failure is tried again on the next call.
    // The hint comes first because SDL looks at it while starting; it keeps SDL from catching
    // SIGINT and SIGTERM.
    if (!g_started) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return nullptr;
        g_started = true;
    }
    if (g_stick && !SDL_JoystickGetAttached(g_stick)) {
        SDL_JoystickClose(g_stick);
        g_stick = nullptr;
    }
    if (!g_stick) {
        SDL_JoystickUpdate();
        if (SDL_NumJoysticks() > 0)
            g_stick = SDL_JoystickOpen(0);
    }
    return g_stick;
}

// Shifts SDL's signed range up to 0..65535: -32768 gives 0 and 32767 gives 65535. An axis the
// stick lacks reads as centred.
uint32_t AxisValue(SDL_Joystick* stick, int axis)
{
    if (axis >= SDL_JoystickNumAxes(stick))
        return kJoystickAxisCentre;
    return static_cast<uint32_t>(static_cast<int>(SDL_JoystickGetAxis(stick, axis)) + 32768);
}

uint32_t ApplyDeadZone(uint32_t value)
{
    // Signed arithmetic, since a value below the centre would wrap as unsigned. With the centre at
    // 32767, readings from 31743 to 33791 become 32767; those outside pass unscaled.
    const long offset = static_cast<long>(value) - static_cast<long>(kJoystickAxisCentre);
    return std::labs(offset) <= static_cast<long>(kDeadZone) ? kJoystickAxisCentre : value;
}

void Centre(JoystickReading* reading)
{
    reading->x = reading->y = reading->z = kJoystickAxisCentre;
    reading->r = reading->u = reading->v = kJoystickAxisCentre;
    reading->buttons = 0;
    reading->buttonNumber = 0;
    reading->pov = 0xFFFF;  // centred hat
}

void FillRanges(JoystickCaps* caps)
{
    caps->xMin = caps->yMin = caps->zMin = 0;
    caps->xMax = caps->yMax = caps->zMax = kJoystickAxisMax;
    caps->periodMin = 10;
    caps->periodMax = 1000;
}

int CountBits(uint32_t bits)
{
    int n = 0;
    // Each round clears the lowest set bit, so binary 1011 takes three rounds.
    for (; bits; bits &= bits - 1)
        ++n;
    return n;
}
}  // namespace

bool JoystickSetCapture(WindowHandle, uint32_t, bool)
{
    return g_fake || OpenStick() != nullptr;
}

void JoystickReleaseCapture() {}

bool JoystickGetCaps(JoystickCaps* caps)
{
    if (!caps)
        return false;
    std::memset(caps, 0, sizeof *caps);
    // Filled before the device is looked for, so a missing stick still leaves the ranges set.
    FillRanges(caps);
    if (g_fake) {
        std::strncpy(caps->name, "test joystick", sizeof caps->name - 1);
        caps->numButtons = g_fakeButtons;
        caps->numAxes = 2;
        return true;
    }
    SDL_Joystick* stick = OpenStick();
    if (!stick)
        return false;
    const char* name = SDL_JoystickName(stick);
    // Copying at most one byte less than the field keeps the last zero from memset as terminator
    // for a long name.
    std::strncpy(caps->name, name ? name : "", sizeof caps->name - 1);
    const int buttons = SDL_JoystickNumButtons(stick);
    // Capped at 32 because the reading has one bit per button in a 32-bit word.
    caps->numButtons = static_cast<uint32_t>(buttons > 32 ? 32 : (buttons < 0 ? 0 : buttons));
    const int axes = SDL_JoystickNumAxes(stick);
    caps->numAxes = static_cast<uint32_t>(axes < 0 ? 0 : axes);
    return true;
}

bool JoystickGetPosition(JoystickReading* reading)
{
    if (!reading)
        return false;
    const uint32_t flags = reading->flags;
    JoystickReading r = *reading;
    if (g_fake) {
        r.x = g_fakeReading.x;
        r.y = g_fakeReading.y;
        r.z = g_fakeReading.z;
        r.r = g_fakeReading.r;
        r.u = g_fakeReading.u;
        r.v = g_fakeReading.v;
        r.buttons = g_fakeReading.buttons;
        r.pov = g_fakeReading.pov;
    } else {
        SDL_Joystick* stick = OpenStick();
        if (!stick) {
            // On failure the flags are ignored: axes, buttons and hat are all reset, so no stale
            // values remain.
            Centre(reading);
            return false;
        }
        SDL_JoystickUpdate();
        // The update can be what reveals an unplugged stick, hence a second check after the one in
        // OpenStick.
        if (!SDL_JoystickGetAttached(stick)) {
            Centre(reading);
            return false;
        }
        r.x = AxisValue(stick, 0);
        r.y = AxisValue(stick, 1);
        r.z = AxisValue(stick, 2);
        r.r = AxisValue(stick, 3);
        r.u = AxisValue(stick, 4);
        r.v = AxisValue(stick, 5);
        r.buttons = 0;
        const int buttons = SDL_JoystickNumButtons(stick);
        for (int b = 0; b < buttons && b < 32; ++b) {
            if (SDL_JoystickGetButton(stick, b))
                r.buttons |= 1u << b;
        }
    }
    if (flags & JOY_USEDEADZONE) {
        r.x = ApplyDeadZone(r.x);
        r.y = ApplyDeadZone(r.y);
    }
    // Only what the flags ask for is written.
    if (flags & JOY_RETURNX)
        reading->x = r.x;
    if (flags & JOY_RETURNY)
        reading->y = r.y;
    if (flags & JOY_RETURNBUTTONS) {
        reading->buttons = r.buttons;
        reading->buttonNumber = static_cast<uint32_t>(CountBits(r.buttons));
    }
    return true;
}

void SetFakeJoystick(const JoystickReading* position, uint32_t numButtons)
{
    if (!position) {
        ClearFakeJoystick();
        return;
    }
    g_fake = true;
    g_fakeReading = *position;
    g_fakeButtons = numButtons;
}

void ClearFakeJoystick() { g_fake = false; }

void ReleaseJoystick()
{
    // The stick is closed before its subsystem is shut down; resetting both variables lets a later
    // query start afresh.
    if (g_stick)
        SDL_JoystickClose(g_stick);
    g_stick = nullptr;
    if (g_started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_started = false;
}
