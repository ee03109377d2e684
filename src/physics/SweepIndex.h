#pragma once
// The obstacles of a scene sorted into a hashed grid over x and y of the
// space scaled by one set of ellipsoid radii, so that a sweep visits only the
// obstacles its path can reach instead of all of them. Each obstacle stands
// in the grid as a box that holds every start from which a sweep of that
// length could pass its early-out: a mesh's scaled bounding sphere grown by
// the unit radius, a collider's cylinder twice as wide as it is (its test
// reaches no further sideways, rounding included) and as high as space. The
// boxes carry a margin for rounding, so the index only spares the sweep
// obstacles that would reject it, and hands the rest over in object order,
// so the tie rule sees what it always saw.
//
// The index keeps, for every object, what its box was made from (the centre
// vertex, bounding radius, collider flag and packet). It is told of every
// change the physics code makes; Sync compares all of them against the
// scene, for changes made elsewhere.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "math/Vector3.h"

class Scene;

class SweepIndex {
public:
    // Scenes with fewer objects are swept plainly: an index would not pay.
    static constexpr int32_t kMinimumObjects = 32;

    SweepIndex(const Scene& scene, Vector3 radii);
    SweepIndex(const SweepIndex&) = delete;
    SweepIndex& operator=(const SweepIndex&) = delete;

    // True when built for these radii and for as many objects as the scene has.
    bool Serves(const Scene& scene, Vector3 radii) const;

    // Object j may have moved or changed: its box is made again before the
    // next sweep.
    void Changed(int32_t j);
    // Every object compared with what its box was made from.
    void Sync(const Scene& scene);

    // The obstacles a sweep from s (scaled) of length sweepLength may record
    // a contact with, ascending, among others it rejects; null when the sweep
    // is not finite or reaches so far that every object has to be visited.
    const std::vector<int32_t>* Candidates(const Scene& scene, Vector3 s, double sweepLength);

    // A cell that lists obstacles, for a view of the index: its square over
    // x and y of the scaled space and how many it lists. Reads only.
    struct CellView {
        double x0, y0, size;
        int32_t obstacles;
    };
    // Every such cell, in no particular order (SweepIndex_cells.cpp).
    void ListCells(std::vector<CellView>& out) const;

private:
    enum Kind : uint8_t { kNone, kMesh, kCylinder };

    // What an object's box is made from, compared bit for bit.
    struct Source {
        Vector3 centre;
        Vector3 otherRadii;
        float boundingRadius;
        Kind kind;
    };

    struct Entry {
        float lo[3];
        float hi[3];
        int32_t cellX0, cellY0, cellX1, cellY1;  // cells it is listed in; none when cellX0 > cellX1
        bool everywhere;                         // in the list tested by every sweep
    };

    static Source SourceOf(const Scene& scene, int32_t j);
    static bool SameSource(const Source& a, const Source& b);
    void Place(int32_t j, const Source& source);
    void Unplace(int32_t j);
    static uint64_t CellKey(int32_t x, int32_t y);
    int32_t CellOf(double coordinate) const;

    Vector3 radii;
    double smallestRadius;
    int32_t objectCount;
    double cellSize;

    std::vector<Source> sources;
    std::vector<Entry> entries;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells;
    std::vector<int32_t> everywhere;  // ascending
    std::vector<int32_t> changed;
    std::vector<uint8_t> isChanged;

    // Scratch of Candidates; the program runs one thread.
    std::vector<uint32_t> seen;
    uint32_t sweepStamp = 0;
    std::vector<int32_t> found;
};
