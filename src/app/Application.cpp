/*
 * Builds the program's global objects, runs the frame loop on them and takes them down again.
 * StartUp creates the objects, reads the settings, opens the window and loads scenes into the GL
 * context made with it; RunFrameLoop then repeats RunOneFrame. ShutDown is reached from the window
 * procedure while messages are dispatched, or directly when StartUp fails.
 */
#include "app/Application.h"

#include <cstdlib>
#include <new>

#include "app/AppWindow.h"
#include "app/FrameTimer.h"
#include "app/Globals.h"
#include "app/Logger.h"
#include "app/Texts.h"
#include "input/PlayerControl.h"
#include "platform/Cursor.h"
#include "platform/DisplayMode.h"
#include "platform/GLContext.h"
#include "platform/Joystick.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Billboard.h"
#include "scene/Scene.h"

namespace {
const char kSettingsFileName[] = "settings.atr";
// Exit code when the window could not be created: there would be no way to
// end a frame loop without a window.
constexpr int kExitNoWindow = 2;
constexpr int kExitQuit = 1;
constexpr int kAdditiveBillboard = 3;
}  // namespace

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
        // The order of the three draws fixes the layout: billboard 0 draws 41, 18467 and 6334 and
        // lands at (-1, -7, 4).
        const int r1 = NextBillboardRandom(&state);
        const int r2 = NextBillboardRandom(&state);
        const int r3 = NextBillboardRandom(&state);
        // Negated as integers, so a zero remainder stays +0.0.
        scene->billboards[k].position = Vector3(static_cast<float>(-(r1 % 10)),
                                                static_cast<float>(-(r2 % 10)),
                                                static_cast<float>(r3 % 10));
    }
    if (scene->billboardCount > kAdditiveBillboard)
        scene->billboards[kAdditiveBillboard].blendMode = Billboard::kBlendAdditive;
}

bool StartUp(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine,
             int showCommand)
{
    std::set_new_handler(OutOfMemoryHandler);

    gFrameTimer = new FrameTimer;
    gLogger = new Logger;
    // Needed before CreateAppWindow: WM_CREATE arrives inside that call, and with a null
    // gAppWindow it would get default handling and no GL context.
    gAppWindow = new AppWindow;
    gScene = new Scene;
    gPlayerControl = new PlayerControl;

    gScene->SetTimer(gFrameTimer);
    gAppWindow->SetLog(gLogger);
    gScene->SetLog(gLogger);

    // Writes into the scene and the timer, so both must exist, and sets the size and clipping
    // distances that window creation uses. Without the file the defaults stand.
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

bool RunOneFrame()
{
    // Dispatching WM_DESTROY runs ShutDown, which nulls gAppWindow and gScene; the quit message it
    // posts ends the turn here, before the lines below use them.
    if (!DrainMessages())
        return false;
    gAppWindow->PollInput();
    gScene->PhysicsStep();
    if (gAppWindow->safeRendering)
        gScene->DrawFrameImmediate(gAppWindow);
    else
        gScene->DrawFrame(gAppWindow);
    UpdatePlatformWindow(gAppWindow->window);
    // A *FRAMERATELIMIT of 60 sets a period of 1000 / 60 = 16 ms, by integer division.
    gFrameTimer->Limit();
    return true;
}

int RunFrameLoop()
{
    while (RunOneFrame()) {
    }
    return kExitQuit;
}

void ShutDown()
{
    RestorePlatformDisplayMode();
    JoystickReleaseCapture();
    ShowPlatformCursor(true);
    ClipPlatformCursor(nullptr);
    if (gAppWindow) {
        // The scene's buffers live in the context: released while it is current.
        if (gScene && gAppWindow->renderingContext)
            gScene->objectBuffers.Release();
        // After WM_CLOSE both handles are already null, as OnClose released them, so the tests
        // prevent a second release.
        if (gAppWindow->renderingContext)
            DeleteRenderingContext(gAppWindow->renderingContext);
        if (gAppWindow->deviceContext)
            ReleasePlatformDC(gAppWindow->window, gAppWindow->deviceContext);
        gAppWindow->renderingContext = nullptr;
        gAppWindow->deviceContext = nullptr;
    }
    PostQuitMessage(0);
    delete gAppWindow;
    gAppWindow = nullptr;
    delete gScene;
    gScene = nullptr;
    // Goes after the AppWindow, whose destructor still writes through the log.
    delete gLogger;
    gLogger = nullptr;
}

int KorvelMain(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine,
               int showCommand)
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
