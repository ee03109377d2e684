#include "app/Application.h"

#include "platform/GLHeaders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/AppWindow.h"
#include "base/FrameTimer.h"
#include "app/Globals.h"
#include "base/Logger.h"
#include "app/RunOptions.h"
#include "app/SceneWatch.h"
#include "app/StartUpCheck.h"
#include "base/Texts.h"
#include "input/FrameInput.h"
#include "input/InputTape.h"
#include "input/PlayerControl.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/DisplayMode.h"
#include "platform/GLContext.h"
#include "platform/Joystick.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "render/PngFile.h"
#include "scene/AuthorViews.h"
#include "scene/Billboard.h"
#include "scene/Scene.h"

namespace {
const char kSettingsFileName[] = "settings.atr";
// Exit code when the window could not be created: there would be no way to
// end a frame loop without a window.
constexpr int kExitNoWindow = 2;
constexpr int kExitQuit = 1;
constexpr int kAdditiveBillboard = 3;
constexpr int kExitReplayRefused = 2;
// A recording or a screenshot could not be written.
constexpr int kExitWriteFailed = 3;

const char kTextScreenshot[] = "Sn\xedmek obrazovky: ";
const char kTextScreenshotFailed[] = "Sn\xedmek obrazovky se nepoda\xf8ilo ulo\x9eit: ";
const char kTextRecordingFailed[] = "Z\xe1znam vstupu se nepoda\xf8ilo ulo\x9eit: ";

const char kTextReloading[] = "Zm\xecn\xecn soubor, sc\xe9na se na\xe8\xedt\xe1 znovu: ";
const char kTextReloadRefused[] =
    "Sc\xe9na z\xf9st\xe1v\xe1 p\xf8"
    "edchoz\xed";

SceneWatch* gSceneWatch = nullptr;

uint8_t gScreenshotKey = 0;
bool gScreenshotKeyWasDown = false;
// The author's readout and debug views: their keys, and what they show;
// copied into each scene the frame loop draws, so a reload keeps them.
uint8_t gReadoutKey = 0;
bool gReadoutKeyWasDown = false;
uint8_t gDebugViewKey = 0;
bool gDebugViewKeyWasDown = false;
AuthorViews gAuthorViews;
int gScreenshotCount = 0;
// Writes of this run that failed; each was told as it failed.
int gFailedWrites = 0;

// In the log and on standard error at once, so a user who plays on learns
// it while the run goes; the run then ends with kExitWriteFailed.
void TellFailedWrite(const char* logText, const char* what, const std::string& name, const std::string& reason)
{
    ++gFailedWrites;
    Logger::Log(gLogger, (logText + name + " (" + reason + ")").c_str());
    std::fprintf(stderr, "cannot write the %s %s: %s\n", what, name.c_str(), reason.c_str());
}

// A recording that failed to write stops at its failure; told once.
void TellTapeFailure()
{
    if (gAppWindow == nullptr || gAppWindow->tape == nullptr)
        return;
    std::string name, reason;
    if (gAppWindow->tape->TakeWriteFailure(name, reason))
        TellFailedWrite(kTextRecordingFailed, "recording", name, reason);
}

// True in the frame the key goes down: holding it acts once.
bool KeyWentDown(const FrameInput& input, uint8_t key, bool& wasDown)
{
    if (key == 0)
        return false;
    const bool down = input.keys[key] != 0;
    const bool wentDown = down && !wasDown;
    wasDown = down;
    return wentDown;
}

bool ScreenshotKeyWentDown(const FrameInput& input)
{
    return KeyWentDown(input, gScreenshotKey, gScreenshotKeyWasDown);
}

// A key that a player's controls of the running scene use.
bool IsPlayerKey(int key)
{
    for (int32_t p = 0; gScene && p < gScene->playerCount; ++p) {
        for (uint8_t bound : gScene->players[p].keySlots) {
            if (bound == key)
                return true;
        }
    }
    return false;
}

// Sets a key of the frame loop: 0 for none, and none for a key out of range
// (false) or a player's (false).
bool SetLoopKey(int key, uint8_t& slot, bool& wasDown)
{
    slot = 0;
    wasDown = false;
    if (key <= 0 || key > 255)
        return key == 0;
    if (IsPlayerKey(key))
        return false;
    slot = static_cast<uint8_t>(key);
    return true;
}

// The frame just drawn, still in the back buffer, beside the log.
void WriteScreenshot()
{
    const LocalTimeOfDay now = GetLocalTimeOfDay();
    char name[64];
    std::snprintf(name, sizeof name, "korvel-%04u%02u%02u-%02u%02u%02u-%d.png", now.year, now.month, now.day, now.hour,
                  now.minute, now.second, ++gScreenshotCount);
    std::string folder = gLogger ? gLogger->FileName() : "";
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
    std::string reason;
    if (WriteBackBufferPng(folder + name, gAppWindow->windowRect.right, gAppWindow->windowRect.bottom, reason))
        Logger::Log(gLogger, (std::string(kTextScreenshot) + name).c_str());
    else
        TellFailedWrite(kTextScreenshotFailed, "screenshot", folder + name, reason);
}
// The settings the settings file writes into the window and the timer, so a
// refused reload can put them back.
struct WindowSettings {
    explicit WindowSettings(const AppWindow& w)
        : near(w.nearDistance),
          far(w.farDistance),
          mouse(w.mouseSensitivity),
          joystick(w.joystickSensitivity),
          safe(w.safeRendering),
          period(gFrameTimer ? gFrameTimer->framePeriodMs : 0),
          speed(gFrameTimer ? gFrameTimer->referenceSpeed : 0)
    {
    }
    void Restore(AppWindow& w) const
    {
        w.nearDistance = near;
        w.farDistance = far;
        w.mouseSensitivity = mouse;
        w.joystickSensitivity = joystick;
        w.safeRendering = safe;
        if (gFrameTimer) {
            gFrameTimer->framePeriodMs = period;
            gFrameTimer->referenceSpeed = speed;
        }
    }
    float near, far, mouse, joystick;
    bool safe;
    int32_t period, speed;
};

// Loads the scene again as start-up does, into a new Scene that replaces the
// running one only when every geometry file loaded. The window stays as it
// is: its size, colour depth and full-screen state are not read again.
void ReloadScene(const std::vector<std::string>& changed)
{
    std::string names;
    for (const std::string& name : changed)
        names += (names.empty() ? "" : ", ") + name;
    Logger::Log(gLogger, (kTextReloading + names).c_str());

    AppWindow& window = *gAppWindow;
    const WindowSettings before(window);
    const Rect rect = window.windowRect;
    const uint8_t colourBits = window.colourBits;
    const bool fullScreen = window.fullScreen;
    Scene* previous = gScene;
    for (int32_t l = 0; l < previous->lightCount; ++l)
        previous->lights[l].SwitchOff();

    Scene* fresh = new Scene;
    fresh->SetTimer(gFrameTimer);
    fresh->SetLog(gLogger);
    gScene = fresh;
    bool loaded = window.ReadSettings(kSettingsFileName);
    window.windowRect = rect;
    window.colourBits = colourBits;
    window.fullScreen = fullScreen;
    if (loaded) {
        fresh->InitGLState();
        fresh->BuildFont(gAppWindow, fresh->fontName);
        int refused = 0;
        loaded = window.LoadScenes(kSettingsFileName, &refused) && refused == 0;
    }
    if (loaded) {
        AddTestBillboards(fresh);
        previous->ReleaseGL();
        delete previous;
        window.Resize(window.nearDistance, window.farDistance);
        gSceneWatch->Note(kSettingsFileName, *fresh);
        return;
    }
    fresh->ReleaseGL();
    delete fresh;
    gScene = previous;
    before.Restore(window);
    for (int32_t l = 0; l < previous->lightCount; ++l)
        previous->lights[l].SwitchOn();
    Logger::Log(gLogger, kTextReloadRefused);
}
}  // namespace

