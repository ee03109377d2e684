#include "physics/CollisionGrid.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "math/Vector3Lanes.h"
#include "physics/SweepTriangle.h"
#include "platform/ParallelFor.h"
#include "scene/SceneObject.h"

namespace {

// A triangle spreading over more than this many cells is tested at every
// sweep instead of widening every query.
const double kLargestSpreadInCells = 2.0;

// Margins, relative to the size of the numbers involved: the estimates below
// and the early-out's own float steps differ by far less than this.
const double kRelativeMargin = 1e-5;
const double kAbsoluteMargin = 1e-5;

double Margin(double a, double b, double c)
{
    return kRelativeMargin * (std::fabs(a) + std::fabs(b) + std::fabs(c)) + kAbsoluteMargin;
}

// The same for the estimates made in float: its steps are 6e-8 relative.
const float kFloatMargin = 1e-4f;

bool Finite(double v) { return std::isfinite(v); }

// The build's passes are split over the cores in ranges of at least these
// many elements, and in blocks of kTriangleBlock triangles.
constexpr int64_t kVertexGrain = 65536;
constexpr int64_t kCellGrain = 16384;
constexpr int64_t kTriangleBlock = 4096;
constexpr int64_t kBlocksAWorker = 4;
constexpr int32_t kNoCell = -1;      // a corner outside the vertices: never tested
constexpr int32_t kEverywhere = -2;  // tested at every sweep

// (x + y) + z in the lowest lane.
inline __m128 SumOfThree(__m128 v)
{
    const __m128 xy = _mm_add_ss(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_add_ss(xy, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
}

// The box of the vertices' scaled x and y, which holds every centroid.
struct ScaledBox {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;

    bool Empty() const { return !(minX <= maxX) || !(minY <= maxY); }
    void Enclose(const ScaledBox& b)
    {
        minX = std::min(minX, b.minX);
        maxX = std::max(maxX, b.maxX);
        minY = std::min(minY, b.minY);
        maxY = std::max(maxY, b.maxY);
    }
};

// Each range keeps the first of equal extremes, and the ranges are joined in
// order, as one walk would.
ScaledBox BoundsOf(const Vector3* vertices, int32_t vertexCount, double ix, double iy)
{
    ScaledBox ranges[kMostRanges];
    ParallelForRanges(vertexCount, kVertexGrain, [&](int range, int64_t begin, int64_t end) {
        ScaledBox box;
        for (int64_t v = begin; v < end; ++v) {
            const double x = vertices[v].x * ix;
            const double y = vertices[v].y * iy;
            if (!Finite(x) || !Finite(y))
                continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
        ranges[range] = box;
    });
    ScaledBox box;
    for (const ScaledBox& range : ranges)
        box.Enclose(range);
    return box;
}

}  // namespace

// Estimated scaled centroid and spread of a triangle, the spread widened by
// the margin (which also covers the centroid's own error). Held by value, as
// is everything it reads, so that the compiler knows the stores into the
// cells cannot change what it reads.
struct CollisionGrid::Estimator {
    const Vector3* corners;
    const int32_t* triangles;
    int32_t vertexCount;
    __m128 scale;

    // The estimates of triangles [begin, end) in order, handed to
    // place(triangle, inside, sx, sy, r).
    template <typename Place>
    void EstimateTriangles(int64_t begin, int64_t end, Place&& place) const;

    // False for a triangle with a corner outside the vertices, which is never
    // tested; r is infinite for one whose estimate is not finite.
    inline __attribute__((always_inline)) bool operator()(int32_t i, double& sx, double& sy, double& r) const
    {
        const int32_t ia = triangles[3 * i];
        const int32_t ib = triangles[3 * i + 1];
        const int32_t ic = triangles[3 * i + 2];
        if (ia < 0 || ia >= vertexCount || ib < 0 || ib >= vertexCount || ic < 0 || ic >= vertexCount)
            return false;
        // In float, the three components at once: the margin is hundreds of
        // float steps wide.
        const __m128 absolute = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 a = Vector3Lanes(corners[ia]);
        const __m128 b = Vector3Lanes(corners[ib]);
        const __m128 c = Vector3Lanes(corners[ic]);
        const __m128 centroid = _mm_mul_ps(_mm_add_ps(_mm_add_ps(a, b), c), _mm_set1_ps(1.0f / 3.0f));
        const __m128 da = _mm_mul_ps(_mm_sub_ps(a, centroid), scale);
        const __m128 db = _mm_mul_ps(_mm_sub_ps(b, centroid), scale);
        const __m128 dc = _mm_mul_ps(_mm_sub_ps(c, centroid), scale);
        const __m128 r2 = _mm_max_ss(SumOfThree(_mm_mul_ps(da, da)),
                                     _mm_max_ss(SumOfThree(_mm_mul_ps(db, db)), SumOfThree(_mm_mul_ps(dc, dc))));
        const __m128 scaledCentroid = _mm_mul_ps(centroid, scale);
        const __m128 magnitudes = _mm_add_ss(SumOfThree(_mm_and_ps(scaledCentroid, absolute)),
                                             SumOfThree(_mm_and_ps(_mm_mul_ps(a, scale), absolute)));
        const float root = _mm_cvtss_f32(_mm_sqrt_ss(r2));
        const float fsx = _mm_cvtss_f32(scaledCentroid);
        const float fsy = _mm_cvtss_f32(_mm_shuffle_ps(scaledCentroid, scaledCentroid, _MM_SHUFFLE(1, 1, 1, 1)));
        const float fsz = _mm_cvtss_f32(_mm_shuffle_ps(scaledCentroid, scaledCentroid, _MM_SHUFFLE(2, 2, 2, 2)));
        const float bound = root * (1.0f + kFloatMargin) + kFloatMargin * _mm_cvtss_f32(magnitudes) + kFloatMargin;
        sx = fsx;
        sy = fsy;
        r = bound;
        if (!std::isfinite(fsx + fsy + fsz + bound))
            r = INFINITY;
        return true;
    }
};

// Four triangles at a time, one in each lane, by the same float steps in the
// same order as one at a time, so with the same bits (a corner that is not
// finite makes r infinite either way, whatever its NaN holds); the rest, and
// runs of four with a corner outside the vertices, one at a time.
template <typename Place>
inline __attribute__((always_inline)) void CollisionGrid::Estimator::EstimateTriangles(int64_t begin, int64_t end,
                                                                                       Place&& place) const
{
    const Estimator& estimate = *this;
    const __m128 third = _mm_set1_ps(1.0f / 3.0f);
    const __m128 absolute = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 fx = _mm_shuffle_ps(estimate.scale, estimate.scale, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 fy = _mm_shuffle_ps(estimate.scale, estimate.scale, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 fz = _mm_shuffle_ps(estimate.scale, estimate.scale, _MM_SHUFFLE(2, 2, 2, 2));
    const uint32_t vertexCount = static_cast<uint32_t>(std::max(estimate.vertexCount, 0));
    int64_t i = begin;
    for (; i + 4 <= end; i += 4) {
        // Four triangles' twelve corners, checked at once: as unsigned, every
        // one below the vertex count. A run with a corner outside goes one
        // triangle at a time.
        const int32_t* const corner = estimate.triangles + 3 * i;
        const __m128i flip = _mm_set1_epi32(INT32_MIN);
        const __m128i limit = _mm_xor_si128(_mm_set1_epi32(static_cast<int32_t>(vertexCount)), flip);
        const auto below = [&](int at) {
            const __m128i c = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + at)), flip);
            return _mm_cmplt_epi32(c, limit);
        };
        const __m128i all = _mm_and_si128(_mm_and_si128(below(0), below(4)), below(8));
        if (_mm_movemask_epi8(all) != 0xffff) {
            for (int k = 0; k < 4; ++k) {
                double sx, sy, r;
                const bool in = estimate(static_cast<int32_t>(i + k), sx, sy, r);
                place(i + k, in, sx, sy, r);
            }
            continue;
        }
        const Vector3* v = estimate.corners;
        __m128 ax = Vector3Lanes(v[corner[0]]), ay = Vector3Lanes(v[corner[3]]), az = Vector3Lanes(v[corner[6]]),
               aw = Vector3Lanes(v[corner[9]]);
        __m128 bx = Vector3Lanes(v[corner[1]]), by = Vector3Lanes(v[corner[4]]), bz = Vector3Lanes(v[corner[7]]),
               bw = Vector3Lanes(v[corner[10]]);
        __m128 cx = Vector3Lanes(v[corner[2]]), cy = Vector3Lanes(v[corner[5]]), cz = Vector3Lanes(v[corner[8]]),
               cw = Vector3Lanes(v[corner[11]]);
        _MM_TRANSPOSE4_PS(ax, ay, az, aw);
        _MM_TRANSPOSE4_PS(bx, by, bz, bw);
        _MM_TRANSPOSE4_PS(cx, cy, cz, cw);
        const __m128 mx = _mm_mul_ps(_mm_add_ps(_mm_add_ps(ax, bx), cx), third);
        const __m128 my = _mm_mul_ps(_mm_add_ps(_mm_add_ps(ay, by), cy), third);
        const __m128 mz = _mm_mul_ps(_mm_add_ps(_mm_add_ps(az, bz), cz), third);
        const auto spread = [&](__m128 px, __m128 py, __m128 pz) {
            const __m128 dx = _mm_mul_ps(_mm_sub_ps(px, mx), fx);
            const __m128 dy = _mm_mul_ps(_mm_sub_ps(py, my), fy);
            const __m128 dz = _mm_mul_ps(_mm_sub_ps(pz, mz), fz);
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        };
        const __m128 r2 = _mm_max_ps(spread(ax, ay, az), _mm_max_ps(spread(bx, by, bz), spread(cx, cy, cz)));
        const __m128 sx = _mm_mul_ps(mx, fx), sy = _mm_mul_ps(my, fy), sz = _mm_mul_ps(mz, fz);
        const __m128 centroidMagnitude =
            _mm_add_ps(_mm_add_ps(_mm_and_ps(sx, absolute), _mm_and_ps(sy, absolute)), _mm_and_ps(sz, absolute));
        const __m128 cornerMagnitude =
            _mm_add_ps(_mm_add_ps(_mm_and_ps(_mm_mul_ps(ax, fx), absolute), _mm_and_ps(_mm_mul_ps(ay, fy), absolute)),
                       _mm_and_ps(_mm_mul_ps(az, fz), absolute));
        const __m128 margin = _mm_set1_ps(kFloatMargin);
        const __m128 bound = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sqrt_ps(r2), _mm_set1_ps(1.0f + kFloatMargin)),
                                                   _mm_mul_ps(margin, _mm_add_ps(centroidMagnitude, cornerMagnitude))),
                                        margin);
        const __m128 total = _mm_add_ps(_mm_add_ps(_mm_add_ps(sx, sy), sz), bound);
        const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(total, total), _mm_setzero_ps());
        const __m128 r = _mm_or_ps(_mm_and_ps(finite, bound), _mm_andnot_ps(finite, _mm_set1_ps(INFINITY)));
        alignas(16) float fsx[4], fsy[4], fr[4];
        _mm_store_ps(fsx, sx);
        _mm_store_ps(fsy, sy);
        _mm_store_ps(fr, r);
        for (int k = 0; k < 4; ++k)
            place(i + k, true, fsx[k], fsy[k], fr[k]);
    }
    for (; i < end; ++i) {
        double sx, sy, r;
        const bool in = estimate(static_cast<int32_t>(i), sx, sy, r);
        place(i, in, sx, sy, r);
    }
}

