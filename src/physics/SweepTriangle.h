#pragma once
// The per-triangle pieces of the swept-sphere test, shared by the plain sweep
// and the grid, which must compute the early-out bit for bit alike.

#include <algorithm>

#include "math/Vector3.h"

// Centroid and spread (largest corner distance from it) of a scaled triangle.
inline void TriangleBounds(Vector3 a, Vector3 b, Vector3 c, Vector3& middle, double& spread)
{
    const float kThird = 3.0f;
    middle = (a + b + c) / kThird;
    spread = std::max((a - middle).Length(), std::max((b - middle).Length(), (c - middle).Length()));
}

// The early-out: could the unit sphere swept from s by sweepLength touch the
// triangle's bounding sphere?
inline bool TriangleInReach(Vector3 middle, double spread, Vector3 s, double sweepLength)
{
    const float kUnitRadius = 1.0f;
    return (middle - s).Length() < spread + sweepLength + kUnitRadius;
}