bool SetScreenshotKey(int key)
{
    gScreenshotCount = 0;
    return SetLoopKey(key, gScreenshotKey, gScreenshotKeyWasDown);
}

bool SetReadoutKey(int key) { return SetLoopKey(key, gReadoutKey, gReadoutKeyWasDown); }

bool SetDebugViewKey(int key) { return SetLoopKey(key, gDebugViewKey, gDebugViewKeyWasDown); }

void SetAuthorViews(bool readout, int view)
{
    gAuthorViews = AuthorViews();
    gAuthorViews.readout = readout;
    gAuthorViews.view = view >= 0 && view < AuthorViews::kViewCount ? view : AuthorViews::kNoView;
}

void OutOfMemoryHandler()
{
    Logger::Log(gLogger, kTextOutOfMemory);
    ShowMessageBox(kTextOutOfMemory, nullptr, MessageIcon::None);
    // operator new tries again whenever its handler returns, so leaving by exit is what ends a
    // failed allocation.
    std::exit(1);
}

int NextBillboardRandom(uint32_t* state)
{
    *state = *state * 214013u + 2531011u;
    // Unsigned arithmetic wraps, so the sequence is the same on every run. From state 1 the step
    // gives 2745024, whose bits 16 to 30 are 41.
    return static_cast<int>((*state >> 16) & 0x7FFF);
}

