#pragma once
// A level's triangles sorted for the body fit, so that a placement search
// that tries many spots looks at the triangles near each instead of every
// one: the same answers as FloorUnder, FootprintHeld and FitBody of
// BodyFit.h over the same triangles, bit for bit.
//
// Two grids over x and y, each a pyramid of uniform tiers, every tier
// twice as coarse as the one below it, up to one cell over everything:
//  - floors: the triangles FloorUnder may stand on (facing up, not on edge),
//    each over the span of its corners widened by more than HeightAt's
//    rounding can reach past it (a triangle too thin to bound that way is
//    tested everywhere);
//  - obstacles: every triangle, over the span of its corners, which is what
//    the quick test of Obstructs compares.
// A triangle sits in the finest tier where it covers at most two cells
// each way, so a level's floor or a wall across it takes a few cells of a
// coarse tier and not thousands of a fine one. A triangle with a corner
// that is not finite lies in no cell and is tested by every query, as is
// every triangle for a query that is not finite. The triangles a query
// reaches are tested by the plain functions' own per-triangle code, and the
// floors found are taken in triangle order, so ties and rounding resolve as
// they do over every triangle.

#include <cstdint>
#include <vector>

#include "check/BodyFit.h"
#include "math/Vector3.h"

class BodyFitIndex {
public:
    // Most cells along x or y of one tier of a grid.
    static constexpr int32_t kMostCellsAcross = 512;

    // Keeps the triangles, in their order, and sorts them into the grids.
    explicit BodyFitIndex(std::vector<FitTriangle> triangles);

    const std::vector<FitTriangle>& Triangles() const { return triangles; }

    // As the functions of BodyFit.h over Triangles().
    bool FloorUnder(double x, double y, double below, double& z) const;
    bool FootprintHeld(double x, double y, double floorZ, Vector3 radii) const;
    BodyFit FitBody(double x, double y, double below, Vector3 radii, double gap, Vector3& centre) const;

    // Whether any triangle obstructs a body of the given radii about centre
    // (Obstructs of BodyFit.h).
    bool Obstructed(Vector3 centre, Vector3 radii) const;

private:
    // A triangle's span over x and y, as one grid sorts it.
    struct Span {
        double lowX, highX, lowY, highY;
    };
    // A triangle in one cell, and whether the cell is the first of the
    // triangle's cells along x and along y: a query over several cells
    // visits the triangle in the first of them it reaches only.
    struct Entry {
        int32_t triangle;
        bool firstColumn;
        bool firstRow;
    };
    struct Tier {
        double cellSize = 1.0;
        int32_t columns = 1;
        int32_t rows = 1;
        std::vector<int32_t> cellStart;  // columns * rows + 1 offsets into cellEntries
        std::vector<Entry> cellEntries;  // by cell, ascending within one
        std::vector<int32_t> members;    // every triangle in this tier's cells, ascending
    };
    struct Grid {
        double originX = 0.0;
        double originY = 0.0;
        std::vector<Tier> tiers;
        std::vector<int32_t> everywhere;  // in no cell: tested by every query, ascending

        // Sorts the triangles given, ascending, with their spans.
        void Build(const std::vector<int32_t>& sorted, const std::vector<Span>& spans);
        int32_t Column(const Tier& tier, double x) const;
        int32_t Row(const Tier& tier, double y) const;
    };

    // The least and greatest height of a triangle's corners, for the
    // triangles in the obstacles' cells.
    struct Heights {
        float low, high;
    };

    std::vector<FitTriangle> triangles;
    std::vector<Heights> heights;  // by triangle
    std::vector<int32_t> floors;   // the triangles FloorUnder may stand on, ascending
    Grid floorGrid;
    Grid obstacleGrid;
};
