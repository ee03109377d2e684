/*
 * Decides whether an ellipsoid body can stand at a point among loose triangles. FitBody finds the
 * highest upward-facing surface under the point, checks that the floor stays level round the rim
 * of the footprint, and only then tests the ellipsoid against each triangle. That last test
 * divides coordinates by the radii, which makes the ellipsoid a unit sphere, so no radius may be
 * zero. Nothing is indexed here: each floor query walks the whole list.
 */
#include "check/BodyFit.h"

#include <cmath>

#include "math/Trigonometry.h"
#include "physics/Intersection.h"

namespace {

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
    // The sign follows the winding: corners that run counter-clockwise seen from above give a
    // positive z, so a surface wound the other way is no floor.
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return length > 0.0 ? nz / length : 0.0;
}

double SeenFromAbove(const FitTriangle& t)
{
    return (double(t.b.y) - t.c.y) * (double(t.a.x) - t.c.x) + (double(t.c.x) - t.b.x) * (double(t.a.y) - t.c.y);
}

bool HeightAt(const FitTriangle& t, double x, double y, double& z)
{
    // Inside by barycentric weights, edges included.
    const double d = SeenFromAbove(t);
    if (std::fabs(d) < kLeastSeenArea)
        return false;
    // For corners (0,0,0), (4,0,0), (0,4,8) and the point (1,1), d is 16, the weights are 0.5,
    // 0.25 and 0.25, and z is 2.
    const double l1 = ((double(t.b.y) - t.c.y) * (x - t.c.x) + (double(t.c.x) - t.b.x) * (y - t.c.y)) / d;
    const double l2 = ((double(t.c.y) - t.a.y) * (x - t.c.x) + (double(t.a.x) - t.c.x) * (y - t.c.y)) / d;
    const double l3 = 1.0 - l1 - l2;
    if (l1 < -kEdgeTolerance || l2 < -kEdgeTolerance || l3 < -kEdgeTolerance)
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
    // Turning the normal towards s makes both sides of the triangle count alike, so height is not
    // negative and the gap is at least about -1.
    if ((s - a).Dot(n) < 0.0)
        n = -n;
    const double height = (s - a).Dot(n);
    // When the foot of the perpendicular lies in the triangle, it is the nearest point; otherwise
    // the nearest point is on an edge. The 1 taken off is the sphere's radius.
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
        // HeightAt has to come before the comparison with below, since h is unset until it
        // succeeds. With surfaces at 0, 3 and 9 and below at 5, the result is 3.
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

void RimPoint(double x, double y, Vector3 radii, int k, double& rimX, double& rimY)
{
    static const RimDirections directions;
    // The smaller radius gives a circle that fits inside the body's outline seen from above.
    const double radius = std::fmin(radii.x, radii.y);
    rimX = x + radius * directions.cosine[k];
    rimY = y + radius * directions.sine[k];
}

bool FootprintHeld(const std::vector<FitTriangle>& triangles, double x, double y, double floorZ, Vector3 radii)
{
    const auto floorUnder = [&](double px, double py, double below, double& z) {
        return FloorUnder(triangles, px, py, below, z);
    };
    return FootprintHeldOver(floorUnder, x, y, floorZ, radii);
}

double ObstacleReach(Vector3 radii) { return std::fmax(radii.x, std::fmax(radii.y, radii.z)) + kNear; }

bool Obstructs(const FitTriangle& t, Vector3 centre, Vector3 radii, double reach)
{
    // Far triangles first, cheaply: every point of one lies within its
    // corners' span.
    const double lowX = std::fmin(t.a.x, std::fmin(t.b.x, t.c.x)), highX = std::fmax(t.a.x, std::fmax(t.b.x, t.c.x));
    const double lowY = std::fmin(t.a.y, std::fmin(t.b.y, t.c.y)), highY = std::fmax(t.a.y, std::fmax(t.b.y, t.c.y));
    const double lowZ = std::fmin(t.a.z, std::fmin(t.b.z, t.c.z)), highZ = std::fmax(t.a.z, std::fmax(t.b.z, t.c.z));
    if (lowX > centre.x + reach || highX < centre.x - reach || lowY > centre.y + reach || highY < centre.y - reach ||
        lowZ > centre.z + reach || highZ < centre.z - reach)
        return false;
    bool valid;
    const double g = SphereGap(centre / radii, t.a / radii, t.b / radii, t.c / radii, valid);
    // Touching counts as obstructed, and a triangle without a usable normal obstructs nothing.
    return valid && g <= kLeastClearance;
}

BodyFit FitBody(const std::vector<FitTriangle>& triangles, double x, double y, double below, Vector3 radii, double gap,
                Vector3& centre)
{
    const auto floorUnder = [&](double px, double py, double floorBelow, double& z) {
        return FloorUnder(triangles, px, py, floorBelow, z);
    };
    const double reach = ObstacleReach(radii);
    const auto obstructed = [&](Vector3 at) {
        for (const FitTriangle& t : triangles)
            if (Obstructs(t, at, radii, reach))
                return true;
        return false;
    };
    // The floor itself is among the triangles tested, so a gap of 0 over a level floor comes out
    // as Obstructed. A floor at 2 with radii.z 1 and gap 0.5 puts the centre at 3.5.
    return FitBodyOver(floorUnder, obstructed, x, y, below, radii, gap, centre);
}
