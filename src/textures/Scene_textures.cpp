#include "scene/Scene.h"

#include <cassert>
#include <cstring>

#include "textures/TextureNameIndex.h"

namespace {

// The scene drops the index through this (scene/Scene.cpp).
void ReleaseNameIndex(TextureNameIndex* index) { delete index; }

}  // namespace

// Containment, not equality: a record loaded as "a.tga" serves "maps/a.tga"
// too. The lowest index wins. A record without a name was never loaded (its
// request named neither an SGI nor a TGA file) and serves nobody, as an
// empty name would be contained in every request.
int32_t Scene::FindTexture(const char* fileName) const
{
    if (textureCount < 1)
        return -1;
    assert(fileName);
    if (textureNameIndex == nullptr) {
        releaseTextureNameIndex.store(ReleaseNameIndex, std::memory_order_relaxed);
        textureNameIndex = new TextureNameIndex();
    }
    textureNameIndex->Update(textures, textureCount);
    return textureNameIndex->Find(fileName);
}

int32_t Scene::FindTextureTakingInOnlyAdded(const char* fileName) const
{
    if (textureCount < 1)
        return -1;
    assert(fileName);
    if (textureNameIndex == nullptr) {
        releaseTextureNameIndex.store(ReleaseNameIndex, std::memory_order_relaxed);
        textureNameIndex = new TextureNameIndex();
    }
    textureNameIndex->TakeInAdded(textures, textureCount);
    return textureNameIndex->Find(fileName);
}
