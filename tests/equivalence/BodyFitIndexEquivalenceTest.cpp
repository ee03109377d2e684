// The body fit's index must answer exactly as the plain functions over every
// triangle: the same floor height, bit for bit, the same footprint and fit,
// the same centre, at spots chosen where a grid slips: on corners and edges,
// just past them, outside the mesh, on triangles that span the grid, thin
// ones, walls, ceilings, ties and corners that are not numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check/BodyFit.h"
#include "check/BodyFitIndex.h"

namespace {

// Coordinates on a coarse lattice, so that shared edges and equal heights
// (ties between triangles) are common.
float Lattice(std::mt19937& rng, float lo, float hi)
{
    std::uniform_int_distribution<int> d(static_cast<int>(lo * 4), static_cast<int>(hi * 4));
    return d(rng) / 4.0f;
}

// Triangles of a level after its hills, before those that are not numbers.
constexpr std::size_t kOthers = 8 * 2 + 2 * 2 + 2 + 5 + 3 + 5;

void Quad(std::vector<FitTriangle>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    out.push_back({a, b, c});
    out.push_back({a, c, d});
}

// Hills with terraces, walls standing on them, a shelf over part of them and
// a ceiling facing down over another, a slab and a slope far wider than all
// of it, thin and degenerate triangles, duplicates at 0 and -0; with
// notANumber, a triangle whose corner is not a number among them.
std::vector<FitTriangle> MakeLevel(uint32_t seed, bool notANumber)
{
    std::mt19937 rng(seed);
    std::vector<FitTriangle> t;
    std::uniform_int_distribution<int> size(10, 24);
    const int n = size(rng);
    const float step = Lattice(rng, 0.5f, 2.0f);
    const float x0 = Lattice(rng, -20.0f, -5.0f), y0 = Lattice(rng, -20.0f, -5.0f);
    std::vector<float> z((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            z[j * (n + 1) + i] = std::round(3.0f * std::sin(i * 0.5f) * std::cos(j * 0.3f)) / 2.0f;
    const auto at = [&](int i, int j) { return Vector3(x0 + i * step, y0 + j * step, z[j * (n + 1) + i]); };
    std::bernoulli_distribution flip(0.5);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (flip(rng))
                Quad(t, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            else
                Quad(t, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), at(i, j));
        }
    for (int k = 0; k < 8; ++k) {  // walls, along x or y
        const float x = Lattice(rng, x0, x0 + n * step), y = Lattice(rng, y0, y0 + n * step);
        const float w = Lattice(rng, 0.5f, 6.0f), h = Lattice(rng, 0.5f, 4.0f);
        const Vector3 far = k % 2 ? Vector3(x + w, y, -1.0f) : Vector3(x, y + w, -1.0f);
        Quad(t, Vector3(x, y, -1.0f), far, Vector3(far.x, far.y, h), Vector3(x, y, h));
    }
    const float mx = x0 + n * step / 2, my = y0 + n * step / 2;
    Quad(t, Vector3(mx, my, 3.0f), Vector3(mx + 4, my, 3.0f), Vector3(mx + 4, my + 3, 3.5f),
         Vector3(mx, my + 3, 3.0f));  // a shelf
    Quad(t, Vector3(mx - 5, my - 5, 4.0f), Vector3(mx - 5, my - 1, 4.0f), Vector3(mx - 1, my - 1, 4.0f),
         Vector3(mx - 1, my - 5, 4.0f));                                                       // a ceiling, facing down
    t.push_back({Vector3(-4000, -4000, -8), Vector3(4000, -4000, -8), Vector3(0, 4000, -8)});  // the slab
    t.push_back({Vector3(-900, -700, -30), Vector3(800, -900, -5), Vector3(100, 1200, -12.5f)});  // the slope
    // Thin triangles: HeightAt's rounding needs a wide margin, or is not
    // bounded by any.
    t.push_back({Vector3(x0, y0, 2.0f), Vector3(x0 + 3000.0f, y0, 2.0f), Vector3(x0 + 3000.0f, y0 + 1e-3f, 2.0f)});
    t.push_back(
        {Vector3(x0, y0 + 1, 2.5f), Vector3(x0 + 3000.0f, y0 + 1, 2.5f), Vector3(x0 + 3000.0f, y0 + 1 + 1e-5f, 2.5f)});
    t.push_back({Vector3(mx, my, 1), Vector3(mx + 1, my + 1, 1), Vector3(mx + 2, my + 2, 2)});  // seen on edge
    t.push_back({Vector3(mx, my, 1), Vector3(mx, my, 1), Vector3(mx, my, 1)});                  // a point
    t.push_back({Vector3(mx, my, 0), Vector3(mx + 1e-7f, my, 0), Vector3(mx, my + 1e-7f, 0)});  // too small to see
    const FitTriangle zero{Vector3(mx + 6, my - 6, 0.0f), Vector3(mx + 9, my - 6, 0.0f), Vector3(mx + 6, my - 3, 0.0f)};
    const FitTriangle minusZero{Vector3(mx + 6, my - 6, -0.0f), Vector3(mx + 9, my - 6, -0.0f),
                                Vector3(mx + 6, my - 3, -0.0f)};
    t.insert(t.end(), {minusZero, zero, minusZero});
    std::uniform_int_distribution<std::size_t> pick(0, t.size() - 1);
    for (int k = 0; k < 5; ++k)
        t.push_back(t[pick(rng)]);
    if (notANumber) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        t.insert(t.begin() + pick(rng), {Vector3(mx, my, nan), Vector3(mx + 3, my, 0), Vector3(mx, my + 3, 0)});
        t.push_back({Vector3(nan, my, 0), Vector3(mx + 3, my, 0), Vector3(mx, my + 3, 0)});
    }
    return t;
}

// Where to ask: the corners, edge middles and middles of triangles of finite
// extent, each also a rounding step and an edge tolerance away, and
// points scattered over and around the level and far from it.
std::vector<std::pair<double, double>> Spots(const std::vector<FitTriangle>& level, uint32_t seed)
{
    std::vector<std::pair<double, double>> spots;
    const auto around = [&](double x, double y, double scale) {
        spots.emplace_back(x, y);
        for (const double d : {-1.0, 1.0}) {
            spots.emplace_back(std::nextafter(x, d * HUGE_VAL), y);
            spots.emplace_back(x, std::nextafter(y, d * HUGE_VAL));
            spots.emplace_back(x + d * 1e-9 * scale, y - d * 1e-9 * scale);
        }
    };
    // Every fifth of the hills' triangles, and every one of the others.
    const std::size_t hills = level.size() - kOthers;
    for (std::size_t i = 0; i < level.size(); ++i) {
        const FitTriangle& t = level[i];
        if ((i < hills && i % 5 != 0) || std::fabs(t.a.x) > 100.0f ||
            !std::isfinite(t.a.x + t.b.x + t.c.x + t.a.y + t.b.y + t.c.y))
            continue;
        const Vector3 corners[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            const Vector3 p = corners[k], q = corners[(k + 1) % 3];
            const double scale = std::fabs(double(q.x) - p.x) + std::fabs(double(q.y) - p.y);
            around(p.x, p.y, scale);
            around((double(p.x) + q.x) / 2.0, (double(p.y) + q.y) / 2.0, scale);
        }
        spots.emplace_back((double(t.a.x) + t.b.x + t.c.x) / 3.0, (double(t.a.y) + t.b.y + t.c.y) / 3.0);
    }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> over(-30.0, 30.0), far(-6000.0, 6000.0);
    for (int k = 0; k < 600; ++k)
        spots.emplace_back(over(rng), over(rng));
    for (int k = 0; k < 60; ++k)
        spots.emplace_back(far(rng), far(rng));
    const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
    spots.insert(spots.end(), {{1e30, 0.0}, {0.0, -1e30}, {inf, 0.0}, {0.0, -inf}, {nan, 1.0}, {1.0, nan}});
    return spots;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Spot(uint32_t seed, double x, double y)
{
    std::ostringstream text;
    text.precision(17);
    text << "level " << seed << " at (" << x << ", " << y << ")";
    return text.str();
}

struct Case {
    uint32_t seed;
    bool notANumber;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << "level " << c.seed << (c.notANumber ? " with corners not numbers" : "");
}

class BodyFitIndexEquivalence : public testing::TestWithParam<Case> {};

// Bodies from smaller than a cell of the hills to the level's own, and gaps
// that leave a body free, touching and reaching into its floor.
const Vector3 kRadii[] = {Vector3(0.3f, 0.3f, 0.5f), Vector3(0.8f, 1.4f, 0.6f), Vector3(2.0f, 2.0f, 5.0f)};
const double kGaps[] = {0.5, 0.0, -0.1};

TEST_P(BodyFitIndexEquivalence, AnswersAsThePlainFunctionsBitForBit)
{
    const Case c = GetParam();
    const std::vector<FitTriangle> level = MakeLevel(c.seed, c.notANumber);
    const BodyFitIndex index(level);
    ASSERT_EQ(index.Triangles().size(), level.size());
    int outcomes[4] = {0, 0, 0, 0};
    int differences = 0;
    std::size_t spot = 0;
    for (const auto& [x, y] : Spots(level, c.seed)) {
        for (const double below : {HUGE_VAL, 0.25, -8.0, std::numeric_limits<double>::quiet_NaN()}) {
            double plain = 7.0, indexed = 7.0;
            const bool plainFound = FloorUnder(level, x, y, below, plain);
            const bool indexFound = index.FloorUnder(x, y, below, indexed);
            if (plainFound != indexFound || !SameBits(plain, indexed)) {
                ADD_FAILURE() << Spot(c.seed, x, y) << " below " << below << ": floor " << plainFound << " " << plain
                              << ", indexed " << indexFound << " " << indexed;
                ++differences;
            }
        }
        // One body and gap a spot, in turn.
        const Vector3 radii = kRadii[spot % 3];
        const double gap = kGaps[spot / 3 % 3];
        ++spot;
        double floor = 0.0;
        FloorUnder(level, x, y, HUGE_VAL, floor);
        if (FootprintHeld(level, x, y, floor, radii) != index.FootprintHeld(x, y, floor, radii)) {
            ADD_FAILURE() << Spot(c.seed, x, y) << ": footprint over " << floor << " held differently";
            ++differences;
        }
        Vector3 plainCentre(1, 2, 3), indexCentre(1, 2, 3);
        const BodyFit plainFit = FitBody(level, x, y, HUGE_VAL, radii, gap, plainCentre);
        const BodyFit indexFit = index.FitBody(x, y, HUGE_VAL, radii, gap, indexCentre);
        ++outcomes[static_cast<int>(plainFit)];
        if (plainFit != indexFit || !SameBits(plainCentre, indexCentre)) {
            ADD_FAILURE() << Spot(c.seed, x, y) << " radii " << radii.x << " " << radii.y << " " << radii.z << " gap "
                          << gap << ": fit " << static_cast<int>(plainFit) << ", indexed "
                          << static_cast<int>(indexFit);
            ++differences;
        }
        ASSERT_LT(differences, 20) << "and more";
    }
    // The spots reach every answer, so none of them passes for want of cases.
    for (const int outcome : outcomes)
        EXPECT_GT(outcome, 0);
}

// The obstacle test on its own, for bodies about centres scattered over, in
// and under the level, and about centres just off a point of one triangle,
// where that triangle alone may reach the body: one the index leaves out
// shows here.
TEST_P(BodyFitIndexEquivalence, ObstructedAsThePlainTest)
{
    const Case c = GetParam();
    const std::vector<FitTriangle> level = MakeLevel(c.seed, c.notANumber);
    const BodyFitIndex index(level);
    std::mt19937 rng(c.seed * 7u);
    std::uniform_real_distribution<float> over(-30.0f, 30.0f), height(-9.0f, 6.0f), unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> direction(-1.0f, 1.0f), off(0.6f, 1.4f);
    std::vector<Vector3> centres;
    for (int k = 0; k < 1000; ++k)
        centres.push_back(Vector3(over(rng), over(rng), height(rng)));
    for (const FitTriangle& t : level) {
        if (!std::isfinite(t.a.x + t.b.x + t.c.x + t.a.y + t.b.y + t.c.y + t.a.z + t.b.z + t.c.z))
            continue;
        // The huge ones about a point of the level.
        const float u = std::fabs(t.a.x) > 100.0f ? 0.5f : unit(rng), v = (1.0f - u) * unit(rng);
        Vector3 d(direction(rng), direction(rng), direction(rng));
        d.Normalize();
        centres.push_back(t.a + (t.b - t.a) * u + (t.c - t.a) * v + d * off(rng));
    }
    int obstructed = 0, free = 0;
    for (std::size_t k = 0; k < centres.size(); ++k) {
        const Vector3 centre = centres[k];
        const Vector3 radii = k < 1000 ? kRadii[k % 3] : kRadii[k % 2] * 0.5f;
        const double reach = ObstacleReach(radii);
        bool plain = false;
        for (const FitTriangle& t : level)
            plain = plain || Obstructs(t, centre, radii, reach);
        ASSERT_EQ(index.Obstructed(centre, radii), plain)
            << "level " << c.seed << " centre " << centre.x << " " << centre.y << " " << centre.z;
        ++(plain ? obstructed : free);
    }
    EXPECT_GT(obstructed, 0);
    EXPECT_GT(free, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, BodyFitIndexEquivalence,
                         testing::Values(Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{5, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return "Level" + std::to_string(info.param.seed) +
                                    (info.param.notANumber ? "NotANumber" : "");
                         });

}  // namespace
