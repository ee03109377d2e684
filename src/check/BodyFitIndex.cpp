#include "check/BodyFitIndex.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Cells a triangle may cover each way in the tier it sits in.
constexpr int32_t kMostCellsSpanned = 2;

// HeightAt weighs a point about corner c. Outside the span of the corners by
// delta (along x or y), one of the exact weights is at most -delta / (2 w),
// w the span's greater width; rounding moves a computed weight by at most
// r (delta + w) / w + 2 u, with u the double's unit roundoff, r as below and
// skew w * w over the area seen from above. So the point passes the edge
// tolerance t only within delta <= (t + 2 u + r) w / (1/2 - r), which for
// r <= 1/8 is less than the margin w (kLeastFloorMargin + 16 r). The margin
// is also far above the rounding of the widened span itself: w is at least
// the float spacing of the corners.
constexpr double kLeastFloorMargin = 1e-6;
constexpr double kMostWeightRounding = 0.125;

double WeightRounding(double skew)
{
    const double u = std::numeric_limits<double>::epsilon() / 2.0;
    return 32.0 * u * (skew + skew * skew);
}

bool Finite(const FitTriangle& t)
{
    for (const Vector3& v : {t.a, t.b, t.c})
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    return true;
}

}  // namespace

BodyFitIndex::BodyFitIndex(std::vector<FitTriangle> given) : triangles(std::move(given))
{
    assert(triangles.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()));
    const int32_t count = static_cast<int32_t>(triangles.size());
    std::vector<int32_t> floorsInCells, obstaclesInCells;
    std::vector<Span> floorSpans, obstacleSpans;
    heights.resize(triangles.size());
    for (int32_t i = 0; i < count; ++i) {
        const FitTriangle& t = triangles[i];
        const bool finite = Finite(t);
        // As Obstructs takes the corners' span.
        const double lowX = std::fmin(t.a.x, std::fmin(t.b.x, t.c.x)),
                     highX = std::fmax(t.a.x, std::fmax(t.b.x, t.c.x));
        const double lowY = std::fmin(t.a.y, std::fmin(t.b.y, t.c.y)),
                     highY = std::fmax(t.a.y, std::fmax(t.b.y, t.c.y));
        if (finite) {
            obstaclesInCells.push_back(i);
            obstacleSpans.push_back({lowX, highX, lowY, highY});
            heights[i] = {std::fmin(t.a.z, std::fmin(t.b.z, t.c.z)), std::fmax(t.a.z, std::fmax(t.b.z, t.c.z))};
        } else {
            obstacleGrid.everywhere.push_back(i);
        }
        // The plain FloorUnder's own tests, which do not depend on the point.
        const double seen = std::fabs(SeenFromAbove(t));
        if (NormalZ(t) < kFloorNormalZ || seen < kLeastSeenArea)
            continue;
        floors.push_back(i);
        const double width = std::fmax(highX - lowX, highY - lowY);
        const double rounding = WeightRounding(width * width / seen);
        if (!finite || !(rounding <= kMostWeightRounding)) {
            floorGrid.everywhere.push_back(i);
            continue;
        }
        const double margin = width * (kLeastFloorMargin + 16.0 * rounding);
        floorsInCells.push_back(i);
        floorSpans.push_back({lowX - margin, highX + margin, lowY - margin, highY + margin});
    }
    floorGrid.Build(floorsInCells, floorSpans);
    obstacleGrid.Build(obstaclesInCells, obstacleSpans);
}

// A cell of a tier is found by one rounding of the same expression for a
// triangle's span and for a query, which only grows with x (or y); so every
// point of a span falls in the span's cells, clamped to the tier like the
// span.
int32_t BodyFitIndex::Grid::Column(const Tier& tier, double x) const
{
    const double q = std::floor((x - originX) / tier.cellSize);
    return !(q > 0.0) ? 0 : q >= tier.columns - 1 ? tier.columns - 1 : static_cast<int32_t>(q);
}

int32_t BodyFitIndex::Grid::Row(const Tier& tier, double y) const
{
    const double q = std::floor((y - originY) / tier.cellSize);
    return !(q > 0.0) ? 0 : q >= tier.rows - 1 ? tier.rows - 1 : static_cast<int32_t>(q);
}

