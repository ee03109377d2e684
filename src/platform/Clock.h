#pragma once
// The millisecond clock and the local time of day.
#include <cstdint>

// Unsigned 32-bit millisecond count that wraps around.
uint32_t ClockMilliseconds();

// Tests drive the clock: while a source is installed every read returns its
// value. Pass nullptr to return to the real clock.
typedef uint32_t (*ClockSource)();
void SetClockSource(ClockSource source);

struct LocalTimeOfDay {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
LocalTimeOfDay GetLocalTimeOfDay();

// Tests fix the local time: while set, GetLocalTimeOfDay returns it.
void SetFixedLocalTime(const LocalTimeOfDay* fixed);