// Which cell holds a scaled centroid; locals, since stores into the cells
// could otherwise alias the grid's own fields and force them to be read again
// every triangle. Multiplying instead of dividing may put a centroid lying on
// a cell border into its neighbour; the queries' margins cover far more.
struct CollisionGrid::Placement {
    double perCell;
    double left;
    double bottom;
    int32_t lastColumn;
    int32_t lastRow;
    int32_t rowLength;
    double largeSpread;  // a triangle spreading wider is tested everywhere

    int32_t CellAt(double sx, double sy) const
    {
        const int32_t x = std::min(lastColumn, std::max(0, static_cast<int32_t>((sx - left) * perCell)));
        const int32_t y = std::min(lastRow, std::max(0, static_cast<int32_t>((sy - bottom) * perCell)));
        return y * rowLength + x;
    }
};

CollisionGrid::CollisionGrid(const SceneObject& object, Vector3 scaleRadii)
    : radii(scaleRadii),
      vertices(object.vertices),
      indices(object.indices),
      vertexFloatCount(object.vertexFloatCount),
      indexCount(object.indexCount),
      triangleCount(0),
      originX(0.0),
      originY(0.0),
      cellSize(1.0),
      columns(0),
      rows(0),
      largestSpread(0.0)
{
    if (vertices == nullptr || indices == nullptr)
        return;
    triangleCount = object.TriangleCount();
    const int32_t vertexCount = object.VertexCount();
    const double ix = 1.0 / radii.x;
    const double iy = 1.0 / radii.y;
    const double iz = 1.0 / radii.z;
    const Estimator estimate{vertices, indices, vertexCount,
                             _mm_setr_ps(static_cast<float>(ix), static_cast<float>(iy), static_cast<float>(iz), 0.0f)};

    const ScaledBox box = BoundsOf(vertices, vertexCount, ix, iy);
    if (box.Empty() || triangleCount <= 0) {
        for (int32_t i = 0; i < triangleCount; ++i)
            everywhere.push_back(i);
        return;
    }
    SizeCells(estimate, box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY);

    const int64_t cellCount = static_cast<int64_t>(columns) * rows;
    cellStart.assign(static_cast<size_t>(cellCount) + 1, 0);
    cellSpread.assign(static_cast<size_t>(cellCount), 0.0f);
    const Placement placement{
        1.0 / cellSize, originX, originY, columns - 1, rows - 1, columns, kLargestSpreadInCells * cellSize};
    const int64_t blockCount = (static_cast<int64_t>(triangleCount) + kTriangleBlock - 1) / kTriangleBlock;
    if (WorkerLimit() < 2 || blockCount < 2 * kBlocksAWorker)
        FillInOneWalk(estimate, placement);
    else
        FillInBlocks(estimate, placement, blockCount);
}