void BodyFitIndex::Grid::Build(const std::vector<int32_t>& sorted, const std::vector<Span>& spans)
{
    tiers.clear();
    if (sorted.empty())
        return;
    double lowX = spans[0].lowX, highX = spans[0].highX, lowY = spans[0].lowY, highY = spans[0].highY;
    for (const Span& s : spans) {
        lowX = std::fmin(lowX, s.lowX);
        highX = std::fmax(highX, s.highX);
        lowY = std::fmin(lowY, s.lowY);
        highY = std::fmax(highY, s.highY);
    }
    originX = lowX;
    originY = lowY;
    // Square cells, about one triangle a cell, and no more than the count
    // or kMostCellsAcross along either side.
    const double width = highX - lowX, depth = highY - lowY;
    const double count = static_cast<double>(sorted.size());
    const double cells = std::min(count, double(kMostCellsAcross) * kMostCellsAcross);
    double size = std::fmax(std::sqrt(width * depth / cells),
                            std::fmax(width, depth) / std::min<double>(count, kMostCellsAcross));
    if (!(size > 0.0) || !std::isfinite(size))
        size = 1.0;
    Tier base;
    base.cellSize = size;
    base.columns = static_cast<int32_t>(std::min<double>(std::floor(width / size) + 1.0, kMostCellsAcross));
    base.rows = static_cast<int32_t>(std::min<double>(std::floor(depth / size) + 1.0, kMostCellsAcross));
    tiers.push_back(std::move(base));
    while (tiers.back().columns > 1 || tiers.back().rows > 1) {
        Tier coarser;
        coarser.cellSize = 2.0 * tiers.back().cellSize;
        coarser.columns = (tiers.back().columns + 1) / 2;
        coarser.rows = (tiers.back().rows + 1) / 2;
        tiers.push_back(std::move(coarser));
    }

    // Each triangle's tier and cells, then a counting sort by cell that
    // keeps triangle order within each.
    struct Placed {
        int32_t tier, column0, column1, row0, row1;
    };
    std::vector<Placed> placed(sorted.size());
    for (Tier& tier : tiers)
        tier.cellStart.assign(static_cast<std::size_t>(tier.columns) * tier.rows + 1, 0);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        Placed& p = placed[i];
        for (p.tier = 0;; ++p.tier) {
            const Tier& tier = tiers[p.tier];
            p.column0 = Column(tier, spans[i].lowX);
            p.column1 = Column(tier, spans[i].highX);
            p.row0 = Row(tier, spans[i].lowY);
            p.row1 = Row(tier, spans[i].highY);
            if (p.column1 - p.column0 < kMostCellsSpanned && p.row1 - p.row0 < kMostCellsSpanned)
                break;
        }
        Tier& tier = tiers[p.tier];
        for (int32_t r = p.row0; r <= p.row1; ++r)
            for (int32_t c = p.column0; c <= p.column1; ++c)
                ++tier.cellStart[static_cast<std::size_t>(r) * tier.columns + c + 1];
    }
    for (Tier& tier : tiers) {
        for (std::size_t c = 1; c < tier.cellStart.size(); ++c)
            tier.cellStart[c] += tier.cellStart[c - 1];
        tier.cellEntries.resize(static_cast<std::size_t>(tier.cellStart.back()));
    }
    std::vector<std::vector<int32_t>> next(tiers.size());
    for (std::size_t l = 0; l < tiers.size(); ++l)
        next[l].assign(tiers[l].cellStart.begin(), tiers[l].cellStart.end() - 1);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const Placed& p = placed[i];
        Tier& tier = tiers[p.tier];
        tier.members.push_back(sorted[i]);
        for (int32_t r = p.row0; r <= p.row1; ++r)
            for (int32_t c = p.column0; c <= p.column1; ++c)
                tier.cellEntries[next[p.tier][static_cast<std::size_t>(r) * tier.columns + c]++] = {
                    sorted[i], c == p.column0, r == p.row0};
    }
}

