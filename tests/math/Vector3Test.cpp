/*
 * Fixes the numeric behaviour of Vector3, down to the rounding of single results. Components are
 * floats, while lengths, dot products and the terms of the cross product are worked out in double,
 * and several inputs are chosen so that float arithmetic would give a visibly different answer.
 * Zero vectors, denormal components and division by zero have defined results that callers can
 * rely on.
 */
#include "math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Compares with ==, so without tolerance, but 0 and -0 count as equal and NaN matches nothing.
// SetLength(-3) on (0, 2, 0) needs this, as its zero components may come out as -0.
void ExpectBits(Vector3 expected, Vector3 got)
{
    EXPECT_EQ(expected.x, got.x);
    EXPECT_EQ(expected.y, got.y);
    EXPECT_EQ(expected.z, got.z);
}

const float kOneUlpAboveOne = 1.0f + 1.0f / 8388608.0f;  // 1 + 2^-23

TEST(Vector3Test, ArraysArePackedFloatTriples)
{
    Vector3 vertices[3] = {Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, 5.0f, 6.0f), Vector3(7.0f, 8.0f, 9.0f)};
    // Reads all nine floats through one pointer, which works only while the struct has no padding
    // and keeps the order x, y, z.
    const float* floats = &vertices[0].x;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<float>(i + 1), floats[i]);
    static_assert(std::is_trivially_copyable<Vector3>::value, "handed to GL as raw memory");
}

TEST(Vector3Test, ConstructorsFillAllComponents)
{
    ExpectBits(Vector3(0.0f, 0.0f, 0.0f), Vector3());
    ExpectBits(Vector3(-7.0f, -7.0f, -7.0f), Vector3(-7));
}

TEST(Vector3Test, NormalizeAndSetLengthLeaveZeroAlone)
{
    struct Case {
        Vector3 start;
        bool normalize;  // otherwise SetLength(len)
        float len;
        Vector3 expected;
    };
    // A zero vector has no direction and stays zero whatever length is asked for. A negative
    // length reverses the vector, and length 0 collapses it. In the rows that normalize, len is
    // not used.
    const Case cases[] = {
        {Vector3(0, 0, 0), true, 0.0f, Vector3(0, 0, 0)},  {Vector3(3, 0, 4), true, 0.0f, Vector3(0.6f, 0.0f, 0.8f)},
        {Vector3(0, 0, 0), false, 5.0f, Vector3(0, 0, 0)}, {Vector3(0, 2, 0), false, 5.0f, Vector3(0, 5, 0)},
        {Vector3(1, 2, 3), false, 0.0f, Vector3(0, 0, 0)}, {Vector3(0, 2, 0), false, -3.0f, Vector3(0, -3, 0)},
    };
    for (const Case& c : cases) {
        Vector3 v = c.start;
        if (c.normalize)
            v.Normalize();
        else
            v.SetLength(c.len);
        ExpectBits(c.expected, v);
    }
}

TEST(Vector3Test, NormalizeAndSetLengthScaleEvenDenormalSmallVectors)
{
    // Lengths whose factor len / L passes the largest float.
    const float tiny = std::numeric_limits<float>::denorm_min();
    Vector3 v(tiny, 0.0f, 0.0f);
    v.Normalize();
    ExpectBits(Vector3(1.0f, 0.0f, 0.0f), v);
    struct Case {
        Vector3 start;
        float len;
        Vector3 expected;
    };
    // The smallest denormal is about 1.4e-45, so 1 / L is about 7e44, far beyond the largest float
    // of about 3.4e38; a factor kept in a float would be infinite. In the third row L is 5 * tiny,
    // and length -5 gives (-3, 0, -4).
    const Case cases[] = {
        {Vector3(tiny, 0.0f, 0.0f), 1.0f, Vector3(1.0f, 0.0f, 0.0f)},
        {Vector3(0.0f, -tiny, 0.0f), 2.5f, Vector3(0.0f, -2.5f, 0.0f)},
        {Vector3(3.0f * tiny, 0.0f, 4.0f * tiny), -5.0f, Vector3(-3.0f, 0.0f, -4.0f)},
        {Vector3(1e-40f, 1e-40f, 0.0f), 1.0f, Vector3(0.707106769f, 0.707106769f, 0.0f)},
    };
    for (const Case& c : cases) {
        Vector3 w = c.start;
        w.SetLength(c.len);
        ExpectBits(c.expected, w);
    }
}

