#pragma once
// A static mesh's triangles binned into a uniform grid over x and y of the
// space scaled by one set of ellipsoid radii, so that a sweep visits only the
// triangles near it instead of all of them. For every triangle it keeps the
// centroid and spread of the sweep's per-triangle early-out, computed by the
// same code the sweep uses, so the early-out decides exactly as before; the
// grid only leaves out triangles that early-out would reject anyway, and
// hands the rest over in triangle order, so ties resolve as they always did.
//
// It is derived from the mesh as it was when built: the owner drops it when
// the vertices or triangles change, and it refuses to serve a mesh whose
// arrays or counts differ from those it was built from.

#include <cstdint>
#include <vector>

#include "physics/math/Vector3.h"

class SceneObject;

class CollisionGrid {
public:
    // Meshes smaller than this are swept plainly: a grid would not pay.
    static constexpr int32_t kMinimumTriangles = 64;

    CollisionGrid(const SceneObject& object, Vector3 radii);
    // A copy serving the other object, whose mesh must equal this one's.
    CollisionGrid(const CollisionGrid& source, const SceneObject& object);
    CollisionGrid(const CollisionGrid&) = delete;
    CollisionGrid& operator=(const CollisionGrid&) = delete;

    // True when the grid was built from exactly this mesh, for these radii.
    bool Serves(const SceneObject& object, Vector3 radii) const;

    // The triangles a sweep from s (scaled) of length sweepLength may pass
    // the early-out for, ascending; null when the sweep reaches so far (or is
    // not finite) that every triangle has to be visited the plain way.
    const std::vector<int32_t>* Candidates(Vector3 s, double sweepLength) const;

    Vector3 Middle(int32_t triangle) const { return middles[triangle]; }
    double Spread(int32_t triangle) const { return spreads[triangle]; }

private:
    Vector3 radii;
    const Vector3* vertices;
    const int32_t* indices;
    int32_t vertexFloatCount;
    int32_t indexCount;

    std::vector<Vector3> middles;  // per triangle; unused for triangles left out
    std::vector<double> spreads;

    double originX;
    double originY;
    double cellSize;
    int32_t columns;
    int32_t rows;
    std::vector<int32_t> cellStart;      // rows * columns + 1 offsets into cellTriangles
    std::vector<int32_t> cellTriangles;  // ascending within each cell
    std::vector<int32_t> everywhere;     // too large or not finite: always candidates

    // Scratch of Candidates; the program runs one thread.
    mutable std::vector<uint32_t> seen;
    mutable uint32_t pass;
    mutable std::vector<int32_t> found;
};
