#include "scene/Scene.h"

#include <cassert>
#include <cstring>

// Containment, not equality: a record loaded as "a.tga" serves "maps/a.tga"
// too. The lowest index wins, and an empty name (a record never loaded) is
// contained in every request.
int32_t Scene::FindTexture(const char* fileName) const {
    if (textureCount < 1) return -1;
    assert(fileName);
    for (int32_t i = 0; i < textureCount; ++i) {
        if (std::strstr(fileName, textures[i].name)) return i;
    }
    return -1;
}
