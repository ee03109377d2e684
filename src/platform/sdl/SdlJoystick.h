#pragma once
// Joystick 1 through the SDL2 joystick subsystem, started on first use.

#include <cstdint>

bool SdlJoystickPresent();
bool DescribeSdlJoystick(char* name, int nameBytes, uint32_t* buttons, uint32_t* axes);
// Axes 0 to 5 on 0..65535 (an axis the stick lacks is left as it was),
// buttons 1 to 32 as bits.
bool ReadSdlJoystick(uint32_t axes[6], uint32_t* buttons);
// Closes the stick and stops the subsystem.
void ReleaseSdlJoystick();