void CollisionGrid::SizeCells(const Estimator& estimate, double left, double bottom, double width, double height)
{
    // Cells about twice a typical spread (from a sample), and about two
    // triangles a cell.
    double sampleSum = 0.0;
    int32_t sampled = 0;
    const int32_t stride = std::max(1, triangleCount / 64);
    for (int32_t i = 0; i < triangleCount; i += stride) {
        double sx, sy, r;
        if (estimate(i, sx, sy, r) && Finite(r)) {
            sampleSum += r;
            ++sampled;
        }
    }
    cellSize = std::sqrt(2.0 * width * height / triangleCount);
    if (sampled > 0)
        cellSize = std::max(cellSize, 2.0 * sampleSum / sampled);
    cellSize = std::max(cellSize, std::max(width, height) / 4096.0);
    if (!(cellSize > 0.0) || !Finite(cellSize))
        cellSize = 1.0;
    originX = left;
    originY = bottom;
    columns = static_cast<int32_t>(width / cellSize) + 1;
    rows = static_cast<int32_t>(height / cellSize) + 1;
}

void CollisionGrid::FillInOneWalk(const Estimator& estimateOf, const Placement& placementOf)
{
    // On one core one walk does best: each triangle is counted in its cell as
    // soon as it is placed, then a stable counting sort by cell keeps each
    // cell's triangles ascending.
    const Estimator estimate = estimateOf;
    const Placement placement = placementOf;
    const int32_t totalTriangles = triangleCount;
    int32_t* const counts = cellStart.data() + 1;
    float* const spreads = cellSpread.data();
    // Uninitialised: every entry is written before it is read.
    const std::unique_ptr<int32_t[]> cellOf(new int32_t[static_cast<size_t>(totalTriangles)]);
    double largest = 0.0;
    estimate.EstimateTriangles(0, totalTriangles, [&](int64_t i, bool inside, double sx, double sy, double r) {
        cellOf[i] = kNoCell;
        if (!inside)
            return;
        if (!(r <= placement.largeSpread)) {
            everywhere.push_back(static_cast<int32_t>(i));
            return;
        }
        const int32_t cell = placement.CellAt(sx, sy);
        cellOf[i] = cell;
        ++counts[cell];
        // The estimate is a float; the double holds it exactly.
        spreads[cell] = std::max(spreads[cell], static_cast<float>(r));
        largest = std::max(largest, r);
    });
    largestSpread = largest;
    cellTriangles.resize(static_cast<size_t>(StartCellsAfterThemselves()));
    int32_t* const sorted = cellTriangles.data();
    int32_t* const next = cellStart.data() + 1;
    for (int32_t i = 0; i < totalTriangles; ++i)
        if (cellOf[i] >= 0)
            sorted[next[cellOf[i]]++] = i;
}

