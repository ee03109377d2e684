#include "physics/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectBits(Vector3 expected, Vector3 got)
{
    EXPECT_EQ(expected.x, got.x);
    EXPECT_EQ(expected.y, got.y);
    EXPECT_EQ(expected.z, got.z);
}

// Boundary inputs below sit between the float threshold 0.01f and the double
// 0.01, or rely on a value being rounded to float where it is kept; done in the
// wrong precision they flip to the other result.

TEST(IntersectionTest, ClassifyPointAgainstTheOnPlaneSlab)
{
    const Vector3 origin(0, 0, 0);
    const Vector3 up(0, 0, 1);
    struct Case {
        float height;
        PlaneSide expected;
    };
    const Case cases[] = {
        {0.0f, OnPlane}, {0.009f, OnPlane}, {-0.009f, OnPlane}, {0.02f, InFront}, {-0.02f, Behind},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClassifyPoint(Vector3(0.3f, -0.2f, c.height), origin, up)) << c.height;

    // The offset is 0.01f + 1e-10: past the float threshold, short of the
    // double 0.01, and lost entirely if summed in float.
    const Vector3 diagonal(1, 1, 0);
    EXPECT_EQ(Behind, ClassifyPoint(Vector3(), Vector3(0.01f, 1e-10f, 0.0f), diagonal));
    EXPECT_EQ(InFront, ClassifyPoint(Vector3(), Vector3(-0.01f, -1e-10f, 0.0f), diagonal));
}

TEST(IntersectionTest, RayPlaneDistance)
{
    const Vector3 up(0, 0, 1);
    EXPECT_EQ(3.0, RayPlaneDistance(Vector3(0, 0, 3), Vector3(0, 0, -1), Vector3(5, 5, 0), up));
    EXPECT_EQ(-3.0, RayPlaneDistance(Vector3(0, 0, 3), Vector3(0, 0, 1), Vector3(5, 5, 0), up));
    EXPECT_EQ(1.5, RayPlaneDistance(Vector3(0, 0, 3), Vector3(0, 0, -2), Vector3(), up));
    // Parallel, even with the origin in the plane.
    EXPECT_EQ(-1.0, RayPlaneDistance(Vector3(1, 2, 0), Vector3(1, 0, 0), Vector3(), up));
}

TEST(IntersectionTest, RayPlaneDistanceKeepsOffsetAndNumeratorAsFloats)
{
    // n.o = 1 + 1e-8 is kept as 1.0f, so a ray starting at n.r = 1 is on the plane.
    const Vector3 n(1, 1, 0);
    const Vector3 o(1.0f, 1e-8f, 0.0f);
    const Vector3 d(1, 0, 0);
    EXPECT_EQ(0.0, RayPlaneDistance(Vector3(1, 0, 0), d, o, n));
    // n.r - k = 3 + 1e-9 is kept as 3.0f.
    EXPECT_EQ(-3.0, RayPlaneDistance(Vector3(4.0f, 1e-9f, 0.0f), d, o, n));
}

TEST(IntersectionTest, RaySphereDistance)
{
    const Vector3 centre(0, 0, 0);
    EXPECT_EQ(4.0, RaySphereDistance(Vector3(0, 0, -5), Vector3(0, 0, 1), centre, 1.0f));
    EXPECT_EQ(-1.0, RaySphereDistance(Vector3(0, 0, -5), Vector3(1, 0, 0), centre, 1.0f));
    EXPECT_EQ(-1.0, RaySphereDistance(centre, Vector3(0, 0, 1), centre, 1.0f));
    EXPECT_EQ(-6.0, RaySphereDistance(Vector3(0, 0, 5), Vector3(0, 0, 1), centre, 1.0f));
}

TEST(IntersectionTest, RaySphereDistanceUsesTheFloatDistanceToTheCentre)
{
    // A ray tangent to the sphere: |q| = sqrt(2) rounds down as a float, which
    // opens a tiny hit; kept in double the ray just misses.
    const double t = RaySphereDistance(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), 1.0f);
    EXPECT_GT(t, 0.99);
    EXPECT_LT(t, 0.9999);
}