bool BodyFitIndex::FloorUnder(double x, double y, double below, double& z) const
{
    struct Found {
        int32_t triangle;
        double height;
    };
    std::vector<Found> found;
    const auto consider = [&](int32_t t) {
        double h;
        if (HeightAt(triangles[t], x, y, h) && !(h > below))
            found.push_back({t, h});
    };
    if (!std::isfinite(x) || !std::isfinite(y)) {
        // HeightAt's weights are not bounded by any span there.
        for (const int32_t t : floors)
            consider(t);
    } else {
        for (const int32_t t : floorGrid.everywhere)
            consider(t);
        for (const Tier& tier : floorGrid.tiers) {
            const std::size_t cell =
                static_cast<std::size_t>(floorGrid.Row(tier, y)) * tier.columns + floorGrid.Column(tier, x);
            for (int32_t e = tier.cellStart[cell]; e < tier.cellStart[cell + 1]; ++e)
                consider(tier.cellEntries[e].triangle);
        }
        // The plain loop keeps the first of equal heights (0 and -0) and
        // the first height when it is not a number.
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.triangle < b.triangle; });
    }
    bool any = false;
    for (const Found& f : found) {
        if (!any || f.height > z)
            z = f.height;
        any = true;
    }
    return any;
}

bool BodyFitIndex::FootprintHeld(double x, double y, double floorZ, Vector3 radii) const
{
    const auto floorUnder = [this](double px, double py, double below, double& z) {
        return FloorUnder(px, py, below, z);
    };
    return FootprintHeldOver(floorUnder, x, y, floorZ, radii);
}

bool BodyFitIndex::Obstructed(Vector3 centre, Vector3 radii) const
{
    const double reach = ObstacleReach(radii);
    const double lowX = centre.x - reach, highX = centre.x + reach;
    const double lowY = centre.y - reach, highY = centre.y + reach;
    const double lowZ = centre.z - reach, highZ = centre.z + reach;
    const auto obstructs = [&](int32_t t) { return Obstructs(triangles[t], centre, radii, reach); };
    // Obstructs' own test of the corners' heights first, on the few bytes
    // kept for it: most triangles near a body along x and y are above or
    // below it.
    const auto inCellObstructs = [&](int32_t t) {
        return !(heights[t].low > highZ || heights[t].high < lowZ) && obstructs(t);
    };
    if (!std::isfinite(lowX) || !std::isfinite(highX) || !std::isfinite(lowY) || !std::isfinite(highY)) {
        for (std::size_t t = 0; t < triangles.size(); ++t)
            if (obstructs(static_cast<int32_t>(t)))
                return true;
        return false;
    }
    for (const int32_t t : obstacleGrid.everywhere)
        if (obstructs(t))
            return true;
    for (const Tier& tier : obstacleGrid.tiers) {
        const int32_t column0 = obstacleGrid.Column(tier, lowX), column1 = obstacleGrid.Column(tier, highX);
        const int32_t row0 = obstacleGrid.Row(tier, lowY), row1 = obstacleGrid.Row(tier, highY);
        // A reach over more cells than the tier holds triangles: each of
        // them once is quicker.
        if (int64_t(column1 - column0 + 1) * (row1 - row0 + 1) >= static_cast<int64_t>(tier.members.size())) {
            for (const int32_t t : tier.members)
                if (inCellObstructs(t))
                    return true;
            continue;
        }
        for (int32_t r = row0; r <= row1; ++r)
            for (int32_t c = column0; c <= column1; ++c) {
                const std::size_t cell = static_cast<std::size_t>(r) * tier.columns + c;
                for (int32_t e = tier.cellStart[cell]; e < tier.cellStart[cell + 1]; ++e) {
                    const Entry& entry = tier.cellEntries[e];
                    if ((entry.firstColumn || c == column0) && (entry.firstRow || r == row0) &&
                        inCellObstructs(entry.triangle))
                        return true;
                }
            }
    }
    return false;
}

BodyFit BodyFitIndex::FitBody(double x, double y, double below, Vector3 radii, double gap, Vector3& centre) const
{
    const auto floorUnder = [this](double px, double py, double floorBelow, double& z) {
        return FloorUnder(px, py, floorBelow, z);
    };
    const auto obstructed = [&](Vector3 at) { return Obstructed(at, radii); };
    return FitBodyOver(floorUnder, obstructed, x, y, below, radii, gap, centre);
}