int32_t CollisionGrid::StartCellsAfterThemselves()
{
    // Counts stand one place after their cells; each such place becomes its
    // cell's start, so that filling the cells in order moves every place on
    // to the next cell's start, which is where it belongs, with no copy of
    // the starts to fill from.
    int32_t total = 0;
    for (size_t c = 1; c < cellStart.size(); ++c) {
        const int32_t count = cellStart[c];
        cellStart[c] = total;
        total += count;
    }
    return total;
}

void CollisionGrid::FillInBlocks(const Estimator& estimate, const Placement& placement, int64_t blockCount)
{
    // First every triangle's cell and spread, a block at a time on every
    // core; each block notes the lowest and highest cell it fills, so that
    // the passes below, each core filling a range of cells, skip the blocks
    // that put nothing there. The cells of each triangle are the same, and
    // each cell gets its triangles in the same order, as in the one walk.
    const int32_t totalTriangles = triangleCount;
    const int64_t cellCount = static_cast<int64_t>(columns) * rows;
    int32_t* const counts = cellStart.data() + 1;
    float* const spreads = cellSpread.data();
    const std::unique_ptr<int32_t[]> cellOf(new int32_t[static_cast<size_t>(totalTriangles)]);
    const std::unique_ptr<float[]> spreadOf(new float[static_cast<size_t>(totalTriangles)]);
    const std::unique_ptr<int32_t[]> lowestCell(new int32_t[static_cast<size_t>(blockCount)]);
    const std::unique_ptr<int32_t[]> highestCell(new int32_t[static_cast<size_t>(blockCount)]);
    const std::unique_ptr<bool[]> hasLarge(new bool[static_cast<size_t>(blockCount)]);
    int32_t* const cells = cellOf.get();
    float* const spreadsOf = spreadOf.get();
    ParallelFor(
        blockCount, kBlocksAWorker, [=, &lowestCell, &highestCell, &hasLarge](int64_t firstBlock, int64_t lastBlock) {
            for (int64_t block = firstBlock; block < lastBlock; ++block) {
                int32_t low = INT32_MAX;
                int32_t high = -1;
                bool large = false;
                const int64_t end = std::min<int64_t>(totalTriangles, (block + 1) * kTriangleBlock);
                const int64_t begin = block * kTriangleBlock;
                estimate.EstimateTriangles(begin, end, [&](int64_t i, bool inside, double sx, double sy, double r) {
                    cells[i] = kNoCell;
                    if (!inside)
                        return;
                    if (!(r <= placement.largeSpread)) {
                        cells[i] = kEverywhere;
                        large = true;
                        return;
                    }
                    const int32_t cell = placement.CellAt(sx, sy);
                    cells[i] = cell;
                    // The estimate is a float; the double holds it exactly.
                    spreadsOf[i] = static_cast<float>(r);
                    low = std::min(low, cell);
                    high = std::max(high, cell);
                });
                lowestCell[block] = low;
                highestCell[block] = high;
                hasLarge[block] = large;
            }
        });
    for (int64_t block = 0; block < blockCount; ++block) {
        if (!hasLarge[block])
            continue;
        const int64_t end = std::min<int64_t>(totalTriangles, (block + 1) * kTriangleBlock);
        for (int64_t i = block * kTriangleBlock; i < end; ++i)
            if (cellOf[i] == kEverywhere)
                everywhere.push_back(static_cast<int32_t>(i));
    }

    // Walks, for the cells [first, last), the triangles filling them in
    // increasing order.
    const auto eachInCells = [&](int64_t first, int64_t last, auto&& visit) {
        for (int64_t block = 0; block < blockCount; ++block) {
            if (highestCell[block] < first || lowestCell[block] >= last)
                continue;
            const int64_t end = std::min<int64_t>(totalTriangles, (block + 1) * kTriangleBlock);
            for (int64_t i = block * kTriangleBlock; i < end; ++i)
                if (cellOf[i] >= first && cellOf[i] < last)
                    visit(i, cellOf[i]);
        }
    };
    double largestOf[kMostRanges] = {};
    ParallelForRanges(cellCount, kCellGrain, [&](int range, int64_t first, int64_t last) {
        double largest = 0.0;
        eachInCells(first, last, [&](int64_t i, int32_t cell) {
            const float r = spreadOf[i];
            ++counts[cell];
            spreads[cell] = std::max(spreads[cell], r);
            largest = std::max(largest, static_cast<double>(r));
        });
        largestOf[range] = largest;
    });
    largestSpread = *std::max_element(largestOf, largestOf + kMostRanges);
    cellTriangles.resize(static_cast<size_t>(StartCellsAfterThemselves()));
    int32_t* const sorted = cellTriangles.data();
    int32_t* const next = cellStart.data() + 1;
    // Each core moves on the places of its own cells only.
    ParallelFor(cellCount, kCellGrain, [&](int64_t first, int64_t last) {
        eachInCells(first, last, [&](int64_t i, int32_t cell) { sorted[next[cell]++] = static_cast<int32_t>(i); });
    });
}

