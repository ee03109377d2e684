// The collision grid's life with its object: built on request; copied with
// the mesh and dropped whenever the mesh changes by the object's own code
// (scene/SceneObject.cpp), through the table handed in here.

#include "scene/SceneObject.h"

#include "physics/CollisionGrid.h"

namespace {

void ReleaseGrid(CollisionGrid* grid) { delete grid; }

CollisionGrid* CopyGrid(const CollisionGrid& grid, const SceneObject& destination)
{
    return new CollisionGrid(grid, destination);
}

const SceneObject::CollisionGridLife kGridLife = {ReleaseGrid, CopyGrid};

}  // namespace

void SceneObject::BuildCollisionGrid(Vector3 radii)
{
    DropCollisionGrid();
    if (vertices == nullptr || indices == nullptr || TriangleCount() < CollisionGrid::kMinimumTriangles)
        return;
    collisionGridLife.store(&kGridLife, std::memory_order_relaxed);
    collisionGrid = new CollisionGrid(*this, radii);
}
