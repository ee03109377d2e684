#pragma once
// The program's one window: the window and its class, the device and
// rendering contexts, the full-screen switch, the projection kept in step
// with the client area, and what the window procedure hears about keys,
// mouse buttons and window position. It also holds the settings the settings
// file writes into it and the joystick records the input poll reads.
//
// Declared here, below the subsystems, because the input (input/) makes each
// turn's FrameInput from its devices and tape, and the frame loop (app/)
// presents frames on its device context; the members are defined where their
// work is:
//   base/AppWindow.cpp          construction, the log writer, destruction
//   app/AppWindow_window.cpp    display mode, window and GL context, resizing, the
//                               no-argument PollInput, and ReadSettings and
//                               LoadScenes on the program's scene
//   app/AppWindow_events.cpp    the window procedure's handlers
//   load/AppWindow_settings.cpp ReadSettings and LoadScenes on a given scene,
//                               SceneFileNames
//   input/AppWindow_input.cpp   ReadDevices, TakeFrameInput, UseFrameInput, PollInput
//                               on a given scene and controllers

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Joystick.h"
#include "platform/WindowTypes.h"

struct FrameInput;
class FrameTimer;
class InputTape;
class Logger;
class PlayerControl;
class Scene;

class AppWindow {
public:
    // Defaults, then a capture request and a capability query for joystick 1.
    AppWindow();
    // The same with another title (class name and window title).
    explicit AppWindow(const char* title);
    // Writes "Destructing Korvel" through the log writer, if there is one.
    ~AppWindow();

    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Stores the log writer; the AppWindow does not own it.
    void SetLog(Logger* logger);

    // Full screen at the rectangle's right x bottom and the colour bits. On
    // success the style becomes WS_POPUP; on refusal a message box, false,
    // style unchanged.
    bool ChangeDisplayMode();

    // Registers the class, makes the window at (0, 0) sized for the wanted
    // client area, shows and raises it. WM_CREATE makes the GL context inside.
    // False after the failure was logged and shown. Only the instance and the
    // show command are used.
    bool CreateAppWindow(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine,
                         int showCommand);

    // Double-buffered RGBA with the colour bits and a 16-bit depth buffer.
    // False after the failure was logged and shown.
    bool SetupPixelFormat(DeviceContextHandle deviceContext);

    // Pixel format (a failure posts the quit message), rendering context made
    // current, projection for width / height, and the four GL strings logged.
    void CreateGLContext(DeviceContextHandle deviceContext, int width, int height, float nearDist, float farDist);

    // Reads the client rectangle and sets the projection for its aspect. A
    // client area of height 0 (minimised) keeps the projection it had.
    void Resize(float nearDist, float farDist);

    // Settings file, first pass: everything but scene loading, into this
    // window, the scene's players and font and the timer (either may be null,
    // and its entries are then passed over). False when the file cannot be
    // opened.
    bool ReadSettings(const char* fileName, Scene* scene, FrameTimer* timer);
    // Settings file, second pass: loads each named scene into the scene. False
    // when the file cannot be opened. refusedScenes, when given, gets the
    // number of geometry files that were missing or refused.
    bool LoadScenes(const char* fileName, Scene* scene, int* refusedScenes = nullptr);
    // The same two on the program's scene and timer (app/).
    bool ReadSettings(const char* fileName);
    bool LoadScenes(const char* fileName, int* refusedScenes = nullptr);
    // The files a start-up reads the scene from: the settings file, then each
    // geometry file it loads followed by that file's attribute file, as
    // named in the files. Only the settings file, when it cannot be opened.
    static std::vector<std::string> SceneFileNames(const char* fileName);
    // One turn's input is one FrameInput, made by TakeFrameInput and acted on
    // by UseFrameInput; the frame loop runs the two, and the screenshot key
    // looks at the same record.
    //
    // What the devices give this turn: the keys and mouse buttons as the
    // window procedure keeps them, and with withPointer the focus and, while
    // the window has it, the cursor's offset from the centre and a new
    // joystick reading (kept in joystickReading, which goes on being used
    // while the focus is elsewhere). Without the focus the cursor is given
    // back to the other window. A replay's turn reads only the keys and
    // buttons, for the Escape that stops it.
    FrameInput ReadDevices(bool withPointer);
    // The turn's input: while the tape replays, its next frame (past its last
    // one nothing is held and the run ends; Escape held in the live input and
    // not on the tape ends it too); otherwise the live input, which is given
    // or else read from the devices. The tape is handed it while it records.
    FrameInput TakeFrameInput(const FrameInput* given);
    // What a turn's input does: Escape posts the destroy (the turn still goes
    // on), each player's controllers get the input with the mouse and stick
    // deltas, and keypad 1 raises light 0. When the turn read the cursor from
    // the devices it is put back to the centre after each player. Without a
    // scene only Escape is seen to; without controllers a stand-in does their
    // work, as they hold no state.
    void UseFrameInput(const FrameInput& input, Scene* scene, PlayerControl* control);
    // One turn of the devices' input, taken and used, on the program's scene
    // and controllers. Defined with the program's globals (app/), which it
    // hands to the form below.
    void PollInput();
    // The same turn on the scene and controllers given (input/).
    void PollInput(Scene* scene, PlayerControl* control);

    // Handlers of the window procedure; each answers 1. OnKey and OnButton
    // only record the key or button, for ReadDevices.
    long OnCreate(WindowHandle window);
    long OnMove();
    long OnSize();
    long OnPaint();
    long OnClose();
    long OnKey(uintptr_t wordParam, bool down);
    long OnButton(int button, bool down);

    // Mouse-button indices.
    enum { kButtonLeft = 0, kButtonMiddle = 1, kButtonRight = 2 };

    WindowClassInfo windowClass{};
    WindowHandle window = nullptr;
    DeviceContextHandle deviceContext = nullptr;  // buffers are swapped and the font built on it
    RenderingContextHandle renderingContext = nullptr;
    // Before creation the wanted client area (right = width, bottom = height),
    // then the outer rectangle, after each resize the client rectangle.
    Rect windowRect{0, 0, 640, 480};
    uint8_t colourBits = 16;
    uint32_t windowStyle = WS_OVERLAPPEDWINDOW;
    char title[200];
    Logger* log = nullptr;

    uint8_t keyStates[256];  // by virtual-key code; 1 while down; kept by the window procedure
    bool fullScreen = false;
    float nearDistance = 0.1f;
    float farDistance = 500.0f;
    bool safeRendering = false;  // immediate-mode renderer
    float mouseSensitivity = 0.1f;
    int32_t mouseCentreX = 0;  // screen point the cursor is returned to; set by WM_MOVE
    int32_t mouseCentreY = 0;
    bool mouseButtons[3];  // left, middle, right; 1 while down
    float joystickSensitivity = 1e-05f;
    JoystickReading joystickReading{};  // the last one ReadDevices took
    JoystickCaps joystickCaps{};
    uint32_t joystickCentreX = 0;
    uint32_t joystickCentreY = 0;
    // Not owned. While it replays, TakeFrameInput takes each frame's input
    // from it instead of the devices (the cursor is then left alone); while
    // it records, it is handed each frame's input.
    InputTape* tape = nullptr;

private:
    void Init(const char* titleText);

    // The last TakeFrameInput read the cursor, so it goes back to the centre.
    bool cursorRead_ = false;
};

// The window procedure of the class. It reaches the AppWindow through the
// global pointer; once shut-down has released it, every message gets the
// default handling.
long WindowProc(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam);
