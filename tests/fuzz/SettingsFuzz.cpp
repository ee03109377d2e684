// Any bytes as "settings.atr", through both readings of start-up. The scenes it
// names are looked for in the fuzzer's own folder, where there are none but
// what earlier inputs' readers left.
#include "FuzzWorkspace.h"
#include "base/AppWindow.h"
#include "base/FrameTimer.h"
#include "app/Globals.h"
#include "scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    workspace.WriteFile("settings.atr", data, size);
    FrameTimer* timer = new FrameTimer;
    Scene* scene = new Scene;
    AppWindow* window = new AppWindow;
    gFrameTimer = timer;
    gScene = scene;
    gAppWindow = window;
    scene->SetTimer(timer);
    window->ReadSettings("settings.atr");
    window->LoadScenes("settings.atr");
    gAppWindow = nullptr;
    gScene = nullptr;
    gFrameTimer = nullptr;
    delete window;
    delete scene;
    delete timer;
    workspace.EndInput();
    return 0;
}
