// Any scene folder (packed as FolderPack.h packs one) through korvel-scene
// check, which reads every file of it with the program's own readers and
// then some of its own.
#include <cstdio>

#include "FolderPack.h"
#include "FuzzWorkspace.h"
#include "SceneCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorkspace& workspace = FuzzWorkspace::Get();
    const std::vector<PackedFile> files = UnpackFolder(data, size);
    for (const PackedFile& file : files)
        workspace.WriteFile(file.first.c_str(), reinterpret_cast<const uint8_t*>(file.second.data()),
                            file.second.size());
    CheckSceneFolder(".");
    for (const PackedFile& file : files)
        std::remove(file.first.c_str());
    workspace.EndInput();
    return 0;
}
