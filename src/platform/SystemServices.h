#pragma once
// What the operating system answers and the other parts of this folder and the
// program ask for: the clocks, the number of cores, the program's own file and
// the user's data folder. linux/ and win32/ each define them for their system.

#include <cstdint>
#include <string>

#include "platform/Clock.h"

// Milliseconds of a clock that never steps back, wrapping at 2^32.
uint32_t SystemMilliseconds();
// The local date and time of day now.
LocalTimeOfDay SystemLocalTime();
// Cores this process may run on, at least 1.
int SystemCoreCount();

// The running program's file, absolute; empty when the system does not say.
std::string ProgramFile();
// The number of this process, for names that no other process uses at once.
long ProcessNumber();
// The folder where per-user data of programs belongs: $XDG_DATA_HOME when it
// is absolute, else $HOME/.local/share on Linux; %LOCALAPPDATA% on Windows.
// Empty when the environment names none; why names the variables looked at.
std::string UserDataFolder(std::string* why);
