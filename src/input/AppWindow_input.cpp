// The per-frame input poll of the application window: mouse and joystick
// turned into turn deltas, Escape, the light key, and the player controllers.
// Key states and mouse buttons are not read here; the window procedure keeps
// them from the key and button messages of the drain before this. A replay
// gives all of it instead, and a recording is handed what was read. The
// scene and the controllers are the caller's: the frame loop's no-argument
// poll (app/) hands in the program's own.
#include <cstring>

#include "base/AppWindow.h"
#include "input/InputTape.h"
#include "input/PlayerControl.h"
#include "platform/Cursor.h"
#include "platform/Joystick.h"
#include "platform/Keys.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace {

// World units light 0 rises per turn while its key is held.
const float kLightRisePerFrame = 0.5f;

} // namespace

void AppWindow::PollInput(Scene* scene, PlayerControl* control)
{
    const bool replaying = tape != nullptr && tape->Replaying();
    bool active = false;
    // A failed cursor read counts as a cursor at the centre: no turn.
    Point cursor = {mouseCentreX, mouseCentreY};
    if (replaying) {
        // What the window procedure wrote over the last replayed keys is the
        // user's: Escape held stops the replay as it stops the program.
        const bool userEscape = keyStates[vk::Escape] != 0 && tape->Replayed().keys[vk::Escape] == 0;
        FrameInput input;
        // Past the file's last frame nothing is held, and the run ends as
        // Escape would end it.
        if (!tape->NextFrame(input) || userEscape)
            PostWindowMessage(window, WM_DESTROY, 0, 0);
        std::memcpy(keyStates, input.keys, sizeof keyStates);
        for (int b = 0; b < 3; ++b)
            mouseButtons[b] = input.buttons[b];
        active = input.active;
        cursor.x = mouseCentreX + input.cursorX;
        cursor.y = mouseCentreY + input.cursorY;
        joystickReading.x = input.joystickX;
        joystickReading.y = input.joystickY;
        joystickReading.buttons = input.joystickButtons;
    } else {
        // Without a window nothing is active, so the cursor is left alone.
        active = window != nullptr && GetPlatformActiveWindow() == window;
        if (active) {
            GetPlatformCursorPos(&cursor);
            // A failed read leaves the centred stick the platform reports.
            JoystickGetPosition(&joystickReading);
        } else {
            // Another window has the focus: give the cursor back to it.
            ClipPlatformCursor(nullptr);
        }
    }
    if (tape != nullptr && tape->Recording()) {
        FrameInput input;
        std::memcpy(input.keys, keyStates, sizeof input.keys);
        for (int b = 0; b < 3; ++b)
            input.buttons[b] = mouseButtons[b];
        input.active = active;
        input.cursorX = active ? cursor.x - mouseCentreX : 0;
        input.cursorY = active ? cursor.y - mouseCentreY : 0;
        input.joystickX = joystickReading.x;
        input.joystickY = joystickReading.y;
        input.joystickButtons = joystickReading.buttons;
        tape->RecordFrame(input);
    }
    const bool moveCursor = active && !replaying;

    // The positions are unsigned; their difference is read as signed so a
    // stick left of centre turns the other way.
    const int32_t stickX = static_cast<int32_t>(joystickReading.x - joystickCentreX);
    const int32_t stickY = static_cast<int32_t>(joystickReading.y - joystickCentreY);
    const Vector3 joystickDelta(
        static_cast<float>(static_cast<double>(static_cast<float>(stickX)) * joystickSensitivity),
        static_cast<float>(static_cast<double>(static_cast<float>(stickY)) * joystickSensitivity),
        0.0f);

    Vector3 mouseDelta;
    if (active) {
        // Screen y grows downwards: moving the mouse down gives a positive y.
        mouseDelta.x = static_cast<float>(
            (static_cast<double>(static_cast<float>(cursor.x)) - static_cast<float>(mouseCentreX)) *
            mouseSensitivity);
        mouseDelta.y = static_cast<float>(
            (static_cast<double>(static_cast<float>(cursor.y)) - static_cast<float>(mouseCentreY)) *
            mouseSensitivity);
    }

    // The shut-down runs when the next drain dispatches this; the rest of the
    // turn goes on as usual.
    if (keyStates[vk::Escape]) PostWindowMessage(window, WM_DESTROY, 0, 0);

    if (!scene) return;
    PlayerControl fallback;  // it holds nothing, so any instance will do
    if (!control) control = &fallback;

    for (int32_t i = 0; i < scene->playerCount; ++i) {
        control->KeyboardControl(*scene, i, keyStates);
        control->MouseControl(*scene, i, mouseDelta, mouseButtons);
        control->JoystickControl(*scene, i, joystickDelta, joystickReading);
        // Back to the centre, so the next turn's delta is the motion since now.
        if (moveCursor) SetPlatformCursorPos(mouseCentreX, mouseCentreY);
    }

    if (keyStates[vk::Numpad1] && scene->lightCount >= 1) {
        Light& light = scene->lights[0];
        light.SetPosition(light.position[0], light.position[1] + kLightRisePerFrame, light.position[2],
                          light.position[3]);
    }
}
