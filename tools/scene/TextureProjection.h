#pragma once
// Texture coordinates made from an object's shape, for materials that map
// their picture by projection instead of by stored coordinates, and for
// models that carry none. Vertices where the picture's edges meet (a
// sphere's or cylinder's seam, a box's edges) are split, so each triangle
// reads one continuous piece of the picture.

#include "MeshObject.h"

enum class TextureProjection { Sphere, Cylinder, Plane, Box };

// Replaces the object's texture coordinates, adding vertices where needed.
// The projection's axis (the sphere's poles, the cylinder's length, the
// plane's normal) is a world direction; the box ignores it. The picture
// spans the object's bounds once.
void ProjectTextureCoordinates(MeshObject& object, TextureProjection projection, const Vector3& axis);
