/*
 * Serves a wrapping millisecond count and the local time of day, each from the system unless an
 * override is set. The two overrides are independent, and both live in plain globals without
 * locking.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace {
ClockSource g_clockSource = nullptr;
bool g_localTimeFixed = false;
LocalTimeOfDay g_fixedLocalTime{};
}  // namespace

uint32_t ClockMilliseconds()
{
    if (g_clockSource)
        return g_clockSource();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so differences between two reads
    // stay meaningful.
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, which wrap after about 49.7 days; unsigned subtraction of two reads
    // still gives the right span across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SetClockSource(ClockSource source) { g_clockSource = source; }

LocalTimeOfDay GetLocalTimeOfDay()
{
    if (g_localTimeFixed)
        return g_fixedLocalTime;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalTimeOfDay t{};
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    t.second = static_cast<uint16_t>(local.tm_sec);
    t.milliseconds = static_cast<uint16_t>(
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

void SetFixedLocalTime(const LocalTimeOfDay* fixed)
{
    g_localTimeFixed = fixed != nullptr;
    if (fixed)
        g_fixedLocalTime = *fixed;
}
