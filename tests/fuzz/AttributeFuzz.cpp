// Any bytes as the attribute file of a sound geometry file: object blocks and
// the global block are both read from it.
#include "FuzzWorkspace.h"
#include "SceneFiles.h"
#include "scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    static const std::string geometry = SeedGeometryFile();
    workspace.WriteFile("scene.bin", reinterpret_cast<const uint8_t*>(geometry.data()), geometry.size());
    const std::string attributes = workspace.PrepareAttributeText(data, size);
    workspace.WriteFile("scene.atr", reinterpret_cast<const uint8_t*>(attributes.data()), attributes.size());
    Scene* scene = new Scene;
    scene->AddPlayers(2);
    scene->LoadScene("scene.bin");
    delete scene;
    workspace.EndInput();
    return 0;
}
