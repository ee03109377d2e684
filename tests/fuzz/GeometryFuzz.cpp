// Any bytes as a geometry file with its attribute file. The first two bytes
// give the length of the attribute text that follows them; the rest is the
// geometry file.
#include "FuzzWorkspace.h"
#include "scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    size_t attributeBytes = 0;
    if (size >= 2) {
        attributeBytes = (size_t(data[0]) | size_t(data[1]) << 8) % (size - 1);
        data += 2;
        size -= 2;
    }
    const std::string attributes = workspace.PrepareAttributeText(data, attributeBytes);
    workspace.WriteFile("level.atr", reinterpret_cast<const uint8_t*>(attributes.data()), attributes.size());
    workspace.WriteFile("level.bin", data + attributeBytes, size - attributeBytes);
    Scene* scene = new Scene;
    scene->AddPlayers(1);
    scene->LoadScene("level.bin");
    delete scene;
    workspace.EndInput();
    return 0;
}
