#pragma once
// The per-triangle pieces of the swept-sphere test, shared by the plain sweep
// and the grid, which must compute the early-out bit for bit alike.

#include <algorithm>

#include "math/Vector3.h"

#include <cmath>

// The square of Length, in its order.
inline double SquaredLengthOf(Vector3 v)
{
    return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z;
}

// Centroid and spread (largest corner distance from it) of a scaled triangle.
// The root of the largest square is the largest root, bit for bit: the root
// is correctly rounded and never decreasing, and NaN in one is NaN in the other.
inline void TriangleBounds(Vector3 a, Vector3 b, Vector3 c, Vector3& middle, double& spread)
{
    const float kThird = 3.0f;
    middle = (a + b + c) / kThird;
    spread = std::sqrt(
        std::max(SquaredLengthOf(a - middle), std::max(SquaredLengthOf(b - middle), SquaredLengthOf(c - middle))));
}

// The early-out: could the unit sphere swept from s by sweepLength touch the
// triangle's bounding sphere?
inline bool TriangleInReach(Vector3 middle, double spread, Vector3 s, double sweepLength)
{
    const float kUnitRadius = 1.0f;
    return (middle - s).Length() < spread + sweepLength + kUnitRadius;
}