CollisionGrid::CollisionGrid(const CollisionGrid& source, const SceneObject& object)
    : radii(source.radii),
      vertices(object.vertices),
      indices(object.indices),
      vertexFloatCount(object.vertexFloatCount),
      indexCount(object.indexCount),
      triangleCount(source.triangleCount),
      originX(source.originX),
      originY(source.originY),
      cellSize(source.cellSize),
      columns(source.columns),
      rows(source.rows),
      largestSpread(source.largestSpread),
      cellStart(source.cellStart),
      cellSpread(source.cellSpread),
      cellTriangles(source.cellTriangles),
      everywhere(source.everywhere)
{
}

bool CollisionGrid::Serves(const SceneObject& object, Vector3 sweepRadii) const
{
    return object.vertices == vertices && object.indices == indices && object.vertexFloatCount == vertexFloatCount &&
           object.indexCount == indexCount && sweepRadii.x == radii.x && sweepRadii.y == radii.y &&
           sweepRadii.z == radii.z;
}

bool CollisionGrid::TriangleInReachOf(int32_t triangle, Vector3 s, double sweepLength) const
{
    Vector3 middle;
    double spread;
    TriangleBounds(vertices[indices[3 * triangle]] / radii, vertices[indices[3 * triangle + 1]] / radii,
                   vertices[indices[3 * triangle + 2]] / radii, middle, spread);
    return TriangleInReach(middle, spread, s, sweepLength);
}