TEST(IntersectionTest, RayCylinderDistance)
{
    const Vector3 centre(0, 0, 0);
    struct Case {
        Vector3 origin;
        Vector3 direction;
        double expected;
    };
    const Case cases[] = {
        {Vector3(-5, 0, 0), Vector3(1, 0, 0), 4.0},
        {Vector3(-5, 0, 0), Vector3(3, 0, 0), 4.0},    // direction normalised first
        {Vector3(-5, 0, 3), Vector3(1, 0, 0), -1.0},   // above the top
        {Vector3(-5, 0, -3), Vector3(1, 0, 0), -1.0},  // below the bottom
        {Vector3(0, 0, 5), Vector3(0, 0, -1), -1.0},   // along the axis
        {Vector3(0.5f, 0, 5), Vector3(0, 0, -1), -1.0},
        {Vector3(0, 0, 0), Vector3(1, 0, 0), -1.0},  // starts inside
        {Vector3(5, 0, 0), Vector3(1, 0, 0), -1.0},  // cylinder behind
        {Vector3(-5, 1.5f, 0), Vector3(1, 0, 0), -1.0},
        // Enters through the top: the distance is still to the infinite side.
        {Vector3(-5, 0, 6), Vector3(1, 0, -1), 4.0 * std::sqrt(2.0)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, RayCylinderDistance(c.origin, c.direction, centre, 1.0f, 2.0f), 1e-6)
            << c.origin.x << " " << c.origin.y << " " << c.origin.z;
}

TEST(IntersectionTest, RayCylinderDistanceGrazingTheRimInFloat)
{
    // The ray leaves the side just below the bottom rim in double precision,
    // but exactly on it once the values kept as floats are rounded.
    const double t = RayCylinderDistance(Vector3(-5.0f, -0.295807302f, 2.94346237f),
                                         Vector3(1.0f, -0.00757437339f, -0.327174723f), Vector3(), 1.0f, 1.0f);
    EXPECT_NEAR(4.2664244, t, 1e-6);
}

TEST(IntersectionTest, PointInTriangle)
{
    const Vector3 a(0, 0, 0);
    const Vector3 b(3, 0, 0);
    const Vector3 c(0, 3, 0);
    EXPECT_TRUE(PointInTriangle(Vector3(1, 1, 0), a, b, c));
    EXPECT_TRUE(PointInTriangle(Vector3(1.5f, 0, 0), a, b, c));  // on an edge
    EXPECT_FALSE(PointInTriangle(Vector3(1, -0.1f, 0), a, b, c));
    EXPECT_FALSE(PointInTriangle(Vector3(1, 1, 2), a, b, c));  // off the plane
    EXPECT_FALSE(PointInTriangle(Vector3(5, 5, 0), a, b, c));
}

TEST(IntersectionTest, PointInTriangleRoundsDotsAndSumToFloat)
{
    // Points just outside an edge where the angle sum lands next to the
    // tolerance; which side they fall on depends on each stored rounding.
    const Vector3 a(0, 0, 0);
    const Vector3 b(1, 0, 0);
    const Vector3 c(0, 1, 0);
    EXPECT_TRUE(PointInTriangle(Vector3(0.720522583f, -0.000908558373f, 0.000625967979f), a, b, c));
    EXPECT_FALSE(PointInTriangle(Vector3(0.39219141f, -0.00071333762f, 0.00151100394f), a, b, c));
}

TEST(IntersectionTest, ClosestPointOnSegment)
{
    const Vector3 a(1, 1, 1);
    const Vector3 b(4, 5, 1);
    ExpectBits(a, ClosestPointOnSegment(Vector3(0, -1, 1), a, b));
    ExpectBits(b, ClosestPointOnSegment(Vector3(10, 20, 1), a, b));
    ExpectBits(Vector3(2.5f, 3, 1), ClosestPointOnSegment(Vector3(2.5f + 4, 3 - 3, 1), a, b));
    ExpectBits(a, ClosestPointOnSegment(Vector3(7, 7, 7), a, a));
}

TEST(IntersectionTest, ClosestPointOnSegmentComparesTheFloatProjection)
{
    // The projection exceeds the segment length in double but rounds onto it
    // as a float, so the point is computed from the direction, not taken as b.
    const Vector3 b(1, 1, 0);
    const Vector3 p(1.0f - 1.0f / 16777216.0f, 1.0f + 1.0f / 8388608.0f, 0.0f);
    const Vector3 q = ClosestPointOnSegment(p, Vector3(), b);
    EXPECT_LT(q.x, 1.0f);
    EXPECT_NEAR(1.0, q.x, 1e-6);
}

TEST(IntersectionTest, NearestTriangleEdge)
{
    const Vector3 a(0, 0, 0);
    const Vector3 b(2, 0, 0);
    const Vector3 c(0, 2, 0);
    struct Case {
        Vector3 p;
        Vector3 start;
        Vector3 end;
    };
    const Case cases[] = {
        {Vector3(1, -1, 0), a, b},       {Vector3(2, 2, 0), b, c},
        {Vector3(-1, 1, 0), c, a},       {Vector3(1, 1, 0), b, c},  // on bc, sorted by distance
        {Vector3(2.5f, -0.5f, 0), a, b},                            // ab and bc tie on corner b
        {Vector3(0.2f, 0.2f, 0), a, b},                             // ab and ca tie
        {Vector3(-1, 3, 0), b, c},                                  // bc and ca tie on corner c
    };
    for (const Case& k : cases) {
        Vector3 start;
        Vector3 end;
        NearestTriangleEdge(k.p, a, b, c, start, end);
        ExpectBits(k.start, start);
        ExpectBits(k.end, end);
    }
}

TEST(IntersectionTest, NearestTriangleEdgeTiesOnFloatDistances)
{
    // Far above the triangle, ab is 1e-8 farther than ca: equal as floats,
    // so the earlier edge ab is kept.
    const Vector3 a(0, 0, 0);
    const Vector3 b(2, 0, 0);
    const Vector3 c(0, 2, 0);
    Vector3 start;
    Vector3 end;
    NearestTriangleEdge(Vector3(0.1f, 0.1001f, 1000.0f), a, b, c, start, end);
    ExpectBits(a, start);
    ExpectBits(b, end);
}

TEST(IntersectionTest, OffsetFromPlaneAlwaysMovesAlongTheNormal)
{
    const Vector3 up(0, 0, 1);
    ExpectBits(Vector3(1, 2, 4), OffsetFromPlane(Vector3(1, 2, 3), up, Vector3(0, 0, 2)));
    ExpectBits(Vector3(1, 2, 0), OffsetFromPlane(Vector3(1, 2, -1), up, Vector3(0, 0, 0)));
    // A longer normal moves by the distance times its length.
    ExpectBits(Vector3(0, 0, 9), OffsetFromPlane(Vector3(0, 0, 3), Vector3(0, 0, 2), Vector3()));
}

TEST(IntersectionTest, OffsetFromPlaneKeepsThePlaneOffsetAsFloat)
{
    // -(n.o) = -(1 + 1e-8) is kept as -1.0f, so p lies on the plane and stays put.
    const Vector3 p(1, 0, 0);
    ExpectBits(p, OffsetFromPlane(p, Vector3(1, 1, 0), Vector3(1.0f, 1e-8f, 0.0f)));
}

}  // namespace
