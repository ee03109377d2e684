#pragma once
// Applying a scene attribute file (.atr) to the objects of its geometry file.
// Scene::LoadObjectAttributes finds the object by name; the geometry loader,
// which has just stored the object, hands in its index instead, so a file of
// many objects does not search the object array once per object.

#include <cstdint>

class Scene;

// Scene::LoadObjectAttributes for object objectIndex (stored under the name
// its block is looked up by). True when the block was found and applied.
bool LoadObjectAttributesAt(Scene& scene, const char* fileName, int32_t objectIndex);