void AddTestBillboards(Scene* scene)
{
    scene->AddBillboards(kTestBillboardCount);
    uint32_t state = 1;
    for (int k = 0; k < kTestBillboardCount && k < scene->billboardCount; ++k) {
        const int r1 = NextBillboardRandom(&state);
        const int r2 = NextBillboardRandom(&state);
        const int r3 = NextBillboardRandom(&state);
        // Negated as integers, so a zero remainder stays +0.0.
        scene->billboards[k].position =
            Vector3(static_cast<float>(-(r1 % 10)), static_cast<float>(-(r2 % 10)), static_cast<float>(r3 % 10));
    }
    if (scene->billboardCount > kAdditiveBillboard)
        scene->billboards[kAdditiveBillboard].blendMode = Billboard::kBlendAdditive;
}

namespace {
bool TurnInWindowSystemLoop();
}  // namespace

bool StartUp(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine, int showCommand)
{
    // A tool running the program's start-up keeps the handler it installed.
    if (std::get_new_handler() == nullptr)
        std::set_new_handler(OutOfMemoryHandler);
    gFailedWrites = 0;

    gFrameTimer = new FrameTimer;
    gLogger = new Logger;
    gAppWindow = new AppWindow;
    gScene = new Scene;
    gPlayerControl = new PlayerControl;

    gScene->SetTimer(gFrameTimer);
    gAppWindow->SetLog(gLogger);
    gScene->SetLog(gLogger);

    gAppWindow->ReadSettings(kSettingsFileName);
    if (gAppWindow->fullScreen)
        gAppWindow->ChangeDisplayMode();
    if (!gAppWindow->CreateAppWindow(instance, previousInstance, commandLine, showCommand))
        return false;
    gScene->InitGLState();
    gScene->LogGLCapabilities();
    gScene->LogDrawPath(gAppWindow->safeRendering);
    gScene->BuildFont(gAppWindow, gScene->fontName);
    gAppWindow->LoadScenes(kSettingsFileName);
    AddTestBillboards(gScene);
    SetWindowSystemLoopTurn(TurnInWindowSystemLoop);
    return true;
}

bool DrainMessages()
{
    // Peek first, so the loop never waits while it has work.
    WindowMessage message;
    while (PeekWindowMessage(&message, PM_NOREMOVE)) {
        if (!GetWindowMessage(&message))
            return false;
        TranslateWindowMessage(&message);
        DispatchWindowMessage(&message);
    }
    return true;
}

