/*
 * Answers joystick queries from one of two sources: a fake reading set by tests, or the device the
 * window back end polls. The fake takes precedence while g_fake is set. Position queries gather
 * the values in a local copy, apply the dead zone there and then write back only the requested
 * fields.
 */
#include "platform/Joystick.h"

#include <cstdlib>
#include <cstring>

#include "platform/WindowBackEndInUse.h"

namespace {
// Half-width of the band around the centre that reads as centred when the
// dead zone is asked for: worn sticks rest a little off centre.
constexpr uint32_t kDeadZone = 1024;

bool g_fake = false;
JoystickReading g_fakeReading{};
uint32_t g_fakeButtons = 0;

uint32_t ApplyDeadZone(uint32_t value)
{
    // Signed arithmetic keeps values below the centre from wrapping. With the centre at 32767,
    // readings from 31743 to 33791 become 32767, while 33792 passes unchanged.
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
    // Each step clears the lowest set bit, so the loop runs once per pressed button: 11 goes to
    // 10, 8, 0 and counts 3.
    for (; bits; bits &= bits - 1)
        ++n;
    return n;
}
}  // namespace

bool JoystickSetCapture(WindowHandle, uint32_t, bool) { return g_fake || WindowBackEndInUse().joystickPresent(); }

void JoystickReleaseCapture() {}

bool JoystickGetCaps(JoystickCaps* caps)
{
    if (!caps)
        return false;
    std::memset(caps, 0, sizeof *caps);
    // Filled before the device is asked, so the ranges are there even when the query fails.
    FillRanges(caps);
    if (g_fake) {
        // The copy stops one byte short, and the zeroed record supplies the terminator.
        std::strncpy(caps->name, "test joystick", sizeof caps->name - 1);
        caps->numButtons = g_fakeButtons;
        caps->numAxes = 2;
        return true;
    }
    return WindowBackEndInUse().describeJoystick(caps->name, static_cast<int>(sizeof caps->name), &caps->numButtons,
                                                 &caps->numAxes);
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
        uint32_t axes[6] = {kJoystickAxisCentre, kJoystickAxisCentre, kJoystickAxisCentre,
                            kJoystickAxisCentre, kJoystickAxisCentre, kJoystickAxisCentre};
        uint32_t buttons = 0;
        if (!WindowBackEndInUse().readJoystick(axes, &buttons)) {
            // On failure the centre is written whatever the flags ask for; size and flags keep the
            // caller's values.
            Centre(reading);
            return false;
        }
        r.x = axes[0];
        r.y = axes[1];
        r.z = axes[2];
        r.r = axes[3];
        r.u = axes[4];
        r.v = axes[5];
        r.buttons = buttons;
    }
    // Only x and y are snapped to the centre; these are also the only axes copied back below.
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
    // Kept as a copy, so the caller's record need not outlive this call.
    g_fakeReading = *position;
    g_fakeButtons = numButtons;
}

void ClearFakeJoystick() { g_fake = false; }
