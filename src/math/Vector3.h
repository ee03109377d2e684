#pragma once
// The one value type for points, directions, velocities, colours and radii.
//
// Numeric convention of all physics and math code: every value that is kept
// (a component, a float field, a returned vector) is a 32-bit float, while
// compound expressions (dot products, squared sums, lengths, distances) are
// evaluated in double and narrowed only when stored. Plain-decimal thresholds
// are float constants compared against those doubles, so 0.01f there means
// 0.009999999776482582. Floating-point exceptions stay masked: a zero divisor
// gives an infinity or NaN and never traps.

#include <cmath>  // sqrt in Length and friends, isinf in SetLength

class Vector3 {
public:
    float x;
    float y;
    float z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    // All three components set to n.
    explicit Vector3(int n) : x(static_cast<float>(n)), y(static_cast<float>(n)), z(static_cast<float>(n)) {}
    Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    // Returned at double precision; callers narrow it when they store it.
    double Length() const { return std::sqrt(SquaredLength()); }

    // Divides by the length; a vector of length exactly 0.0 is left unchanged
    // (no epsilon: a denormal-small vector is still divided).
    void Normalize()
    {
        const double length = Length();
        if (length == 0.0)
            return;
        x = static_cast<float>(x / length);
        y = static_cast<float>(y / length);
        z = static_cast<float>(z / length);
    }

    // Scales to |len| with one stored float factor len / length, so it is not
    // bit-equal to Normalize followed by a multiply. A negative len reverses
    // the direction; a vector of length exactly 0.0 is left unchanged. Where
    // that factor passes the largest float (a denormal-small vector), it is
    // kept in double instead, so such a vector scales as Normalize divides it.
    void SetLength(float len)
    {
        const double length = Length();
        if (length == 0.0)
            return;
        const double exactFactor = len / length;
        const float factor = static_cast<float>(exactFactor);
        if (std::isinf(factor) && !std::isinf(exactFactor)) {
            x = static_cast<float>(x * exactFactor);
            y = static_cast<float>(y * exactFactor);
            z = static_cast<float>(z * exactFactor);
            return;
        }
        x = static_cast<float>(x * factor);
        y = static_cast<float>(y * factor);
        z = static_cast<float>(z * factor);
    }

    double DistanceTo(Vector3 p) const { return std::sqrt(SquaredDistanceTo(p)); }
    double SquaredDistanceTo(Vector3 p) const
    {
        const double dx = static_cast<double>(p.x) - x;
        const double dy = static_cast<double>(p.y) - y;
        const double dz = static_cast<double>(p.z) - z;
        return dx * dx + dy * dy + dz * dz;
    }

    // Exact compare, no epsilon; -0.0 counts as zero.
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    // The right-handed product this x w.
    Vector3 Cross(Vector3 w) const
    {
        return Vector3(static_cast<float>(static_cast<double>(y) * w.z - static_cast<double>(z) * w.y),
                       static_cast<float>(static_cast<double>(z) * w.x - static_cast<double>(x) * w.z),
                       static_cast<float>(static_cast<double>(x) * w.y - static_cast<double>(y) * w.x));
    }

    double Dot(Vector3 w) const
    {
        return static_cast<double>(x) * w.x + static_cast<double>(y) * w.y + static_cast<double>(z) * w.z;
    }

private:
    double SquaredLength() const
    {
        return static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z;
    }
};

// Vertex and normal arrays go to GL as packed float triples.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 must be three packed floats");
static_assert(sizeof(Vector3[4]) == 12 * sizeof(float), "Vector3 arrays must be packed");

inline Vector3 operator+(Vector3 a, Vector3 b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator-(Vector3 a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(Vector3 a, float s) { return Vector3(a.x * s, a.y * s, a.z * s); }
inline Vector3 operator/(Vector3 a, float s) { return Vector3(a.x / s, a.y / s, a.z / s); }

// Component-wise, for moving into and out of the scaled space of an ellipsoid;
// the dot product is always spelled Dot.
inline Vector3 operator*(Vector3 a, Vector3 b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3 operator/(Vector3 a, Vector3 b) { return Vector3(a.x / b.x, a.y / b.y, a.z / b.z); }
