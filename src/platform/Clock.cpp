/*
 * Answers time queries from the system unless a replacement is set; the millisecond count and the
 * time of day are replaced independently.
 */
#include "platform/Clock.h"

#include "platform/SystemServices.h"

namespace {
ClockSource g_clockSource = nullptr;
bool g_localTimeFixed = false;
LocalTimeOfDay g_fixedLocalTime{};
}  // namespace

uint32_t ClockMilliseconds()
{
    if (g_clockSource)
        return g_clockSource();
    return SystemMilliseconds();
}

void SetClockSource(ClockSource source) { g_clockSource = source; }

LocalTimeOfDay GetLocalTimeOfDay()
{
    if (g_localTimeFixed)
        return g_fixedLocalTime;
    return SystemLocalTime();
}

void SetFixedLocalTime(const LocalTimeOfDay* fixed)
{
    g_localTimeFixed = fixed != nullptr;
    // The value is copied, so the caller's struct need not outlive the call.
    if (fixed)
        g_fixedLocalTime = *fixed;
}
