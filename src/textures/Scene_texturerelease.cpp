#include "platform/GLHeaders.h"

#include <algorithm>
#include <vector>

#include "scene/Scene.h"

void Scene::ReleaseTextures()
{
    // Textures may share a GL name (a recycled texture): each name goes once.
    std::vector<GLuint> names;
    for (int32_t t = 0; t < textureCount; ++t) {
        if (textures[t].glTextureName != 0)
            names.push_back(textures[t].glTextureName);
        textures[t].glTextureName = 0;
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (!names.empty())
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}
