#include "math/Trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

double FromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t Bits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

struct SineCosineCase {
    uint64_t radians;
    uint64_t sine;
    uint64_t cosine;
};

// Correctly rounded results, the same on every system. Among them those where
// MinGW's x87 sincos differs from glibc (pi/2, pi, 3 pi/2, a cosine just
// under 1) and where glibc's is not the nearest double (0.0018197135f's
// cosine, 0.008584045f's and 0.019187242f's sine), the keys' turn of 0.1f,
// angles past a few turns and one beyond the exact reduction's 2^20 pi/2.
const SineCosineCase kSineCosine[] = {
    {0x3fb99999a0000000ULL, 0x3fb98eaed1ea022bULL, 0x3fefd712f993a59bULL},  // 0.1f
    {0x3ff921fb54442d18ULL, 0x3ff0000000000000ULL, 0x3c91a62633145c07ULL},  // pi/2
    {0x400921fb54442d18ULL, 0x3ca1a62633145c07ULL, 0xbff0000000000000ULL},  // pi
    {0x4012d97c7f3321d2ULL, 0xbff0000000000000ULL, 0xbcaa79394c9e8a0aULL},  // 3 pi/2
    {0x3e46a09e80000000ULL, 0x3e46a09e80000000ULL, 0x3fefffffffffffffULL},  // 1.0536713e-8f
    {0x3f5dd06e80000000ULL, 0x3f5dd06d6bf19a3cULL, 0x3feffffc871d5353ULL},
    {0x3f81948300000000ULL, 0x3f819474d9cbb663ULL, 0x3fefffb2bc3ba91aULL},
    {0x3f93a5d200000000ULL, 0x3f93a582fe8c1521ULL, 0x3feffe7dfa73c521ULL},
    {0xc004000000000000ULL, 0xbfe326af0dcfcab1ULL, 0xbfe9a2f7ef858b7dULL},  // -2.5
    {0x40f0000000000000ULL, 0x3fe62566735b8513ULL, 0xbfe719453109288bULL},  // 65536
    {0x416312d000000000ULL, 0x3fdaea414a8a3352ULL, 0xbfed085be7a8f4a1ULL},  // 1e7
};

TEST(TrigonometryTest, SineAndCosineAreTheNearestDoublesOnEverySystem)
{
    for (const SineCosineCase& c : kSineCosine) {
        const double x = FromBits(c.radians);
        double s;
        double co;
        Trigonometry::SineCosine(x, s, co);
        EXPECT_EQ(Bits(s), c.sine) << x;
        EXPECT_EQ(Bits(co), c.cosine) << x;
        EXPECT_EQ(Bits(Trigonometry::Sine(x)), c.sine) << x;
        EXPECT_EQ(Bits(Trigonometry::Cosine(x)), c.cosine) << x;
        // Sine is odd and cosine even, in every quadrant.
        EXPECT_EQ(Bits(Trigonometry::Sine(-x)), c.sine ^ 0x8000000000000000ULL) << x;
        EXPECT_EQ(Bits(Trigonometry::Cosine(-x)), c.cosine) << x;
    }
}

TEST(TrigonometryTest, ArcCosineIsPinnedAndWithinAnUlp)
{
    const struct {
        uint64_t x;
        uint64_t arcCosine;
    } cases[] = {
        {0x3ff0000000000000ULL, 0x0000000000000000ULL},  // 1
        {0xbff0000000000000ULL, 0x400921fb54442d18ULL},  // -1: pi
        {0x0000000000000000ULL, 0x3ff921fb54442d18ULL},  // 0: pi/2
        {0x3fe0000000000000ULL, 0x3ff0c152382d7366ULL},  // 0.5
        {0xbfe8000000000000ULL, 0x400359d26f93b6c3ULL},  // -0.75
        {0x3fec000000000000ULL, 0x3fe02be9ce0b87cdULL},  // 0.875
        {0x3fb99999a0000000ULL, 0x3ff787b22c7d0b19ULL},  // 0.1f
        // The nearest double is ...9d17: an ulp away, as the header allows.
        {0x3ee5340d20000000ULL, 0x3ff921f0ba3d9d18ULL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(Trigonometry::ArcCosine(FromBits(c.x))), c.arcCosine) << FromBits(c.x);
}

TEST(TrigonometryTest, WhatHasNoAngleGivesNaN)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {infinity, -infinity, nan}) {
        double s;
        double c;
        Trigonometry::SineCosine(x, s, c);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
    }
    for (double x : {1.0000000000000002, -1.0000000000000002, 2.0, infinity, nan})
        EXPECT_TRUE(std::isnan(Trigonometry::ArcCosine(x))) << x;
}

}  // namespace
