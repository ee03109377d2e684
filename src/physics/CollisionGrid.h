#pragma once
// A static mesh's triangles sorted into a uniform grid over x and y of the
// space scaled by one set of ellipsoid radii, each triangle in the one cell
// holding its centroid, so that a sweep tests only the triangles near it
// instead of all of them. Cells are chosen from estimates with a safety
// margin; the triangles of the cells a sweep may reach then go through the
// sweep's own per-triangle early-out, computed by the same code, so it
// decides bit for bit what a sweep over every triangle decides. The grid only
// spares the sweep triangles it would reject, and hands the rest over in
// triangle order, so ties resolve as in that sweep.
//
// It is derived from the mesh as it was when built: the owner drops it when
// the vertices or triangles change, and it refuses to serve a mesh whose
// arrays or counts differ from those it was built from.
//
// Building it takes these steps, each a member below or a function of its
// source file:
//  - estimate: each triangle's scaled centroid and a bound on its spread, in
//    float with a margin, four triangles at a time (Estimator);
//  - bounds: the box of the scaled vertices, which holds every centroid;
//  - cells: their size from a sample of the estimates and the box, and so
//    the origin, columns and rows (SizeCells);
//  - fill, serial: one walk placing and counting each triangle, then a
//    stable counting sort by cell (FillInOneWalk), on one core or for small
//    meshes;
//  - fill, parallel: the estimates in blocks of triangles on every core,
//    then each core counting and sorting its own range of cells in triangle
//    order (FillInBlocks); the grid is bit for bit the one walk's.
//
// What the early-out reads of each triangle (its scaled centroid and spread)
// is kept beside the cell's list, in the same order, so that a query reads one
// contiguous run a cell instead of the corners through the indices. It is
// made the first time a query reaches the cell, by the early-out's own code,
// so loading pays nothing for it and cells no sweep comes near cost no memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "math/Vector3.h"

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

    // The triangles that pass the early-out for a sweep from s (scaled) of
    // length sweepLength, ascending; null when the sweep reaches so far (or
    // is not finite) that every triangle has to be visited the plain way.
    const std::vector<int32_t>* InReach(Vector3 s, double sweepLength) const;

private:
    struct Estimator;
    struct Placement;

    void SizeCells(const Estimator& estimate, double left, double bottom, double width, double height);
    void FillInOneWalk(const Estimator& estimate, const Placement& placement);
    void FillInBlocks(const Estimator& estimate, const Placement& placement, int64_t blockCount);
    // Turns the counts of the cells into starts, each one place after its
    // cell, for filling; returns the number of triangles in cells.
    int32_t StartCellsAfterThemselves();

    // The sweep's early-out for one triangle, exactly as the sweep computes it.
    bool TriangleInReachOf(int32_t triangle, Vector3 s, double sweepLength) const;

    // A triangle's centroid and spread in the scaled space, as the early-out
    // computes them, with the triangle they are of; plain data, so that the
    // store for every cell is not written before a cell is first queried.
    struct Reach {
        float middleX, middleY, middleZ;
        int32_t triangle;
        double spread;
    };
    void MakeReaches(size_t cell) const;

    Vector3 radii;
    const Vector3* vertices;
    const int32_t* indices;
    int32_t vertexFloatCount;
    int32_t indexCount;
    int32_t triangleCount;  // of the mesh, broken ones included

    double originX;
    double originY;
    double cellSize;
    int32_t columns;
    int32_t rows;
    double largestSpread;                // bound on the spread of the triangles in cells
    std::vector<int32_t> cellStart;      // rows * columns + 1 offsets into cellTriangles
    std::vector<float> cellSpread;       // bound on the spreads in each cell (estimates are floats)
    std::vector<int32_t> cellTriangles;  // by cell, ascending within one
    std::vector<int32_t> everywhere;     // too large or not finite: always tested

    // Made on first use (the program runs one thread): the reaches by cell,
    // like cellTriangles, and which cells have theirs.
    mutable std::unique_ptr<Reach[]> cellReach;
    mutable std::vector<uint8_t> cellReady;

    mutable std::vector<int32_t> found;  // scratch; the program runs one thread
};
