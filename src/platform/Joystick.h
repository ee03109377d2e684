#pragma once
// Joystick 1, on the scale the Windows multimedia calls report: axes from 0
// to 65535, buttons as bits. With no joystick, or when a query fails, the
// records read as a centred stick with no button pressed, so a player it
// drives does not turn by itself.

#include <cstdint>

#include "platform/WindowTypes.h"

constexpr uint32_t JOY_RETURNX = 0x00000001;
constexpr uint32_t JOY_RETURNY = 0x00000002;
constexpr uint32_t JOY_RETURNBUTTONS = 0x00000080;
constexpr uint32_t JOY_RETURNCENTERED = 0x00000400;
constexpr uint32_t JOY_USEDEADZONE = 0x00000800;

constexpr uint32_t kJoystickAxisMax = 65535;
constexpr uint32_t kJoystickAxisCentre = kJoystickAxisMax >> 1;

// Position reading; the layout of the Windows record (52 bytes).
struct JoystickReading {
    uint32_t size;   // 52
    uint32_t flags;  // JOY_RETURN* / JOY_USEDEADZONE: what to read
    uint32_t x, y, z, r, u, v;
    uint32_t buttons;       // bit n: button n + 1 down
    uint32_t buttonNumber;  // number of buttons down
    uint32_t pov;
    uint32_t reserved1, reserved2;
};
static_assert(sizeof(JoystickReading) == 52, "laid out as the Windows record");

struct JoystickCaps {
    char name[32];
    uint32_t xMin, xMax, yMin, yMax, zMin, zMax;
    uint32_t numButtons;
    uint32_t numAxes;
    uint32_t periodMin, periodMax;
};

// Asks for change notifications; none are ever sent (the joystick is polled).
bool JoystickSetCapture(WindowHandle window, uint32_t periodMs, bool onChange);
void JoystickReleaseCapture();
// False when joystick 1 is missing; the ranges are 0..65535 either way.
bool JoystickGetCaps(JoystickCaps* caps);
// Reads what reading->flags asks for. False when joystick 1 is missing or the
// read fails; the reading then holds the centre and no buttons.
bool JoystickGetPosition(JoystickReading* reading);

// Tests: while set, joystick 1 is this fake, read as given (dead zone applied
// when asked for). Null, like ClearFakeJoystick, puts the real device back; in
// the window stand-in that is no joystick at all.
void SetFakeJoystick(const JoystickReading* position, uint32_t numButtons);
void ClearFakeJoystick();
