/*
 * Starts a texture record with no image and copies records shallowly: the pixel pointer and GL
 * name are shared, not duplicated.
 */
#include "scene/Texture.h"

#include <cstring>

Texture::Texture()
    : name{},
      pixels(nullptr),
      glTextureName(0),
      width(-1),
      height(-1),
      components(3),
      magnificationFilter(kFilterLinear),
      minificationFilter(kFilterNearest)
{
}

void Texture::CopyTo(Texture& destination) const
{
    std::memcpy(destination.name, name, sizeof(name));
    // Ends the copied name at index 199 at the latest, even if the source fills all 200 bytes
    // without a terminator.
    destination.name[kNameCapacity - 1] = '\0';
    destination.pixels = pixels;
    destination.glTextureName = glTextureName;
    destination.width = width;
    destination.height = height;
    destination.components = components;
    destination.magnificationFilter = magnificationFilter;
    destination.minificationFilter = minificationFilter;
}