void CollisionGrid::MakeReaches(size_t cell) const
{
    for (int32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
        const int32_t triangle = cellTriangles[k];
        Vector3 middle;
        double spread;
        TriangleBounds(vertices[indices[3 * triangle]] / radii, vertices[indices[3 * triangle + 1]] / radii,
                       vertices[indices[3 * triangle + 2]] / radii, middle, spread);
        cellReach[k] = Reach{middle.x, middle.y, middle.z, triangle, spread};
    }
    cellReady[cell] = 1;
}

namespace {

// TriangleInReach, decided without the square root where the squared
// distance lies clearly to one side of the squared limit: 4e-15 is over 30
// steps of a double, more than the product's roundings, and beyond it the
// rounded root cannot reach or pass the limit. Near it, the test itself.
inline bool ReachesSphere(float middleX, float middleY, float middleZ, double spread, Vector3 s, double sweepLength)
{
    const float kUnitRadius = 1.0f;
    const Vector3 d = Vector3(middleX, middleY, middleZ) - s;
    // As Length squares it, before its root.
    const double squared =
        static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z;
    const double limit = spread + sweepLength + kUnitRadius;
    const double limitSquared = limit * limit;
    if (squared > limitSquared * (1.0 + 4e-15))
        return false;
    if (squared < limitSquared * (1.0 - 4e-15))
        return true;
    return std::sqrt(squared) < limit;
}

}  // namespace

