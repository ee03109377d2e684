#include "check/BodyFit.h"

#include <cmath>

#include "math/Trigonometry.h"
#include "physics/Intersection.h"

namespace {

// Points of the footprint's rim looked at, evenly round it.
const int kRimPoints = 8;
// How far the floor under the rim may lie above or below the floor under the
// centre: a slope a body stands on, not a step or an edge it slides off.
const double kLevelTolerance = 0.5;
// The least gap, in scaled space, between the ellipsoid and any triangle:
// more than the rounding of surfaces that meet, so the body starts free.
const double kLeastClearance = 1e-5;
// Triangles past this, in world units beyond the body's reach, are not looked at.
const double kNear = 1.0;

}  // namespace

double NormalZ(const FitTriangle& t)
{
    const double ux = double(t.b.x) - t.a.x, uy = double(t.b.y) - t.a.y, uz = double(t.b.z) - t.a.z;
    const double vx = double(t.c.x) - t.a.x, vy = double(t.c.y) - t.a.y, vz = double(t.c.z) - t.a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return length > 0.0 ? nz / length : 0.0;
}

bool HeightAt(const FitTriangle& t, double x, double y, double& z)
{
    // Inside by barycentric weights, edges included.
    const double tolerance = 1e-9;
    const double d =
        (double(t.b.y) - t.c.y) * (double(t.a.x) - t.c.x) + (double(t.c.x) - t.b.x) * (double(t.a.y) - t.c.y);
    if (std::fabs(d) < 1e-12)
        return false;
    const double l1 = ((double(t.b.y) - t.c.y) * (x - t.c.x) + (double(t.c.x) - t.b.x) * (y - t.c.y)) / d;
    const double l2 = ((double(t.c.y) - t.a.y) * (x - t.c.x) + (double(t.a.x) - t.c.x) * (y - t.c.y)) / d;
    const double l3 = 1.0 - l1 - l2;
    if (l1 < -tolerance || l2 < -tolerance || l3 < -tolerance)
        return false;
    z = l1 * t.a.z + l2 * t.b.z + l3 * t.c.z;
    return true;
}

double SphereGap(Vector3 s, Vector3 a, Vector3 b, Vector3 c, bool& valid)
{
    valid = false;
    const Vector3 e1 = b - a, e2 = c - a;
    if (e1.IsZero() || e2.IsZero())
        return 0.0;  // the sweep skips these too
    Vector3 n = e1.Cross(e2);
    n.Normalize();
    if (n.IsZero())
        return 0.0;
    valid = true;
    if ((s - a).Dot(n) < 0.0)
        n = -n;
    const double height = (s - a).Dot(n);
    if (PointInTriangle(s - n * static_cast<float>(height), a, b, c))
        return height - 1.0;
    double nearest = -1.0;
    const Vector3 corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const double d = (s - ClosestPointOnSegment(s, corners[k], corners[(k + 1) % 3])).Length();
        if (nearest < 0.0 || d < nearest)
            nearest = d;
    }
    return nearest - 1.0;
}

bool FloorUnder(const std::vector<FitTriangle>& triangles, double x, double y, double below, double& z)
{
    bool found = false;
    for (const FitTriangle& t : triangles) {
        double h;
        if (NormalZ(t) < kFloorNormalZ || !HeightAt(t, x, y, h) || h > below)
            continue;
        if (!found || h > z)
            z = h;
        found = true;
    }
    return found;
}

// The rim's directions, made once: the placement search asks for thousands of
// footprints, and each sine costs a double-double series.
struct RimDirections {
    double cosine[kRimPoints];
    double sine[kRimPoints];

    RimDirections()
    {
        const double pi = Trigonometry::ArcCosine(-1.0);
        for (int k = 0; k < kRimPoints; ++k)
            Trigonometry::SineCosine(2.0 * pi * k / kRimPoints, sine[k], cosine[k]);
    }
};

bool FootprintHeld(const std::vector<FitTriangle>& triangles, double x, double y, double floorZ, Vector3 radii)
{
    static const RimDirections directions;
    const double radius = std::fmin(radii.x, radii.y);
    for (int k = 0; k < kRimPoints; ++k) {
        double rim;
        if (!FloorUnder(triangles, x + radius * directions.cosine[k], y + radius * directions.sine[k],
                        floorZ + kLevelTolerance, rim) ||
            rim < floorZ - kLevelTolerance)
            return false;
    }
    return true;
}

BodyFit FitBody(const std::vector<FitTriangle>& triangles, double x, double y, double below, Vector3 radii, double gap,
                Vector3& centre)
{
    double floor;
    if (!FloorUnder(triangles, x, y, below, floor))
        return BodyFit::NoFloor;
    centre = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(floor + radii.z + gap));
    if (!FootprintHeld(triangles, x, y, floor, radii))
        return BodyFit::TooNarrow;
    const Vector3 s = centre / radii;
    const double reach = std::fmax(radii.x, std::fmax(radii.y, radii.z)) + kNear;
    for (const FitTriangle& t : triangles) {
        // Far triangles first, cheaply: every point of one lies within its
        // corners' span.
        const double lowX = std::fmin(t.a.x, std::fmin(t.b.x, t.c.x)),
                     highX = std::fmax(t.a.x, std::fmax(t.b.x, t.c.x));
        const double lowY = std::fmin(t.a.y, std::fmin(t.b.y, t.c.y)),
                     highY = std::fmax(t.a.y, std::fmax(t.b.y, t.c.y));
        const double lowZ = std::fmin(t.a.z, std::fmin(t.b.z, t.c.z)),
                     highZ = std::fmax(t.a.z, std::fmax(t.b.z, t.c.z));
        if (lowX > centre.x + reach || highX < centre.x - reach || lowY > centre.y + reach ||
            highY < centre.y - reach || lowZ > centre.z + reach || highZ < centre.z - reach)
            continue;
        bool valid;
        const double g = SphereGap(s, t.a / radii, t.b / radii, t.c / radii, valid);
        if (valid && g <= kLeastClearance)
            return BodyFit::Obstructed;
    }
    return BodyFit::Fits;
}
