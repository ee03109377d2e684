/*
 * Answers the program's questions about the machine and its own process through single Win32
 * calls: time, cores, executable path, process number and data folder. The functions do not call
 * one another, and what lasts between calls is the timer period asked for once. Failures come back
 * as an empty string, or as one core.
 */
#include "platform/win32/Win32.h"

#include <mmsystem.h>

#include <cstdlib>
#include <vector>

#include "platform/SystemServices.h"

uint32_t SystemMilliseconds()
{
    // The multimedia clock ticks every millisecond only once a period is
    // asked for; the request lasts as long as the process.
    static const bool periodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)periodSet;
    // The count wraps to 0 after 2^32 ms, about 49.7 days, so take intervals by unsigned
    // subtraction: 5 - 4294967290 gives 11.
    return static_cast<uint32_t>(timeGetTime());
}

LocalTimeOfDay SystemLocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    LocalTimeOfDay t{};
    t.year = now.wYear;
    t.month = now.wMonth;
    t.dayOfWeek = now.wDayOfWeek;
    t.day = now.wDay;
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    t.milliseconds = now.wMilliseconds;
    return t;
}

int SystemCoreCount()
{
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int cores = 0;
        // Clears the lowest set bit each turn: 1011 becomes 1010, 1000, then 0, so three cores.
        for (; process != 0; process &= process - 1)
            ++cores;
        return cores;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

std::string ProgramFile()
{
    std::vector<char> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return "";
        // A name that fills the buffer may have been cut.
        if (length < name.size())
            return std::string(name.data(), length);
        name.resize(name.size() * 2);
    }
}

long ProcessNumber() { return static_cast<long>(GetCurrentProcessId()); }

std::string UserDataFolder(std::string* why)
{
    const char* local = std::getenv("LOCALAPPDATA");
    if (local && local[0] != '\0')
        return local;
    // The reason is written on failure alone, and an empty variable counts as unset.
    if (why)
        *why = "LOCALAPPDATA names no folder for it";
    return "";
}