const std::vector<int32_t>* CollisionGrid::InReach(Vector3 s, double sweepLength) const
{
    found.clear();
    const double reach = sweepLength + 1.0;
    if (!Finite(s.x) || !Finite(s.y) || !Finite(s.z) || !Finite(reach))
        return nullptr;
    if (columns > 0) {
        const double slack = Margin(s.x, s.y, reach + largestSpread);
        const double r = reach + largestSpread + slack;
        const double fx0 = std::floor((s.x - r - originX) / cellSize);
        const double fx1 = std::floor((s.x + r - originX) / cellSize);
        const double fy0 = std::floor((s.y - r - originY) / cellSize);
        const double fy1 = std::floor((s.y + r - originY) / cellSize);
        // Clamped before converting: far outside the grid the box is empty.
        const int32_t x0 = static_cast<int32_t>(std::min(static_cast<double>(columns), std::max(0.0, fx0)));
        const int32_t x1 = static_cast<int32_t>(std::max(-1.0, std::min(columns - 1.0, fx1)));
        const int32_t y0 = static_cast<int32_t>(std::min(static_cast<double>(rows), std::max(0.0, fy0)));
        const int32_t y1 = static_cast<int32_t>(std::max(-1.0, std::min(rows - 1.0, fy1)));
        if (x0 <= x1 && y0 <= y1) {
            // A sweep reaching over much of the mesh is cheaper the plain way.
            if (static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) > 0.25 * triangleCount + 16.0)
                return nullptr;
            for (int32_t y = y0; y <= y1; ++y) {
                const double cy0 = originY + y * cellSize;
                const double dy = std::max(0.0, std::max(cy0 - s.y, s.y - (cy0 + cellSize)));
                for (int32_t x = x0; x <= x1; ++x) {
                    const size_t cell = static_cast<size_t>(y) * columns + x;
                    if (cellStart[cell] == cellStart[cell + 1])
                        continue;
                    // A cell whose nearest point lies beyond every one of its
                    // triangles' reach holds nothing for this sweep. Cells at
                    // the border also hold centroids just outside them.
                    const double cx0 = originX + x * cellSize;
                    const double dx = std::max(0.0, std::max(cx0 - s.x, s.x - (cx0 + cellSize)));
                    const double limit = reach + cellSpread[cell] + slack;
                    if (dx * dx + dy * dy > limit * limit && x > 0 && y > 0 && x < columns - 1 && y < rows - 1)
                        continue;
                    if (!cellReach) {
                        cellReach.reset(new Reach[cellTriangles.size()]);
                        cellReady.assign(static_cast<size_t>(columns) * rows, 0);
                    }
                    if (!cellReady[cell])
                        MakeReaches(cell);
                    const Reach* const reaches = cellReach.get();
                    for (int32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
                        const Reach& r = reaches[k];
                        if (ReachesSphere(r.middleX, r.middleY, r.middleZ, r.spread, s, sweepLength))
                            found.push_back(r.triangle);
                    }
                }
            }
        }
    }
    for (int32_t t : everywhere)
        if (TriangleInReachOf(t, s, sweepLength))
            found.push_back(t);
    std::sort(found.begin(), found.end());
    return &found;
}
