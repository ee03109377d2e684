// The turn's one input record on the display-free window stand-in: an input
// handed in is the turn's whole input, with the devices left alone; a tape
// that records is handed what the turn took, and replaying it gives the same
// records back, with live Escape and the file's end stopping the replay.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/AppWindow.h"
#include "input/FrameInput.h"
#include "input/InputTape.h"
#include "input/PlayerControl.h"
#include "platform/Cursor.h"
#include "platform/Joystick.h"
#include "platform/Keys.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "support/TempDir.h"

namespace {

long QuietProcedure(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    return DefaultWindowProc(window, message, wordParam, longParam);
}

const int32_t kCentreX = 300;
const int32_t kCentreY = 200;

// An active stand-in window, its cursor 30 right of the centre and a
// joystick pushed right, so a turn that read the devices would show it.
struct Rig {
    AppWindow app;
    WindowHandle window = nullptr;

    Rig()
    {
        UseWindowStandIn(true);
        WindowClassInfo windowClass{};
        windowClass.procedure = QuietProcedure;
        windowClass.className = "FrameInputTest";
        RegisterWindowClass(&windowClass);
        window = CreatePlatformWindow("FrameInputTest", "FrameInputTest", WS_POPUP, 0, 0, 640, 480, nullptr);
        app.window = window;
        app.mouseCentreX = kCentreX;
        app.mouseCentreY = kCentreY;
        StandInSetActiveWindow(window);
        SetPlatformCursorPos(kCentreX + 30, kCentreY);
        JoystickReading stick{};
        stick.size = sizeof stick;
        stick.x = kJoystickAxisCentre + 20000;
        stick.y = kJoystickAxisCentre;
        SetFakeJoystick(&stick, 2);
        ClearMessageQueue();
    }

    ~Rig()
    {
        ClearFakeJoystick();
        ClearMessageQueue();
        ReleaseWindowSystem();
    }

    bool DestroyPosted()
    {
        WindowMessage message{};
        const bool posted = PeekWindowMessage(&message, PM_NOREMOVE) && message.message == WM_DESTROY;
        ClearMessageQueue();
        return posted;
    }
};

bool Same(const FrameInput& a, const FrameInput& b)
{
    return std::memcmp(a.keys, b.keys, sizeof a.keys) == 0 && a.buttons[0] == b.buttons[0] &&
           a.buttons[1] == b.buttons[1] && a.buttons[2] == b.buttons[2] && a.active == b.active &&
           a.cursorX == b.cursorX && a.cursorY == b.cursorY && a.joystickX == b.joystickX &&
           a.joystickY == b.joystickY && a.joystickButtons == b.joystickButtons;
}

// A mixed run: keys, buttons, focus, cursor offsets and a stick that moves.
std::vector<FrameInput> SomeFrames()
{
    std::vector<FrameInput> frames(5);
    frames[0].keys[vk::Up] = 1;
    frames[1].keys[vk::Up] = 1;
    frames[1].buttons[0] = true;
    frames[1].active = true;
    frames[1].cursorX = -7;
    frames[1].cursorY = 12;
    frames[2].active = true;
    frames[2].joystickX = 40000;
    frames[2].joystickY = 1234;
    frames[2].joystickButtons = 2;
    frames[3].keys[vk::Numpad1] = 1;
    frames[3].buttons[2] = true;
    frames[3].joystickX = 40000;
    frames[3].joystickY = 1234;
    return frames;
}

}  // namespace

TEST(FrameInput, AGivenInputIsTheWholeTurnAndTheDevicesAreLeftAlone)
{
    Rig rig;
    Scene scene;
    scene.AddPlayers(1);
    scene.AddObjects(2);
    scene.players[0].controller = Player::kControllerMouse;
    scene.players[0].playerObjectIndex = 0;
    scene.players[0].cameraObjectIndex = 1;
    PlayerControl control;
    rig.app.keyStates[vk::Escape] = 1;  // held on the keyboard, not in the input given
    rig.app.mouseButtons[1] = true;
    const JoystickReading before = rig.app.joystickReading;
    const int setsBefore = PlatformCursorSetCount();
    const int unclipsBefore = PlatformCursorUnclipCount();

    FrameInput given;
    given.keys[vk::Down] = 1;
    given.buttons[2] = true;
    const FrameInput taken = rig.app.TakeFrameInput(&given);
    rig.app.UseFrameInput(taken, &scene, &control);

    EXPECT_TRUE(Same(taken, given));
    EXPECT_FALSE(rig.DestroyPosted());
    EXPECT_EQ(PlatformCursorSetCount(), setsBefore);
    EXPECT_EQ(PlatformCursorUnclipCount(), unclipsBefore);
    EXPECT_EQ(rig.app.joystickReading.x, before.x);
    EXPECT_TRUE(scene.objects[0].transform.IsIdentity()) << "the cursor's offset turned the player";

    // The devices' turn reads all of it, and puts the cursor back once per player.
    const FrameInput read = rig.app.TakeFrameInput(nullptr);
    EXPECT_EQ(read.keys[vk::Escape], 1);
    EXPECT_TRUE(read.buttons[1]);
    EXPECT_TRUE(read.active);
    EXPECT_EQ(read.cursorX, 30);
    EXPECT_EQ(read.joystickX, kJoystickAxisCentre + 20000);
    rig.app.UseFrameInput(read, &scene, &control);
    EXPECT_TRUE(rig.DestroyPosted());
    EXPECT_EQ(PlatformCursorSetCount() - setsBefore, 1);
}

TEST(FrameInput, ARecordedRunReplaysItsInputsAndLiveEscapeOrTheEndStopsIt)
{
    TempDir dir;
    const std::string file = dir.File("run.replay");
    const std::vector<FrameInput> frames = SomeFrames();
    {
        Rig rig;
        InputTape tape;
        std::string problem;
        ASSERT_TRUE(tape.StartRecording(file, {}, problem)) << problem;
        rig.app.tape = &tape;
        for (const FrameInput& frame : frames)
            EXPECT_TRUE(Same(rig.app.TakeFrameInput(&frame), frame));
        tape.FinishRecording(nullptr);
        ASSERT_FALSE(tape.WriteFailed());
    }
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "input given" : "the devices");
        Rig rig;
        InputTape tape;
        std::string problem;
        ASSERT_TRUE(tape.StartReplay(file, problem)) << problem;
        rig.app.tape = &tape;
        // What is held live does not reach the turn; only Escape is heard.
        FrameInput live;
        live.keys[vk::Left] = 1;
        rig.app.keyStates[vk::Left] = 1;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const FrameInput taken = rig.app.TakeFrameInput(given ? &live : nullptr);
            EXPECT_TRUE(Same(taken, frames[f])) << f;
            EXPECT_FALSE(rig.DestroyPosted()) << f;
        }
        const FrameInput past = rig.app.TakeFrameInput(given ? &live : nullptr);
        EXPECT_TRUE(Same(past, FrameInput()));
        EXPECT_TRUE(rig.DestroyPosted());
    }
    Rig rig;
    InputTape tape;
    std::string problem;
    ASSERT_TRUE(tape.StartReplay(file, problem)) << problem;
    rig.app.tape = &tape;
    rig.app.TakeFrameInput(nullptr);
    EXPECT_FALSE(rig.DestroyPosted());
    rig.app.keyStates[vk::Escape] = 1;
    const FrameInput taken = rig.app.TakeFrameInput(nullptr);
    EXPECT_TRUE(Same(taken, frames[1])) << "the tape's frame is still the turn's";
    EXPECT_TRUE(rig.DestroyPosted());
}
