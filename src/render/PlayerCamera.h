#pragma once
// Where a player looks from and at: two vertices of its camera object. The
// bindings come from files and may be missing (-1) or wrong, so they are
// checked before anything is read through them.

#include <cstdint>

#include "math/Vector3.h"

class Player;
class Scene;

// Copies the vertex of the player's camera object. False, and nothing read,
// when the camera object index or the vertex index is outside its array.
bool CameraVertex(const Scene& scene, const Player& player, int32_t vertexIndex, Vector3* vertex);
