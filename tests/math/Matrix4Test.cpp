/*
 * Pins down the conventions of Matrix4: sixteen floats stored row by row, the translation in m[3],
 * m[7] and m[11], and points treated as columns. Motions add up so that a later call acts on the
 * result of the earlier ones, and a positive angle turns clockwise when seen from the tip of the
 * axis. Results that must be exact are compared by their bytes, those that pass through sines and
 * cosines with a small tolerance.
 */
#include "math/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const float kHalfPi = 1.57079632679489661923f;

// Stricter than comparing floats with ==, as 0 and -0 differ here.
bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

Matrix4 Shuffled()
{
    // A matrix with distinct entries everywhere, so any misplaced entry shows.
    Matrix4 m;
    // The values run from 0.5 to 19.25 in steps of 1.25, all exact in a float, so sums and
    // products built from them in these tests can be compared without tolerance.
    for (int i = 0; i < 16; ++i)
        m.m[i] = 0.5f + static_cast<float>(i) * 1.25f;
    return m;
}

// Takes the point by value because TransformPoint overwrites its argument.
Vector3 Transformed(const Matrix4& m, Vector3 p)
{
    m.TransformPoint(p);
    return p;
}

TEST(Matrix4Test, RotateWithZeroAngleOrZeroAxisChangesNoBit)
{
    const Matrix4 start = Shuffled();
    Matrix4 m = start;
    m.Rotate(0.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(SameBits(start, m));
    m.Rotate(-0.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(SameBits(start, m));
    m.Rotate(0.7f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(SameBits(start, m));
}

TEST(Matrix4Test, RotateNormalisesItsAxis)
{
    Matrix4 longAxis;
    Matrix4 unitAxis;
    longAxis.Rotate(0.3f, 0.0f, 0.0f, 5.0f);
    unitAxis.Rotate(0.3f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(SameBits(unitAxis, longAxis));
}

TEST(Matrix4Test, PositiveRotationTurnsClockwiseSeenFromAxisTip)
{
    struct Case {
        Vector3 axis;
        Vector3 point;
        Vector3 expected;
    };
    // A quarter turn about z takes +x to -y, the opposite of the right-hand rule. The other axes
    // follow the same sense.
    const Case cases[] = {
        {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, -1, 0)},
        {Vector3(0, 0, 1), Vector3(0, 1, 0), Vector3(1, 0, 0)},
        {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1)},
        {Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.Rotate(kHalfPi, c.axis.x, c.axis.y, c.axis.z);
        const Vector3 p = Transformed(m, c.point);
        EXPECT_NEAR(c.expected.x, p.x, 1e-6);
        EXPECT_NEAR(c.expected.y, p.y, 1e-6);
        EXPECT_NEAR(c.expected.z, p.z, 1e-6);
    }
}

TEST(Matrix4Test, LaterMotionActsAfterEarlierMotion)
{
    Matrix4 m;
    m.Translate(1.0f, 2.0f, 3.0f);
    const Vector3 moved = Transformed(m, Vector3());
    EXPECT_EQ(1.0f, moved.x);
    EXPECT_EQ(2.0f, moved.y);
    EXPECT_EQ(3.0f, moved.z);
    m.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);
    const Vector3 p = Transformed(m, Vector3());
    // The clockwise quarter turn maps (x, y) to (y, -x), so the already moved origin (1, 2, 3)
    // goes to (2, -1, 3). In the other order it would stay at (1, 2, 3).
    EXPECT_NEAR(2.0, p.x, 1e-6);
    EXPECT_NEAR(-1.0, p.y, 1e-6);
    EXPECT_NEAR(3.0, p.z, 1e-6);

    Matrix4 scaled;
    scaled.Translate(1.0f, 0.0f, 0.0f);
    scaled.Scale(2.0f, 3.0f, 4.0f);
    const Vector3 s = Transformed(scaled, Vector3(1.0f, 1.0f, 1.0f));
    // Translation first gives (2, 1, 1), then the scale gives (4, 3, 4). With the order reversed x
    // would be 3.
    EXPECT_EQ(4.0f, s.x);
    EXPECT_EQ(3.0f, s.y);
    EXPECT_EQ(4.0f, s.z);
}

TEST(Matrix4Test, PreMultiplyPutsTheArgumentOnTheLeftAndMayAlias)
{
    Matrix4 a = Shuffled();
    Matrix4 b;
    b.m[3] = 10.0f;  // B adds 10 * row 3 of A to row 0
    Matrix4 expected = a;
    for (int j = 0; j < 4; ++j)
        expected.m[j] = a.m[j] + 10.0f * a.m[12 + j];
    a.PreMultiply(b);
    EXPECT_TRUE(SameBits(expected, a));

    Matrix4 twice;
    twice.Translate(1.0f, 2.0f, 3.0f);
    // Argument and target are the same object; writing entries before all of them are read would
    // spoil the doubled translation.
    twice.PreMultiply(twice);
    EXPECT_EQ(2.0f, twice.m[3]);
    EXPECT_EQ(4.0f, twice.m[7]);
    EXPECT_EQ(6.0f, twice.m[11]);
}

TEST(Matrix4Test, IdentityTests)
{
    Matrix4 m;
    EXPECT_TRUE(m.IsIdentity());
    // The test that ignores translation does not look at m[15], yet it does look at the rest of
    // the bottom row, as m[13] shows below.
    m.m[15] = 2.0f;
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_TRUE(m.IsIdentityIgnoringTranslation());

    Matrix4 translation;
    translation.Translate(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(translation.IsIdentity());
    EXPECT_TRUE(translation.IsIdentityIgnoringTranslation());
    translation.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(translation.IsIdentityIgnoringTranslation());

    Matrix4 bottomRow;
    bottomRow.m[13] = 1.0f;
    EXPECT_FALSE(bottomRow.IsIdentityIgnoringTranslation());

    m.SetIdentity();
    EXPECT_TRUE(m.IsIdentity());
}

TEST(Matrix4Test, TransposeNegateInvertsPureMotionsAndTwiceRestores)
{
    // The upper 3x3 part is transposed, the translation changes sign and the bottom row stays.
    const Matrix4 start = Shuffled();
    Matrix4 m = start;
    m.TransposeNegate();
    EXPECT_EQ(start.m[4], m.m[1]);
    EXPECT_EQ(-start.m[3], m.m[3]);
    EXPECT_EQ(start.m[12], m.m[12]);
    m.TransposeNegate();
    EXPECT_TRUE(SameBits(start, m));

    // This inverts a pure rotation or a pure translation. For a mix of both it does not, since the
    // translation is negated without being rotated back.
    Matrix4 rotation;
    rotation.Rotate(0.4f, 1.0f, 2.0f, 2.0f);
    Matrix4 inverse = rotation;
    inverse.TransposeNegate();
    const Vector3 back = Transformed(inverse, Transformed(rotation, Vector3(3.0f, -1.0f, 2.0f)));
    EXPECT_NEAR(3.0, back.x, 1e-6);
    EXPECT_NEAR(-1.0, back.y, 1e-6);
    EXPECT_NEAR(2.0, back.z, 1e-6);
}

TEST(Matrix4Test, CopyToCopiesEverything)
{
    const Matrix4 start = Shuffled();
    Matrix4 copy;
    start.CopyTo(copy);
    EXPECT_TRUE(SameBits(start, copy));
}

TEST(Matrix4Test, TransformPointIgnoresBottomRow)
{
    Matrix4 m;
    m.Translate(1.0f, 0.0f, 0.0f);
    // With these entries the fourth coordinate would be 9 * 1 + 0 = 9; a division by it would turn
    // x = 2 into 2/9.
    m.m[12] = 9.0f;
    m.m[15] = 0.0f;
    const Vector3 p = Transformed(m, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(2.0f, p.x);
    EXPECT_EQ(1.0f, p.y);
    EXPECT_EQ(1.0f, p.z);
}

}  // namespace
