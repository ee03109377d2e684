#pragma once
// Whether a player's body has room where a level puts it: standing on a
// surface that faces up and is wide enough for the body's footprint, its
// ellipsoid clear of every triangle. `level` stands players only where they
// fit, and `check` says of a spawn point where a body does not.

#include <vector>

#include "math/Vector3.h"

struct FitTriangle {
    Vector3 a, b, c;
};

// A surface this steep or less (the z of its unit normal at least this) is
// one to stand on.
inline constexpr double kFloorNormalZ = 0.5;

// The z of the triangle's unit normal; 0 for one of no area.
double NormalZ(const FitTriangle& t);
// Twice the signed area of the triangle seen from above; HeightAt takes one
// whose magnitude is below kLeastSeenArea as standing on edge.
double SeenFromAbove(const FitTriangle& t);
inline constexpr double kLeastSeenArea = 1e-12;
// How far out of the triangle, in its barycentric weights, HeightAt still
// takes a point as on it: the edges' rounding.
inline constexpr double kEdgeTolerance = 1e-9;
// The triangle's height over (x, y), edges included; false outside it or
// for one standing on edge.
bool HeightAt(const FitTriangle& t, double x, double y, double& z);

// In the scaled space where the ellipsoid is the unit sphere about s: how far
// the sphere is from triangle abc, negative where it reaches into it. valid
// is false for a triangle the collision passes over.
double SphereGap(Vector3 s, Vector3 a, Vector3 b, Vector3 c, bool& valid);

enum class BodyFit {
    Fits,
    NoFloor,     // nothing faces up under the body
    TooNarrow,   // the floor under it is smaller than the body's footprint, or not level there
    Obstructed,  // its ellipsoid touches or reaches into a triangle
};

// Points of the footprint's rim looked at, evenly round it.
inline constexpr int kRimPoints = 8;
// How far the floor under the rim may lie above or below the floor under the
// centre: a slope a body stands on, not a step or an edge it slides off.
inline constexpr double kLevelTolerance = 0.5;
// Rim point k of the footprint of a body of the given radii about (x, y).
void RimPoint(double x, double y, Vector3 radii, int k, double& rimX, double& rimY);

// How far about a body's centre, along each axis, a triangle may lie and
// still reach its ellipsoid, with room to spare.
double ObstacleReach(Vector3 radii);
// Whether triangle t touches or reaches into the ellipsoid of the given radii
// about centre; reach is ObstacleReach(radii), for the quick test of the
// triangle's corners' span first.
bool Obstructs(const FitTriangle& t, Vector3 centre, Vector3 radii, double reach);

// The steps of the footprint test and of a fit over any way of finding the
// floor under a point, floorUnder(x, y, below, z), and whether a centre is
// obstructed, obstructed(centre): the plain loops below and BodyFitIndex
// both take them.
template <class FloorUnderAt>
bool FootprintHeldOver(FloorUnderAt&& floorUnder, double x, double y, double floorZ, Vector3 radii)
{
    for (int k = 0; k < kRimPoints; ++k) {
        double rimX, rimY, rim;
        RimPoint(x, y, radii, k, rimX, rimY);
        if (!floorUnder(rimX, rimY, floorZ + kLevelTolerance, rim) || rim < floorZ - kLevelTolerance)
            return false;
    }
    return true;
}

template <class FloorUnderAt, class ObstructedAt>
BodyFit FitBodyOver(FloorUnderAt&& floorUnder, ObstructedAt&& obstructed, double x, double y, double below,
                    Vector3 radii, double gap, Vector3& centre)
{
    double floor;
    if (!floorUnder(x, y, below, floor))
        return BodyFit::NoFloor;
    centre = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(floor + radii.z + gap));
    if (!FootprintHeldOver(floorUnder, x, y, floor, radii))
        return BodyFit::TooNarrow;
    return obstructed(centre) ? BodyFit::Obstructed : BodyFit::Fits;
}

// The highest surface facing up under (x, y) that lies at or below `below`.
bool FloorUnder(const std::vector<FitTriangle>& triangles, double x, double y, double below, double& z);

// Whether the floor at floorZ under (x, y) holds a body of the given radii:
// a floor about as high under the whole rim of its footprint.
bool FootprintHeld(const std::vector<FitTriangle>& triangles, double x, double y, double floorZ, Vector3 radii);

// Whether a body of the given radii, standing with its lowest point `gap`
// above the floor under (x, y) (the highest one at or below `below`), has a
// floor under its whole footprint and room for its ellipsoid; centre is where
// it starts.
BodyFit FitBody(const std::vector<FitTriangle>& triangles, double x, double y, double below, Vector3 radii, double gap,
                Vector3& centre);
