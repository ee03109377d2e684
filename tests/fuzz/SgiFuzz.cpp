// Any bytes as an SGI texture file. The file always exists, so the reader's
// exit on a missing file never runs.
#include <cstdlib>

#include "FuzzWorkspace.h"
#include "textures/SgiImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    workspace.WriteFile("input.rgb", data, size);
    int32_t width = 0, height = 0, components = 0;
    std::free(ReadSgiImage("input.rgb", width, height, components));
    workspace.EndInput();
    return 0;
}
