// Any bytes as a replay file: read, every frame taken, and each frame's
// digests checked against an empty scene.
#include "FuzzWorkspace.h"
#include "input/InputTape.h"
#include "scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    workspace.WriteFile("input.replay", data, size);
    InputTape tape;
    std::string problem;
    if (tape.StartReplay("input.replay", problem)) {
        Scene scene;
        FrameInput input;
        while (tape.NextFrame(input) && tape.CheckFrame(scene)) {}
    }
    workspace.EndInput();
    return 0;
}
