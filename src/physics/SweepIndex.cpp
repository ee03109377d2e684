/*
 * Finds which obstacles a sweep could reach, using boxes listed in square x-y cells of a space
 * divided by the index's radii. The constructor picks a cell size from the obstacles present and
 * places every box, either in cells or in the list that joins every answer. Changed and Sync only
 * queue objects; the next Candidates call rebuilds the queued boxes through Unplace and Place,
 * then gathers, filters and sorts the matches. Changes must therefore be reported before the query
 * that should see them. Cell size and radii stay fixed for the index's life.
 */
#include "physics/SweepIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "scene/Scene.h"

namespace {

// The margin for rounding, relative to the size of the numbers involved:
// far more than the few float roundings between a box and the test it stands for.
const double kMargin = 1e-4;
// The unit sphere's radius in scaled space, added to a mesh's reach.
const double kUnitRadius = 1.0;
// Boxes wider than this many cells go to the list every sweep tests.
const double kMaxCellsAcross = 16.0;
// Cell indices stay within this, so that keys never wrap.
const double kCellLimit = 268435456.0;  // 2^28
// Sweeps whose box covers more cells than this visit every object.
const int64_t kMaxCellsPerSweep = 4096;

bool IsObstacle(const SceneObject& object)
{
    return object.attributeSlots[SceneObject::kColliderFlagSlot] != SceneObject::kNotCollider;
}

// The nearest float at or beyond the value, away from the box's middle;
// infinite past the float range.
float Outward(double value, bool up)
{
    const float inf = std::numeric_limits<float>::infinity();
    // NaN goes through unchanged, so that Place's finite check sees it and puts the object in the
    // everywhere list.
    if (std::isnan(value))
        return static_cast<float>(value);
    if (value > std::numeric_limits<float>::max())
        return inf;
    if (value < -std::numeric_limits<float>::max())
        return -inf;
    // The cast rounds to nearest and may land inside the box, so a result on the wrong side moves
    // one float outwards.
    float f = static_cast<float>(value);
    if (up && f < value)
        f = std::nextafter(f, inf);
    if (!up && f > value)
        f = std::nextafter(f, -inf);
    return f;
}

double Largest(Vector3 v)
{
    return std::max(std::fabs(static_cast<double>(v.x)),
                    std::max(std::fabs(static_cast<double>(v.y)), std::fabs(static_cast<double>(v.z))));
}

}  // namespace

SweepIndex::Source SweepIndex::SourceOf(const Scene& scene, int32_t j)
{
    const SceneObject& object = scene.objects[j];
    Source source;
    source.boundingRadius = object.boundingRadius;
    source.kind = kNone;
    if (!IsObstacle(object))
        return source;
    source.centre = object.VertexAt(object.centreVertexIndex);
    if (object.collisionPacket != nullptr) {
        source.kind = kCylinder;
        source.otherRadii = object.collisionPacket->radii;
    } else {
        source.kind = kMesh;
    }
    return source;
}

bool SweepIndex::SameSource(const Source& a, const Source& b)
{
    if (a.kind != b.kind)
        return false;
    // SourceOf fills in no centre for a non-obstacle, so two of them must match before the fields
    // are compared.
    if (a.kind == kNone)
        return true;
    // Comparing bits lets an unchanged NaN match itself; with == such an object would look changed
    // at every check and be placed again each time.
    return std::memcmp(&a.centre, &b.centre, sizeof a.centre) == 0 &&
           std::memcmp(&a.otherRadii, &b.otherRadii, sizeof a.otherRadii) == 0 &&
           std::memcmp(&a.boundingRadius, &b.boundingRadius, sizeof a.boundingRadius) == 0;
}

SweepIndex::SweepIndex(const Scene& scene, Vector3 indexRadii)
    : radii(indexRadii),
      smallestRadius(std::min(indexRadii.x, std::min(indexRadii.y, indexRadii.z))),
      objectCount(scene.objectCount),
      cellSize(2.0)
{
    const int32_t n = std::max(0, scene.objectCount);
    sources.resize(n);
    entries.resize(n);
    isChanged.assign(n, 0);
    seen.assign(n, 0);
    for (int32_t j = 0; j < n; ++j)
        sources[j] = SourceOf(scene, j);

    // Cells about as wide as the typical box, so most boxes sit in a few.
    std::vector<double> widths;
    // The widths mirror the reaches in Place. With a smallest radius of 1, a mesh of bounding
    // radius 3 gives 2 * (3 + 1) = 8. Non-finite widths are left out, since NaN would break the
    // ordering nth_element relies on.
    for (int32_t j = 0; j < n; ++j) {
        const Source& s = sources[j];
        double width = 0.0;
        if (s.kind == kMesh)
            width = 2.0 * (s.boundingRadius / smallestRadius + kUnitRadius);
        else if (s.kind == kCylinder)
            width = 4.0 * std::max(s.otherRadii.x / radii.x, s.otherRadii.y / radii.y);
        if (s.kind != kNone && std::isfinite(width) && width > 0.0)
            widths.push_back(width);
    }
    // Taking the median keeps a few huge obstacles from stretching the cells for all the others.
    // The starting value of 2 remains the lower bound.
    if (!widths.empty()) {
        std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
        cellSize = std::max(cellSize, widths[widths.size() / 2]);
    }
    for (int32_t j = 0; j < n; ++j) {
        entries[j].cellX0 = 1;
        entries[j].cellX1 = 0;
        entries[j].everywhere = false;
        Place(j, sources[j]);
    }
}

