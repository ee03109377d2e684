// Any bytes as a TGA texture file.
#include <cstdlib>

#include "FuzzWorkspace.h"
#include "textures/TgaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    workspace.WriteFile("input.tga", data, size);
    int32_t width = 0, height = 0, components = 0;
    // The reader's result goes straight to free, which accepts null, so a null result needs no
    // branch of its own.
    std::free(ReadTga("input.tga", width, height, components));
    workspace.EndInput();
    return 0;
}
