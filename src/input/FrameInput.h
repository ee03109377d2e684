#pragma once
// Everything one turn of the frame loop takes in: filled from the devices,
// from a replay file or by a caller that plays the devices itself (an
// off-screen run's key script), and the one thing the controllers, the
// Escape check, the light key and the screenshot key look at. A run is
// decided by its scene and this record of each frame, which is what a replay
// file holds.

#include <cstdint>

struct FrameInput {
    uint8_t keys[256] = {};  // by virtual-key code; 1 while down
    bool buttons[3] = {};    // mouse left, middle, right
    bool active = false;     // the window had the keyboard focus
    int32_t cursorX = 0;     // cursor offset from the window's centre, pixels
    int32_t cursorY = 0;
    uint32_t joystickX = 0;  // the reading the poll used, raw
    uint32_t joystickY = 0;
    uint32_t joystickButtons = 0;
};