bool SweepIndex::Serves(const Scene& scene, Vector3 sweepRadii) const
{
    return scene.objectCount == objectCount && std::memcmp(&radii, &sweepRadii, sizeof radii) == 0;
}

uint64_t SweepIndex::CellKey(int32_t x, int32_t y)
{
    // Going through uint32_t keeps a negative y from sign-extending over x's half: x = -1, y = 2
    // gives 0xFFFFFFFF00000002. ListCells reverses this packing.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// Floor, not truncation, keeps cells equally wide across zero: -0.5 with a cell size of 2 falls in
// cell -1. Callers check kCellLimit first, because casting an out-of-range double is undefined.
int32_t SweepIndex::CellOf(double coordinate) const { return static_cast<int32_t>(std::floor(coordinate / cellSize)); }

void SweepIndex::Place(int32_t j, const Source& source)
{
    Entry& e = entries[j];
    e.cellX0 = 1;
    e.cellX1 = 0;
    e.everywhere = false;
    if (source.kind == kNone)
        return;
    const Vector3 c = source.centre / radii;
    double reach[3];
    if (source.kind == kMesh) {
        // Scaling turns the bounding sphere into an ellipsoid; dividing by the smallest radius
        // covers its longest axis, so one reach serves all three.
        const double r = source.boundingRadius / smallestRadius + kUnitRadius;
        reach[0] = reach[1] = reach[2] = r;
    } else {
        // A cylinder entered within the sweep's length lies at most its own
        // width plus that length away sideways; its height does not bound the
        // test, which counts a path crossing it from above to below.
        const double r = 2.0 * std::max(source.otherRadii.x / radii.x, source.otherRadii.y / radii.y);
        reach[0] = reach[1] = r;
        reach[2] = std::numeric_limits<double>::infinity();
    }
    const double margin = kMargin * (Largest(c) + std::max(reach[0], reach[1]) + 1.0);
    const double centre[3] = {c.x, c.y, c.z};
    // A reach below 0 (radii of either sign) inverts the box: such an
    // obstacle is left to its own test.
    bool finite = std::isfinite(margin) && reach[0] >= 0.0 && reach[2] >= 0.0;
    for (int k = 0; k < 3; ++k) {
        const double lo = centre[k] - reach[k] - margin;
        const double hi = centre[k] + reach[k] + margin;
        // Rounded outwards, so the stored box still holds the exact one.
        e.lo[k] = Outward(lo, false);
        e.hi[k] = Outward(hi, true);
        if (k < 2 && !(std::isfinite(e.lo[k]) && std::isfinite(e.hi[k])))
            finite = false;
        // Infinite z bounds are normal for a cylinder, so only NaN disqualifies this axis.
        if (k == 2 && (std::isnan(lo) || std::isnan(hi)))
            finite = false;
    }
    const double x0 = e.lo[0] / cellSize, x1 = e.hi[0] / cellSize;
    const double y0 = e.lo[1] / cellSize, y1 = e.hi[1] / cellSize;
    // The negated comparisons also catch NaN, which fails every plain comparison.
    if (!finite || x1 - x0 > kMaxCellsAcross || y1 - y0 > kMaxCellsAcross || !(std::fabs(x0) < kCellLimit) ||
        !(std::fabs(x1) < kCellLimit) || !(std::fabs(y0) < kCellLimit) || !(std::fabs(y1) < kCellLimit)) {
        e.everywhere = true;
        // The insertion keeps the list ascending, as Unplace's search and Candidates' merge
        // require. The cell range stays empty, so the object is never in both the list and the
        // grid.
        everywhere.insert(std::lower_bound(everywhere.begin(), everywhere.end(), j), j);
        return;
    }
    // Both ends are included: a box from 3 to 9 with a cell size of 4 is listed in cells 0, 1 and
    // 2.
    e.cellX0 = CellOf(e.lo[0]);
    e.cellX1 = CellOf(e.hi[0]);
    e.cellY0 = CellOf(e.lo[1]);
    e.cellY1 = CellOf(e.hi[1]);
    for (int32_t x = e.cellX0; x <= e.cellX1; ++x)
        for (int32_t y = e.cellY0; y <= e.cellY1; ++y)
            cells[CellKey(x, y)].push_back(j);
}

void SweepIndex::Unplace(int32_t j)
{
    // The entry is the only record of where the object is listed, so this has to run before Place
    // overwrites it.
    Entry& e = entries[j];
    if (e.everywhere) {
        const auto at = std::lower_bound(everywhere.begin(), everywhere.end(), j);
        if (at != everywhere.end() && *at == j)
            everywhere.erase(at);
    }
    for (int32_t x = e.cellX0; x <= e.cellX1; ++x)
        for (int32_t y = e.cellY0; y <= e.cellY1; ++y) {
            const auto cell = cells.find(CellKey(x, y));
            if (cell == cells.end())
                continue;
            std::vector<int32_t>& list = cell->second;
            const auto at = std::find(list.begin(), list.end(), j);
            if (at != list.end()) {
                *at = list.back();
                // Filling the gap with the last element avoids shifting the rest; order within a
                // cell is free because Candidates sorts what it finds.
                list.pop_back();
            }
            if (list.empty())
                cells.erase(cell);
        }
    e.cellX0 = 1;
    e.cellX1 = 0;
    e.everywhere = false;
}

void SweepIndex::Changed(int32_t j)
{
    if (j < 0 || j >= objectCount || isChanged[j])
        return;
    // The flag keeps an object reported several times between sweeps from being queued twice.
    isChanged[j] = 1;
    changed.push_back(j);
}

void SweepIndex::Sync(const Scene& scene)
{
    const int32_t n = std::min(objectCount, scene.objectCount);
    for (int32_t j = 0; j < n; ++j)
        if (!SameSource(sources[j], SourceOf(scene, j)))
            Changed(j);
}

const std::vector<int32_t>* SweepIndex::Candidates(const Scene& scene, Vector3 s, double sweepLength)
{
    // The flag is cleared even when the source turns out equal, or later changes to that object
    // would be ignored.
    for (int32_t j : changed) {
        isChanged[j] = 0;
        const Source now = SourceOf(scene, j);
        if (SameSource(now, sources[j]))
            continue;
        Unplace(j);
        sources[j] = now;
        Place(j, now);
    }
    changed.clear();

    // The box reaches the full length in every direction, as only the length is known here. The
    // sphere's own radius is already in the obstacles' boxes.
    const double reach = sweepLength + kMargin * (Largest(s) + sweepLength + 1.0);
    if (!std::isfinite(reach))
        return nullptr;
    const double lo[3] = {s.x - reach, s.y - reach, s.z - reach};
    const double hi[3] = {s.x + reach, s.y + reach, s.z + reach};
    const double x0 = lo[0] / cellSize, x1 = hi[0] / cellSize;
    const double y0 = lo[1] / cellSize, y1 = hi[1] / cellSize;
    if (!(std::fabs(x0) < kCellLimit && std::fabs(x1) < kCellLimit && std::fabs(y0) < kCellLimit &&
          std::fabs(y1) < kCellLimit))
        return nullptr;
    const int32_t cx0 = CellOf(lo[0]), cx1 = CellOf(hi[0]);
    const int32_t cy0 = CellOf(lo[1]), cy1 = CellOf(hi[1]);
    // The product is taken in 64 bits because each span can approach 2^29 cells. A 64 by 64 block
    // is just allowed; 65 by 64 is not.
    if ((static_cast<int64_t>(cx1) - cx0 + 1) * (static_cast<int64_t>(cy1) - cy0 + 1) > kMaxCellsPerSweep)
        return nullptr;

    // A fresh stamp marks all objects unvisited without clearing the array. After wrapping, old
    // stamps could match again, so they are wiped and 0 stays reserved for never seen.
    if (++sweepStamp == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        sweepStamp = 1;
    }
    found.clear();
    for (int32_t x = cx0; x <= cx1; ++x)
        for (int32_t y = cy0; y <= cy1; ++y) {
            const auto cell = cells.find(CellKey(x, y));
            if (cell == cells.end())
                continue;
            for (int32_t j : cell->second) {
                if (seen[j] == sweepStamp)
                    continue;
                seen[j] = sweepStamp;
                const Entry& e = entries[j];
                if (e.lo[0] <= hi[0] && e.hi[0] >= lo[0] && e.lo[1] <= hi[1] && e.hi[1] >= lo[1] && e.lo[2] <= hi[2] &&
                    e.hi[2] >= lo[2])
                    found.push_back(j);
            }
        }
    std::sort(found.begin(), found.end());
    if (!everywhere.empty()) {
        const size_t middle = found.size();
        found.insert(found.end(), everywhere.begin(), everywhere.end());
        std::inplace_merge(found.begin(), found.begin() + middle, found.end());
    }
    // This points at the reused scratch list, so the result holds only until the next call.
    return &found;
}
