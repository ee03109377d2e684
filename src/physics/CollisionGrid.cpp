#include "physics/CollisionGrid.h"

#include <algorithm>
#include <cmath>

#include "physics/SweepTriangle.h"
#include "scene/SceneObject.h"

namespace {

// A triangle spanning more cells than this goes on the always-visited list.
const int64_t kMostCellsPerTriangle = 64;

// Slack on every box, relative to the coordinates' size: the early-out
// subtracts in float before measuring, so a triangle it passes may lie a few
// float steps beyond its exact box. This keeps the grid on the safe side.
double Slack(double x, double y, double reach) { return 1e-5 * (std::fabs(x) + std::fabs(y) + reach) + 1e-5; }

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

CollisionGrid::CollisionGrid(const SceneObject& object, Vector3 scaleRadii)
    : radii(scaleRadii), vertices(object.vertices), indices(object.indices),
      vertexFloatCount(object.vertexFloatCount), indexCount(object.indexCount), originX(0.0), originY(0.0),
      cellSize(1.0), columns(0), rows(0), pass(0)
{
    const int32_t triangleCount = object.indices != nullptr && object.vertices != nullptr ? object.TriangleCount() : 0;
    const int32_t vertexCount = object.VertexCount();
    middles.resize(triangleCount);
    spreads.resize(triangleCount);
    seen.assign(triangleCount, 0);

    // Triangles with a corner outside the vertices are never tested: left out.
    std::vector<int32_t> binned;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    double spreadSum = 0.0;
    for (int32_t i = 0; i < triangleCount; ++i) {
        const int32_t ia = indices[3 * i];
        const int32_t ib = indices[3 * i + 1];
        const int32_t ic = indices[3 * i + 2];
        if (ia < 0 || ia >= vertexCount || ib < 0 || ib >= vertexCount || ic < 0 || ic >= vertexCount)
            continue;
        TriangleBounds(vertices[ia] / radii, vertices[ib] / radii, vertices[ic] / radii, middles[i], spreads[i]);
        const Vector3 m = middles[i];
        const double r = spreads[i];
        if (!Finite(m.x) || !Finite(m.y) || !Finite(m.z) || !Finite(r)) {
            everywhere.push_back(i);
            continue;
        }
        binned.push_back(i);
        minX = std::min(minX, m.x - r);
        minY = std::min(minY, m.y - r);
        maxX = std::max(maxX, m.x + r);
        maxY = std::max(maxY, m.y + r);
        spreadSum += r;
    }
    if (binned.empty())
        return;

    // Cells about twice a typical triangle, and no more cells than triangles.
    const double width = maxX - minX;
    const double height = maxY - minY;
    cellSize = std::max(2.0 * spreadSum / binned.size(), std::sqrt(width * height / binned.size()));
    cellSize = std::max(cellSize, std::max(width, height) / 4096.0);
    if (!(cellSize > 0.0) || !Finite(cellSize))
        cellSize = 1.0;
    originX = minX;
    originY = minY;
    columns = static_cast<int32_t>(width / cellSize) + 1;
    rows = static_cast<int32_t>(height / cellSize) + 1;

    // Two passes: count, then fill, so each cell's list is ascending.
    struct Span {
        int32_t x0, x1, y0, y1;
    };
    std::vector<Span> spans;
    spans.reserve(binned.size());
    std::vector<int32_t> counts(static_cast<size_t>(columns) * rows + 1, 0);
    std::vector<int32_t> kept;
    kept.reserve(binned.size());
    for (int32_t i : binned) {
        const Vector3 m = middles[i];
        const double r = spreads[i] + Slack(m.x, m.y, spreads[i]);
        const int32_t x0 = std::max(0, static_cast<int32_t>((m.x - r - originX) / cellSize));
        const int32_t x1 = std::min(columns - 1, static_cast<int32_t>((m.x + r - originX) / cellSize));
        const int32_t y0 = std::max(0, static_cast<int32_t>((m.y - r - originY) / cellSize));
        const int32_t y1 = std::min(rows - 1, static_cast<int32_t>((m.y + r - originY) / cellSize));
        if (static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsPerTriangle) {
            everywhere.push_back(i);
            continue;
        }
        kept.push_back(i);
        spans.push_back(Span{x0, x1, y0, y1});
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                ++counts[static_cast<size_t>(y) * columns + x];
    }
    cellStart.assign(counts.size(), 0);
    int32_t total = 0;
    for (size_t c = 0; c + 1 < counts.size(); ++c) {
        cellStart[c] = total;
        total += counts[c];
    }
    cellStart.back() = total;
    cellTriangles.resize(total);
    std::vector<int32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (size_t k = 0; k < kept.size(); ++k) {
        const Span& s = spans[k];
        for (int32_t y = s.y0; y <= s.y1; ++y)
            for (int32_t x = s.x0; x <= s.x1; ++x)
                cellTriangles[fill[static_cast<size_t>(y) * columns + x]++] = kept[k];
    }
    std::sort(everywhere.begin(), everywhere.end());
}

CollisionGrid::CollisionGrid(const CollisionGrid& source, const SceneObject& object)
    : radii(source.radii), vertices(object.vertices), indices(object.indices),
      vertexFloatCount(object.vertexFloatCount), indexCount(object.indexCount), middles(source.middles),
      spreads(source.spreads), originX(source.originX), originY(source.originY), cellSize(source.cellSize),
      columns(source.columns), rows(source.rows), cellStart(source.cellStart), cellTriangles(source.cellTriangles),
      everywhere(source.everywhere), seen(source.seen.size(), 0), pass(0)
{
}

bool CollisionGrid::Serves(const SceneObject& object, Vector3 sweepRadii) const
{
    return object.vertices == vertices && object.indices == indices && object.vertexFloatCount == vertexFloatCount &&
           object.indexCount == indexCount && sweepRadii.x == radii.x && sweepRadii.y == radii.y &&
           sweepRadii.z == radii.z;
}

const std::vector<int32_t>* CollisionGrid::Candidates(Vector3 s, double sweepLength) const
{
    found.clear();
    const double reach = sweepLength + 1.0;
    if (!Finite(s.x) || !Finite(s.y) || !Finite(s.z) || !Finite(reach))
        return nullptr;
    if (columns > 0) {
        const double r = reach + Slack(s.x, s.y, reach);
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
            if (static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) > 0.25 * middles.size() + 16.0)
                return nullptr;
            if (++pass == 0) {
                std::fill(seen.begin(), seen.end(), 0);
                pass = 1;
            }
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    const size_t cell = static_cast<size_t>(y) * columns + x;
                    for (int32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
                        const int32_t t = cellTriangles[k];
                        if (seen[t] != pass) {
                            seen[t] = pass;
                            found.push_back(t);
                        }
                    }
                }
        }
    }
    found.insert(found.end(), everywhere.begin(), everywhere.end());
    std::sort(found.begin(), found.end());
    return &found;
}
