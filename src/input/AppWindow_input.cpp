// The application window's part of a turn's input: the FrameInput read from
// the devices or taken from the tape, recorded, and turned into what it
// does - Escape, the player controllers with the mouse and joystick deltas,
// the light key. Key states and mouse buttons are not read from the system
// here; the window procedure keeps them from the key and button messages of
// the drain before this. The scene and the controllers are the caller's:
// the frame loop (app/) hands in the program's own.
#include <cstring>

#include "base/AppWindow.h"
#include "input/FrameInput.h"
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

}  // namespace

FrameInput AppWindow::ReadDevices(bool withPointer)
{
    FrameInput input;
    std::memcpy(input.keys, keyStates, sizeof input.keys);
    for (int b = 0; b < 3; ++b)
        input.buttons[b] = mouseButtons[b];
    if (!withPointer)
        return input;
    // Without a window nothing is active, so the cursor is left alone.
    input.active = window != nullptr && GetPlatformActiveWindow() == window;
    if (input.active) {
        // A failed read counts as a cursor at the centre: no turn.
        Point cursor = {mouseCentreX, mouseCentreY};
        GetPlatformCursorPos(&cursor);
        input.cursorX = cursor.x - mouseCentreX;
        input.cursorY = cursor.y - mouseCentreY;
        // A failed read leaves the centred stick the platform reports.
        JoystickGetPosition(&joystickReading);
    } else {
        // Another window has the focus: give the cursor back to it.
        ClipPlatformCursor(nullptr);
    }
    input.joystickX = joystickReading.x;
    input.joystickY = joystickReading.y;
    input.joystickButtons = joystickReading.buttons;
    return input;
}

FrameInput AppWindow::TakeFrameInput(const FrameInput* given)
{
    const bool replaying = tape != nullptr && tape->Replaying();
    const FrameInput live = given != nullptr ? *given : ReadDevices(!replaying);
    cursorRead_ = given == nullptr && !replaying && live.active;
    FrameInput input = live;
    if (replaying) {
        // Escape held by the user, not by the tape, stops the replay as it
        // stops the program.
        const bool userEscape = live.keys[vk::Escape] != 0 && tape->Replayed().keys[vk::Escape] == 0;
        // Past the file's last frame nothing is held, and the run ends as
        // Escape would end it.
        input = FrameInput();
        if (!tape->NextFrame(input) || userEscape)
            PostWindowMessage(window, WM_DESTROY, 0, 0);
    }
    if (tape != nullptr && tape->Recording())
        tape->RecordFrame(input);
    return input;
}

void AppWindow::UseFrameInput(const FrameInput& input, Scene* scene, PlayerControl* control)
{
    // The positions are unsigned; their difference is read as signed so a
    // stick left of centre turns the other way.
    const int32_t stickX = static_cast<int32_t>(input.joystickX - joystickCentreX);
    const int32_t stickY = static_cast<int32_t>(input.joystickY - joystickCentreY);
    const Vector3 joystickDelta(
        static_cast<float>(static_cast<double>(static_cast<float>(stickX)) * joystickSensitivity),
        static_cast<float>(static_cast<double>(static_cast<float>(stickY)) * joystickSensitivity), 0.0f);

    Vector3 mouseDelta;
    if (input.active) {
        // The cursor's screen point, back from its offset, so the delta is
        // the same difference of two floats however the input was had.
        const int32_t cursorX = mouseCentreX + input.cursorX;
        const int32_t cursorY = mouseCentreY + input.cursorY;
        // Screen y grows downwards: moving the mouse down gives a positive y.
        mouseDelta.x = static_cast<float>(
            (static_cast<double>(static_cast<float>(cursorX)) - static_cast<float>(mouseCentreX)) * mouseSensitivity);
        mouseDelta.y = static_cast<float>(
            (static_cast<double>(static_cast<float>(cursorY)) - static_cast<float>(mouseCentreY)) * mouseSensitivity);
    }

    // The shut-down runs when the next drain dispatches this; the rest of the
    // turn goes on as usual.
    if (input.keys[vk::Escape])
        PostWindowMessage(window, WM_DESTROY, 0, 0);

    if (!scene)
        return;
    PlayerControl fallback;  // it holds nothing, so any instance will do
    if (!control)
        control = &fallback;

    for (int32_t i = 0; i < scene->playerCount; ++i) {
        control->Control(*scene, i, input, mouseDelta, joystickDelta);
        // Back to the centre, so the next turn's delta is the motion since now.
        if (cursorRead_)
            SetPlatformCursorPos(mouseCentreX, mouseCentreY);
    }

    if (input.keys[vk::Numpad1] && scene->lightCount >= 1) {
        Light& light = scene->lights[0];
        light.SetPosition(light.position[0], light.position[1] + kLightRisePerFrame, light.position[2],
                          light.position[3]);
    }
}

void AppWindow::PollInput(Scene* scene, PlayerControl* control)
{
    UseFrameInput(TakeFrameInput(nullptr), scene, control);
}
