#pragma once
// Builds our collision index for a static bench mesh, as the loader does.

#include "scene/CollisionPacket.h"
#include "scene/SceneObject.h"

inline void BuildBenchIndex(SceneObject& object) { object.BuildCollisionGrid(CollisionPacket().radii); }