TEST(Vector3Test, SetLengthUsesOneStoredFactorNotTheDivision)
{
    // Here x * float(1 / L) and x / L round to different floats.
    Vector3 byFactor(-9.48147583f, -6.29835844f, -1.28010178f);
    Vector3 byDivision = byFactor;
    byFactor.SetLength(1.0f);
    byDivision.Normalize();
    // The two results are one float ulp apart. Replacing the factor by a division, or the reverse,
    // would change stored results and fail here.
    EXPECT_NE(byDivision.x, byFactor.x);
    EXPECT_EQ(-0.827748716f, byFactor.x);
    EXPECT_EQ(-0.827748656f, byDivision.x);
}

TEST(Vector3Test, IsZeroIsExact)
{
    EXPECT_TRUE(Vector3(0.0f, -0.0f, 0.0f).IsZero());
    // The square of 1e-30 is too small for a float and would become 0, so a check through a
    // squared float length would wrongly report zero.
    EXPECT_FALSE(Vector3(1e-30f, 0.0f, 0.0f).IsZero());
}

TEST(Vector3Test, CrossIsRightHandedAndComputedInDouble)
{
    ExpectBits(Vector3(0, 0, 1), Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)));
    ExpectBits(Vector3(0, 0, -1), Vector3(0, 1, 0).Cross(Vector3(1, 0, 0)));
    // y*w.z and z*w.y differ by less than a float ulp of either product; in
    // float both products round to 1 and the difference is lost.
    const float justBelowOne = 1.0f - 1.0f / 16777216.0f;  // 1 - 2^-24
    const Vector3 v(0.0f, kOneUlpAboveOne, 1.0f);
    const Vector3 w(0.0f, 1.0f, justBelowOne);
    // In double the product is exact, and the difference is 2^-24 - 2^-47. Both factors have 24
    // significant bits, so 48 bits are enough.
    const double exact = static_cast<double>(kOneUlpAboveOne) * justBelowOne - 1.0;
    EXPECT_EQ(static_cast<float>(exact), v.Cross(w).x);
    EXPECT_NE(0.0f, v.Cross(w).x);
}

TEST(Vector3Test, LengthsAndDotsAreReturnedInDouble)
{
    EXPECT_EQ(std::sqrt(2.0), Vector3(1, 1, 0).Length());
    const Vector3 a(kOneUlpAboveOne, 0, 0);
    // The square is 1 + 2^-22 + 2^-46. A float cannot hold the last term, which is why the next
    // line expects the float product to differ.
    EXPECT_EQ(static_cast<double>(kOneUlpAboveOne) * kOneUlpAboveOne, a.Dot(a));
    EXPECT_NE(static_cast<double>(kOneUlpAboveOne * kOneUlpAboveOne), a.Dot(a));

    const Vector3 p(1, 2, 3);
    const Vector3 q(-4, 6, 3);
    EXPECT_EQ(p.DistanceTo(q), q.DistanceTo(p));
    // The difference is (5, -4, 0), and 25 + 16 = 41.
    EXPECT_EQ(std::sqrt(41.0), p.DistanceTo(q));
    EXPECT_EQ(0.0, p.DistanceTo(p));
    EXPECT_EQ(p.Dot(q), q.Dot(p));
}

TEST(Vector3Test, OperatorsAreComponentWise)
{
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, -5, 6);
    ExpectBits(Vector3(5, -3, 9), a + b);
    ExpectBits(Vector3(-3, 7, -3), a - b);
    ExpectBits(Vector3(-1, -2, -3), -a);
    ExpectBits(Vector3(2, 4, 6), a * 2.0f);
    ExpectBits(Vector3(0.5f, 1, 1.5f), a / 2.0f);
    ExpectBits(Vector3(4, -10, 18), a * b);
    ExpectBits(Vector3(0.25f, -0.4f, 0.5f), a / b);
}

TEST(Vector3Test, DivisionByZeroComponentGivesInfinityOrNaN)
{
    // Zero divisors are not caught: 1/0 gives infinity, 0/0 gives NaN and -2/0 gives negative
    // infinity, one for each component.
    const Vector3 q = Vector3(1.0f, 0.0f, -2.0f) / Vector3(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::isinf(q.x) && q.x > 0);
    EXPECT_TRUE(std::isnan(q.y));
    EXPECT_TRUE(std::isinf(q.z) && q.z < 0);
}

}  // namespace
