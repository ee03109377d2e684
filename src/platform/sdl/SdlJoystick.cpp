/*
 * Polls the joystick at SDL's index 0 through one open handle that the calls share. Presence,
 * description and reading go through OpenStick, which starts the subsystem, drops an unplugged
 * stick and looks for another, so no device events are needed. After ReleaseSdlJoystick the next
 * such call starts over.
 */
#include "platform/sdl/SdlJoystick.h"

#include <SDL.h>

#include <cstring>

namespace {
bool g_started = false;
SDL_Joystick* g_stick = nullptr;

SDL_Joystick* OpenStick()
{
    if (!g_started) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return nullptr;
        g_started = true;
    }
    // The handle of an unplugged stick does not come back to life, so it is closed and index 0 is
    // tried afresh.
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

}  // namespace

bool SdlJoystickPresent() { return OpenStick() != nullptr; }

bool DescribeSdlJoystick(char* name, int nameBytes, uint32_t* buttons, uint32_t* axes)
{
    SDL_Joystick* stick = OpenStick();
    if (!stick)
        return false;
    const char* stickName = SDL_JoystickName(stick);
    std::strncpy(name, stickName ? stickName : "", static_cast<size_t>(nameBytes - 1));
    // Held to the 32 bits of the mask that ReadSdlJoystick fills; a negative error value becomes
    // 0.
    const int buttonCount = SDL_JoystickNumButtons(stick);
    *buttons = static_cast<uint32_t>(buttonCount > 32 ? 32 : (buttonCount < 0 ? 0 : buttonCount));
    const int axisCount = SDL_JoystickNumAxes(stick);
    *axes = static_cast<uint32_t>(axisCount < 0 ? 0 : axisCount);
    return true;
}

bool ReadSdlJoystick(uint32_t axes[6], uint32_t* buttons)
{
    SDL_Joystick* stick = OpenStick();
    if (!stick)
        return false;
    SDL_JoystickUpdate();
    // The update may have just found the stick gone, so this is checked before the outputs are
    // touched.
    if (!SDL_JoystickGetAttached(stick))
        return false;
    const int axisCount = SDL_JoystickNumAxes(stick);
    // Shifts SDL's signed range up to start at zero: -32768 gives 0, a centred 0 gives 32768 and
    // 32767 gives 65535.
    for (int axis = 0; axis < 6 && axis < axisCount; ++axis)
        axes[axis] = static_cast<uint32_t>(static_cast<int>(SDL_JoystickGetAxis(stick, axis)) + 32768);
    *buttons = 0;
    const int buttonCount = SDL_JoystickNumButtons(stick);
    for (int b = 0; b < buttonCount && b < 32; ++b) {
        if (SDL_JoystickGetButton(stick, b))
            *buttons |= 1u << b;
    }
    return true;
}

void ReleaseSdlJoystick()
{
    if (g_stick)
        SDL_JoystickClose(g_stick);
    g_stick = nullptr;
    if (g_started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_started = false;
}
