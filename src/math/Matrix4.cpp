/*
 * Keeps a 4x4 transform as 16 floats in row order, with the translation in m[3], m[7] and m[11],
 * and applies it to column vectors. Translate, Rotate and Scale each build a small matrix and hand
 * it to PreMultiply, so a later call acts on points after the earlier ones. Swapping two calls
 * therefore generally changes the result.
 */
#include "math/Matrix4.h"

#include <cmath>  // sqrt in Rotate

#include "math/Trigonometry.h"

namespace {

const float kIdentity[16] = {
    1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
};

}  // namespace

Matrix4::Matrix4() { SetIdentity(); }

void Matrix4::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = kIdentity[i];
}

// The comparison is exact, so a matrix that rounding has left slightly off does not count as
// identity.
bool Matrix4::IsIdentity() const
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != kIdentity[i])
            return false;
    return true;
}

bool Matrix4::IsIdentityIgnoringTranslation() const
{
    // Leaves out 3, 7 and 11, the translation, and also 15, which is not checked here.
    static const int kCompared[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    for (int i : kCompared)
        if (m[i] != kIdentity[i])
            return false;
    return true;
}

// Transposes the upper 3x3 part in place and flips the translation's signs. A matrix taking p to
// Rp + t then takes p to R'p - t, with R' the transpose: t itself is not rotated.
void Matrix4::TransposeNegate()
{
    float swap = m[1];
    m[1] = m[4];
    m[4] = swap;
    swap = m[2];
    m[2] = m[8];
    m[8] = swap;
    swap = m[6];
    m[6] = m[9];
    m[9] = swap;
    m[3] = -m[3];
    m[7] = -m[7];
    m[11] = -m[11];
}

void Matrix4::CopyTo(Matrix4& destination) const
{
    for (int i = 0; i < 16; ++i)
        destination.m[i] = m[i];
}

void Matrix4::PreMultiply(const Matrix4& b)
{
    // b may be this very matrix, so both factors are read from copies.
    Matrix4 c;
    CopyTo(c);
    Matrix4 left;
    b.CopyTo(left);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Row i of left times column j of c: m[6] (i = 1, j = 2) pairs left.m[4..7] with
            // c.m[2], c.m[6], c.m[10] and c.m[14]. Summing in double rounds to float only once.
            const double sum = static_cast<double>(left.m[4 * i + 0]) * c.m[0 + j] +
                               static_cast<double>(left.m[4 * i + 1]) * c.m[4 + j] +
                               static_cast<double>(left.m[4 * i + 2]) * c.m[8 + j] +
                               static_cast<double>(left.m[4 * i + 3]) * c.m[12 + j];
            m[4 * i + j] = static_cast<float>(sum);
        }
    }
}

void Matrix4::Translate(float x, float y, float z)
{
    Matrix4 t;
    t.SetTranslation(Vector3(x, y, z));
    PreMultiply(t);
}

void Matrix4::Rotate(float angle, float x, float y, float z)
{
    if (angle == 0.0f)
        return;
    double s;
    double c;
    Trigonometry::SineCosine(static_cast<double>(angle), s, c);
    RotateBySineCosine(s, c, x, y, z);
}

// Needs s and c of one angle; the axis may have any length but zero, which leaves the matrix
// unchanged.
void Matrix4::RotateBySineCosine(double s, double c, float x, float y, float z)
{
    const double length =
        std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
    if (length == 0.0)
        return;
    x = static_cast<float>(x / length);
    y = static_cast<float>(y / length);
    z = static_cast<float>(z / length);
    const double t = 1.0 - c;
    const double dx = x;
    const double dy = y;
    const double dz = z;

    Matrix4 r;
    // With axis (0, 0, 1), s = 1 and c = 0, m[1] is 1 and m[4] is -1, so (1, 0, 0) goes to (0, -1,
    // 0).
    r.m[0] = static_cast<float>(t * dx * dx + c);
    r.m[1] = static_cast<float>(t * dx * dy + dz * s);
    r.m[2] = static_cast<float>(t * dx * dz - dy * s);
    r.m[4] = static_cast<float>(t * dx * dy - dz * s);
    r.m[5] = static_cast<float>(t * dy * dy + c);
    r.m[6] = static_cast<float>(t * dy * dz + dx * s);
    r.m[8] = static_cast<float>(t * dx * dz + dy * s);
    r.m[9] = static_cast<float>(t * dy * dz - dx * s);
    r.m[10] = static_cast<float>(t * dz * dz + c);
    PreMultiply(r);
}

// Scales the translation already present as well: with m[3] = 5, Scale(2, 1, 1) makes it 10.
void Matrix4::Scale(float x, float y, float z)
{
    Matrix4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    PreMultiply(s);
}

void Matrix4::TransformPoint(Vector3& p) const
{
    // All three coordinates are copied first, since p is overwritten while they are still needed.
    // The bottom row is ignored and nothing is divided by w.
    const double x = p.x;
    const double y = p.y;
    const double z = p.z;
    p.x = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
    p.y = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
    p.z = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
}
