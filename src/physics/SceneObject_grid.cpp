// The collision grid's life with its object: built on request, copied with
// the mesh, dropped whenever the mesh changes.

#include "scene/SceneObject.h"

#include "physics/CollisionGrid.h"

void SceneObject::BuildCollisionGrid(Vector3 radii)
{
    DropCollisionGrid();
    if (vertices == nullptr || indices == nullptr || TriangleCount() < CollisionGrid::kMinimumTriangles)
        return;
    collisionGrid = new CollisionGrid(*this, radii);
}

void SceneObject::DropCollisionGrid()
{
    delete collisionGrid;
    collisionGrid = nullptr;
}

void SceneObject::CopyCollisionGridTo(SceneObject& destination) const
{
    if (&destination == this)
        return;
    destination.DropCollisionGrid();
    if (collisionGrid != nullptr)
        destination.collisionGrid = new CollisionGrid(*collisionGrid, destination);
}
