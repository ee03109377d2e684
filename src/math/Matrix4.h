#pragma once
// The 4 x 4 transform: sixteen floats m0..m15 stored row by row (entry 4*r + c
// is row r, column c), acting on column vectors with the translation in m3, m7,
// m11. Composing operations pre-multiply (M <- B * M), so a motion added later
// acts after the motion already in M. A positive rotation turns a point
// clockwise seen from the tip of its axis: about +z, (1, 0, 0) goes to
// (cos a, -sin a, 0). Comparisons are exact; nothing here allocates.

#include "math/Vector3.h"

class Matrix4 {
public:
    float m[16];

    // The identity.
    Matrix4();

    void SetIdentity();
    // All sixteen entries equal the identity's exactly.
    bool IsIdentity() const;
    // As IsIdentity, but m3, m7, m11 and m15 are not compared.
    bool IsIdentityIgnoringTranslation() const;

    // In place: transposes the 3 x 3 block and negates m3, m7, m11; the bottom
    // row is kept. The inverse of a pure rotation or of a pure translation,
    // not of a matrix that does both.
    void TransposeNegate();

    void CopyTo(Matrix4& destination) const;

    // The translation column, m3, m7 and m11, as a vector; setting or adding
    // to it touches those three entries only, x then y then z, reading each
    // component of the argument as it goes (it may be the matrix's own).
    Vector3 Translation() const { return Vector3(m[3], m[7], m[11]); }
    void SetTranslation(const Vector3& t)
    {
        m[3] = t.x;
        m[7] = t.y;
        m[11] = t.z;
    }
    void AddTranslation(const Vector3& d)
    {
        m[3] += d.x;
        m[7] += d.y;
        m[11] += d.z;
    }

    // M <- b * M.
    void PreMultiply(const Matrix4& b);
    // M <- T * M.
    void Translate(float x, float y, float z);
    // M <- R * M about the axis (x, y, z), which need not be of unit length.
    // An angle of exactly 0.0 or a zero axis leaves M untouched.
    void Rotate(float angle, float x, float y, float z);
    // Rotate's matrix from the sine and cosine of its angle, which Rotate
    // takes from Trigonometry; the rest is plain IEEE arithmetic, so two
    // systems whose sine and cosine agree give the same bits.
    void RotateBySineCosine(double s, double c, float x, float y, float z);
    // M <- S * M.
    void Scale(float x, float y, float z);

    // p <- M p with an implied fourth coordinate 1; the bottom row is not read.
    // p may alias anything, its coordinates are all read before any is written.
    void TransformPoint(Vector3& p) const;
};
