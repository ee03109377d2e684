/*
 * Answers questions about the clock, the processor count, the running program and the user's
 * folder from Linux and the standard library.
 */
#include "platform/SystemServices.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

uint32_t SystemMilliseconds()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two readings still gives
    // the right span across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

LocalTimeOfDay SystemLocalTime()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalTimeOfDay t{};
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    t.second = static_cast<uint16_t>(local.tm_sec);
    // Taken from the same reading as the seconds, so the two cannot straddle a second's change.
    t.milliseconds = static_cast<uint16_t>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

int SystemCoreCount()
{
    cpu_set_t set;
    // Counts the processors this process may run on, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::string ProgramFile()
{
    std::error_code error;
    // With the error code, a failed read yields an empty string instead of throwing.
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

long ProcessNumber() { return static_cast<long>(getpid()); }

std::string UserDataFolder(std::string* why)
{
    namespace fs = std::filesystem;
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over; HOME=/home/u then gives /home/u/.local/share.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return (fs::path(home) / ".local" / "share").string();
    if (why)
        *why = "neither XDG_DATA_HOME nor HOME names a folder for it";
    return "";
}
