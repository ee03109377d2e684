#include "scene/Texture.h"

#include "textures/SgiImage.h"
#include "textures/TgaReader.h"

#include "platform/GLHeaders.h"

#include <cstdlib>
#include <cstring>

namespace {

void CreateTextureObject(Texture& texture)
{
    GLuint glName = 0;
    glGenTextures(1, &glName);
    texture.glTextureName = glName;
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magnificationFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minificationFilter);
}

// Frees the pixels, sets the environment and takes the name; a failed read
// still gets here, so later requests for the same file share the empty texture.
void FinishLoad(Texture& texture, const char* fileName)
{
    std::free(texture.pixels);
    texture.pixels = nullptr;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Too long a name is kept cut: the cut name is still contained in the
    // request, so the look-up by containment keeps finding it.
    std::strncpy(texture.name, fileName, Texture::kNameCapacity - 1);
    texture.name[Texture::kNameCapacity - 1] = '\0';
}

}  // namespace

bool Texture::LoadTga(const char* fileName, const char** refusal)
{
    pixels = ReadTga(fileName, width, height, components, refusal);
    const bool read = pixels != nullptr;
    CreateTextureObject(*this);
    if (components == 3)
        glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    else if (components == 4)
        glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    FinishLoad(*this, fileName);
    return read;
}

bool Texture::LoadRgb(const char* fileName, const char** refusal)
{
    pixels = ReadSgiImage(fileName, width, height, components, refusal);
    const bool read = pixels != nullptr;
    CreateTextureObject(*this);
    // Always four bytes a texel; the channel count picks the internal format.
    glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    FinishLoad(*this, fileName);
    return read;
}
