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
