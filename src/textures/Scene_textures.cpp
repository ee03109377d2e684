#include "scene/Scene.h"

#include <cassert>
#include <cstring>

// Containment, not equality: a record loaded as "a.tga" serves "maps/a.tga"
// too. The lowest index wins. A record without a name was never loaded (its
// request named neither an SGI nor a TGA file) and serves nobody, as an
// empty name would be contained in every request.
int32_t Scene::FindTexture(const char* fileName) const {
    if (textureCount < 1) return -1;
    assert(fileName);
    for (int32_t i = 0; i < textureCount; ++i) {
        if (textures[i].name[0] != '\0' && std::strstr(fileName, textures[i].name)) return i;
    }
    return -1;
}