namespace {
// One turn of the frame loop, on the input given or else the devices'. The
// frame is drawn into the back buffer, where a screenshot reads it, and is
// presented only when asked: a frame kept unshown stays there.
bool RunTurn(const FrameInput* given, bool present)
{
    if (!DrainMessages())
        return false;
    if (gSceneWatch) {
        const std::vector<std::string> changed = gSceneWatch->Changed(ClockMilliseconds());
        if (!changed.empty())
            ReloadScene(changed);
    }
    AppWindow& window = *gAppWindow;
    // The turn is timed only for the readout: with it off the clock is read
    // as it always was.
    const bool timed = gAuthorViews.readout;
    const uint32_t inputStart = timed ? ClockMilliseconds() : 0;
    const FrameInput input = window.TakeFrameInput(given);
    if (KeyWentDown(input, gReadoutKey, gReadoutKeyWasDown))
        gAuthorViews.readout = !gAuthorViews.readout;
    if (KeyWentDown(input, gDebugViewKey, gDebugViewKeyWasDown))
        gAuthorViews.view = (gAuthorViews.view + 1) % AuthorViews::kViewCount;
    window.UseFrameInput(input, gScene, gPlayerControl);
    const uint32_t physicsStart = timed ? ClockMilliseconds() : 0;
    gScene->physicsTrace.recordSweeps = gAuthorViews.view == AuthorViews::kCollisionWorld;
    gScene->PhysicsStep();
    const uint32_t drawStart = timed ? ClockMilliseconds() : 0;
    if (timed) {
        gAuthorViews.inputMs = physicsStart - inputStart;
        gAuthorViews.physicsMs = drawStart - physicsStart;
    }
    gScene->authorViews = gAuthorViews;
    // A replay that went another way than its recording ends there.
    if (window.tape && !window.tape->CheckFrame(*gScene))
        PostWindowMessage(window.window, WM_DESTROY, 0, 0);
    TellTapeFailure();
    if (window.safeRendering)
        gScene->DrawFrameImmediate();
    else
        gScene->DrawFrame();
    if (timed)
        gAuthorViews.drawMs = ClockMilliseconds() - drawStart;
    if (ScreenshotKeyWentDown(input))
        WriteScreenshot();
    if (present && window.deviceContext)
        SwapDeviceBuffers(window.deviceContext);
    UpdatePlatformWindow(window.window);
    gFrameTimer->Limit();
    return true;
}
}  // namespace

bool RunOneFrame() { return RunTurn(nullptr, true); }

bool RunOneFrame(const FrameInput& input) { return RunTurn(&input, true); }

bool RunOneFrameUnshown(const FrameInput& input) { return RunTurn(&input, false); }

namespace {
// A turn run inside the window system's own loop (a window dragged or sized
// on Windows), which holds the frame loop's turn that dispatched the drag.
// The quit message it reads is posted again, so that turn and the loop end
// as well once the system's loop lets go.
bool TurnInWindowSystemLoop()
{
    if (RunOneFrame())
        return true;
    PostQuitMessage(0);
    return false;
}
}  // namespace

int RunFrameLoop()
{
    while (RunOneFrame()) {}
    return kExitQuit;
}

void ShutDown()
{
    SetWindowSystemLoopTurn(nullptr);
    RestorePlatformDisplayMode();
    JoystickReleaseCapture();
    ShowPlatformCursor(true);
    ClipPlatformCursor(nullptr);
    if (gAppWindow) {
        // The scene's GL objects live in the context: released while it is current.
        if (gScene && gAppWindow->renderingContext)
            gScene->ReleaseGL();
        if (gAppWindow->renderingContext)
            DeleteRenderingContext(gAppWindow->renderingContext);
        if (gAppWindow->deviceContext)
            ReleasePlatformDC(gAppWindow->window, gAppWindow->deviceContext);
        gAppWindow->renderingContext = nullptr;
        gAppWindow->deviceContext = nullptr;
    }
    PostQuitMessage(0);
    if (gAppWindow && gAppWindow->tape) {
        gAppWindow->tape->FinishRecording(gScene);
        TellTapeFailure();
    }
    delete gAppWindow;
    gAppWindow = nullptr;
    delete gScene;
    gScene = nullptr;
    delete gLogger;
    gLogger = nullptr;
}

