/*
 * Answers plane, sphere, cylinder and triangle queries from dot and cross products, keeping no
 * state between calls. The ray tests solve for a parameter along the direction and return a
 * negative constant when there is no solution. The edge search is built on the closest-point
 * helper, and the inside test on the clamped arc cosine. Many intermediates are narrowed to float
 * before a comparison, so widening one can change a result near a threshold.
 */
#include "physics/Intersection.h"

#include <cmath>   // sqrt, fabs
#include <limits>  // infinite span of a ray along the cylinder axis

#include "math/Trigonometry.h"

namespace {

// Half the thickness of the slab that counts as lying on a plane.
const float kOnPlaneTolerance = 0.01f;

// Angle sum of a point inside a triangle, and how far from it still counts.
const double kFullTurn = 6.283185307178;
// This is 0.01f written out as a double, in radians.
const double kFullTurnTolerance = 0.009999999776482582;

const double kMiss = -1.0;

// Arc cosine of a stored dot product, clamped against rounding past +-1.
double ClampedAngle(double dot)
{
    const float stored = static_cast<float>(dot);
    double clamped = stored;
    if (clamped > 1.0)
        clamped = 1.0;
    if (clamped < -1.0)
        clamped = -1.0;
    return Trigonometry::ArcCosine(clamped);
}

}  // namespace

PlaneSide ClassifyPoint(Vector3 q, Vector3 o, Vector3 n)
{
    // Negative when q lies on the normal's side: with o at the origin, n = (0,0,1) and q =
    // (0,0,2), s is -2. The tolerance is a distance only if n has unit length.
    const double s = (o - q).Dot(n);
    if (s < -kOnPlaneTolerance)
        return InFront;
    if (s > kOnPlaneTolerance)
        return Behind;
    return OnPlane;
}

double RayPlaneDistance(Vector3 r, Vector3 d, Vector3 o, Vector3 n)
{
    const float k = static_cast<float>(n.Dot(o));
    const float num = static_cast<float>(n.Dot(r) - k);
    const double den = n.Dot(d);
    if (den == 0.0)
        return kMiss;
    // With r at height 5 over the plane z = 0 and d = (0,0,-1), num is 5 and den is -1, giving 5.
    return -num / den;
}

double RaySphereDistance(Vector3 r, Vector3 d, Vector3 s, float radius)
{
    const Vector3 q = s - r;
    const float c = static_cast<float>(q.Length());
    const double v = q.Dot(d);
    // The bracket is the squared distance from the centre to the line, which holds only for a unit
    // d. A centre 5 straight ahead with radius 1 gives c = v = 5, disc = 1 and a result of 4.
    const double disc = static_cast<double>(radius) * radius - (static_cast<double>(c) * c - v * v);
    if (disc < 0.0)
        return kMiss;
    return v - std::sqrt(disc);
}

double RayCylinderDistance(Vector3 r, Vector3 d, Vector3 c, float radius, float halfHeight)
{
    const Vector3 axis(0.0f, 0.0f, 1.0f);
    // d is a by-value copy, so the caller's vector keeps its length and the result is a true
    // distance.
    d.Normalize();

    const Vector3 rc = r - c;
    Vector3 nv = d.Cross(axis);
    const float ln = static_cast<float>(nv.Length());
    bool hit;
    double tIn;
    double tOut;
    if (ln == 0.0f) {
        const Vector3 e = rc - axis * static_cast<float>(rc.Dot(axis));
        hit = e.Length() <= radius;
        // An infinite negative entry makes the shared tIn test below turn every parallel ray into
        // a miss, within the radius or not.
        tIn = -std::numeric_limits<double>::infinity();
        tOut = std::numeric_limits<double>::infinity();
    } else {
        nv.Normalize();
        const float dist = static_cast<float>(std::fabs(rc.Dot(nv)));
        if (dist > radius) {
            hit = false;
            tIn = 0.0;
            tOut = 0.0;
        } else {
            const Vector3 o1 = rc.Cross(axis);
            const float t = static_cast<float>(-o1.Dot(nv) / ln);
            Vector3 o2 = nv.Cross(axis);
            o2.Normalize();
            // Half the chord across the circle, stretched by the ray's slope against the axis. The
            // absolute value is needed because o2 points against the horizontal part of d.
            const double s = std::fabs(
                std::sqrt(static_cast<double>(radius) * radius - static_cast<double>(dist) * dist) / d.Dot(o2));
            tIn = t - s;
            tOut = t + s;
            hit = true;
        }
    }
    if (!hit || tIn < 0.0)
        return kMiss;

    const double z1 = d.z * tIn + r.z;
    const float z2 = static_cast<float>(d.z * tOut + r.z);
    const double top = static_cast<double>(c.z) + halfHeight;
    const float bottom = static_cast<float>(static_cast<double>(c.z) - halfHeight);
    // Only crossings both above or both below are rejected, so a steep ray entering at z1 = 3 and
    // leaving at z2 = -3 still hits a cylinder spanning -1 to 1.
    if ((z1 > top && z2 > top) || (z1 < bottom && z2 < bottom))
        return kMiss;
    return tIn;
}

bool PointInTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c)
{
    Vector3 u = p - a;
    Vector3 v = p - b;
    Vector3 w = p - c;
    u.Normalize();
    v.Normalize();
    w.Normalize();
    float sum = 0.0f;
    sum = static_cast<float>(sum + ClampedAngle(v.Dot(w)));
    sum = static_cast<float>(sum + ClampedAngle(w.Dot(u)));
    sum = static_cast<float>(sum + ClampedAngle(u.Dot(v)));
    // Outside the triangle, or off its plane, the angles sum to less than a full turn.
    return std::fabs(sum - kFullTurn) <= kFullTurnTolerance;
}

Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b)
{
    const Vector3 c = p - a;
    Vector3 v = b - a;
    // Taken before v is normalized, since t is compared with the original length.
    const float len = static_cast<float>(v.Length());
    v.Normalize();
    const float t = static_cast<float>(v.Dot(c));
    if (t < 0.0f)
        return a;
    if (t > len)
        return b;
    return a + v * t;
}

void NearestTriangleEdge(Vector3 p, Vector3 a, Vector3 b, Vector3 c, Vector3& edgeStart, Vector3& edgeEnd)
{
    const Vector3 qab = ClosestPointOnSegment(p, a, b);
    const Vector3 qbc = ClosestPointOnSegment(p, b, c);
    const Vector3 qca = ClosestPointOnSegment(p, c, a);
    const float dab = static_cast<float>((p - qab).Length());
    const float dbc = static_cast<float>((p - qbc).Length());
    const float dca = static_cast<float>((p - qca).Length());

    edgeStart = a;
    edgeEnd = b;
    float best = dab;
    if (dbc < best) {
        edgeStart = b;
        edgeEnd = c;
        best = dbc;
    }
    if (dca < best) {
        edgeStart = c;
        edgeEnd = a;
    }
}

Vector3 OffsetFromPlane(Vector3 p, Vector3 n, Vector3 o)
{
    const float k = static_cast<float>(-n.Dot(o));
    const float dist = static_cast<float>(std::fabs(n.Dot(p) + k) / n.Length());
    return p + n * dist;
}
