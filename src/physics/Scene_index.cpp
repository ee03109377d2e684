// The sweep index's life with its scene: built on first use for the radii of
// the sweep, told of every object the physics code moves, checked against
// every object at the start of a step, made again when the scene grows;
// dropped by the scene's own code (scene/Scene.cpp) through the release
// handed in here.

#include "scene/Scene.h"

#include <cmath>

#include "physics/SweepIndex.h"

namespace {

void ReleaseSweepIndex(SweepIndex* index) { delete index; }

}  // namespace

void Scene::SetSweepIndexEnabled(bool enabled)
{
    sweepIndexEnabled = enabled;
    if (!enabled)
        DropSweepIndex();
}

void Scene::ObjectsChanged()
{
    if (sweepIndex != nullptr)
        sweepIndex->Sync(*this);
}

SweepIndex* Scene::IndexFor(Vector3 radii)
{
    if (!sweepIndexEnabled || objectCount < SweepIndex::kMinimumObjects)
        return nullptr;
    // Boxes are scaled by the radii: ones of no size or sign leave every sweep to the plain loop.
    if (!(radii.x > 0.0f && radii.y > 0.0f && radii.z > 0.0f && std::isfinite(radii.x) && std::isfinite(radii.y) &&
          std::isfinite(radii.z)))
        return nullptr;
    if (sweepIndex == nullptr || !sweepIndex->Serves(*this, radii)) {
        DropSweepIndex();
        releaseSweepIndex.store(ReleaseSweepIndex, std::memory_order_relaxed);
        sweepIndex = new SweepIndex(*this, radii);
    }
    return sweepIndex;
}

void Scene::NoteMoved(int32_t j)
{
    if (sweepIndex != nullptr)
        sweepIndex->Changed(j);
}