int KorvelMain(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine, int showCommand)
{
    int exitCode;
    if (StartUp(instance, previousInstance, commandLine, showCommand)) {
        exitCode = RunFrameLoop();
    } else {
        ShutDown();
        exitCode = kExitNoWindow;
    }
    // A window left by the Escape path, the queue and the window system go
    // with the run, so a later run in this process starts clean.
    ReleaseWindowSystem();
    return exitCode;
}

int ReportReplay(const InputTape& tape, const std::string& fileName, const char* program)
{
    if (tape.Diverged()) {
        std::fprintf(stderr, "%s: replay %s: %s\n", program, fileName.c_str(), tape.Divergence().c_str());
        return 1;
    }
    const long done = tape.FramesDone();
    const long all = tape.FramesInFile();
    if (done < all)
        std::fprintf(stderr, "%s: replay %s matched its first %ld of %ld frames\n", program, fileName.c_str(), done,
                     all);
    else
        std::fprintf(stderr, "%s: replay %s matched, %ld frames%s\n", program, fileName.c_str(), all,
                     tape.CutShort() ? " (the recording was cut short after them)" : "");
    return 0;
}

int KorvelRun(const RunOptions& options)
{
    InputTape tape;
    std::string problem;
    if (!options.replayFile.empty() && !tape.StartReplay(options.replayFile, problem)) {
        std::fprintf(stderr, "korvel: the replay is refused: %s\n", problem.c_str());
        return kExitReplayRefused;
    }
    if (options.watch && (!options.recordFile.empty() || !options.replayFile.empty())) {
        // A replay checks the scene files it was recorded with.
        std::fprintf(stderr, "korvel: --watch cannot go with --record or --replay\n");
        return kExitReplayRefused;
    }
    if (!options.recordFile.empty() &&
        !tape.StartRecording(options.recordFile, AppWindow::SceneFileNames(kSettingsFileName), problem)) {
        std::fprintf(stderr, "korvel: cannot record: %s\n", problem.c_str());
        return kExitReplayRefused;
    }

    // Once, before the window opens; a reload under --watch is not checked
    // again. Memory the check cannot get ends the program as its own load
    // would, through the program's handler.
    if (std::get_new_handler() == nullptr)
        std::set_new_handler(OutOfMemoryHandler);
    WriteCheckErrors(options.folder, stderr);

    static const char instance = 0;
    int exitCode;
    if (StartUp(&instance, nullptr, "", SW_SHOWDEFAULT)) {
        if (tape.Recording() || tape.Replaying())
            gAppWindow->tape = &tape;
        if (!SetScreenshotKey(options.screenshotKey))
            std::fprintf(stderr, "korvel: key %d is a player's control, so it takes no screenshots\n",
                         options.screenshotKey);
        if (!SetReadoutKey(options.readoutKey))
            std::fprintf(stderr, "korvel: key %d is a player's control, so it shows no readout\n", options.readoutKey);
        if (!SetDebugViewKey(options.debugViewKey))
            std::fprintf(stderr, "korvel: key %d is a player's control, so it shows no debug views\n",
                         options.debugViewKey);
        SetAuthorViews(options.readout, AuthorViews::kNoView);
        SceneWatch watch;
        if (options.watch) {
            watch.Note(kSettingsFileName, *gScene);
            gSceneWatch = &watch;
        }
        exitCode = RunFrameLoop();
        gSceneWatch = nullptr;
    } else {
        ShutDown();
        exitCode = kExitNoWindow;
    }
    SetScreenshotKey(0);
    SetReadoutKey(0);
    SetDebugViewKey(0);
    SetAuthorViews(false, AuthorViews::kNoView);
    ReleaseWindowSystem();
    if (exitCode == kExitNoWindow)
        return exitCode;
    if (tape.Replaying())
        exitCode = ReportReplay(tape, options.replayFile, "korvel");
    return WritesFailed() ? kExitWriteFailed : exitCode;
}

bool WritesFailed() { return gFailedWrites > 0; }
