// Swept unit-sphere detection against one obstacle, in the scaled space of the
// moving object's ellipsoid. Triangle meshes are tested face first, then their
// nearest edge; other movers are upright cylinders.

#include "scene/SceneObject.h"

#include <algorithm>  // max and min of the radii
#include <cmath>      // fabs of the coordinates

#include "physics/CollisionGrid.h"
#include "physics/Intersection.h"
#include "physics/SweepTriangle.h"

namespace {

// The moving ellipsoid is a sphere of this radius in scaled space.
const float kUnitRadius = 1.0f;
// Edges whose line lies this far or more from the centre's line of motion are
// not tested; kept below the radius, so a grazing sweep is not recorded.
const float kEdgeReach = 0.99f;
// Relative margin of the tests that skip a triangle: about 1,700 float
// roundings of the coordinates, where the steps they stand in for round a few
// dozen times.
const double kReachMargin = 1e-4;
// How far beyond an edge's line, as a share of the longest edge, the angle sum
// surely fails: an edge subtends pi - 0.2 there, the tolerance is 0.01.
const double kOutsideShare = 0.05;

// Whether Record keeps a contact at t.
bool Recordable(const CollisionPacket& packet, double t, double sweepLength, bool touching)
{
    return (t > 0.0 || (touching && t == 0.0)) && t <= sweepLength &&
           !(packet.foundCollision && !(t < packet.nearestDistance));
}

// Keeps the nearest contact of the sweep; ties keep the one found first. A
// contact at distance 0 counts only for a sphere already touching what it
// moves into, and depth says how far it reaches through it there: any other
// contact behind the start is left alone.
void Record(CollisionPacket& packet, double t, double sweepLength, Vector3 contact, bool touching = false,
            double depth = 0.0)
{
    if (!Recordable(packet, t, sweepLength, touching))
        return;
    packet.nearestDistance = static_cast<float>(t);
    packet.nearestObject = packet.sweptObject;
    packet.intersectionPoint = contact;
    packet.touchDepth = depth > 0.0 ? static_cast<float>(depth) : 0.0f;
    packet.foundCollision = true;
    packet.inAir = false;
}

// Squared distance from p to the segment from p0 to p1, in double from the
// stored corners.
double SquaredSegmentDistance(Vector3 p, Vector3 p0, Vector3 p1)
{
    const double wx = static_cast<double>(p.x) - p0.x;
    const double wy = static_cast<double>(p.y) - p0.y;
    const double wz = static_cast<double>(p.z) - p0.z;
    const double ex = static_cast<double>(p1.x) - p0.x;
    const double ey = static_cast<double>(p1.y) - p0.y;
    const double ez = static_cast<double>(p1.z) - p0.z;
    const double along = wx * ex + wy * ey + wz * ez;
    const double squaredLength = ex * ex + ey * ey + ez * ez;
    // A segment of no length is its first end.
    double f = squaredLength > 0.0 ? along / squaredLength : 0.0;
    f = f < 1.0 ? f : 1.0;
    f = f > 0.0 ? f : 0.0;
    const double dx = wx - f * ex;
    const double dy = wy - f * ey;
    const double dz = wz - f * ez;
    return dx * dx + dy * dy + dz * dz;
}

// How far along the sweep a contact can still be kept: to its end, or short
// of the contact kept when that is nearer.
double KeptReach(const CollisionPacket& packet, double sweepLength)
{
    return packet.foundCollision && packet.nearestDistance < sweepLength ? packet.nearestDistance : sweepLength;
}

// The margin of the two tests below, far above the rounding of the float steps
// they stand in for, which grows with the coordinates and with the square of
// the reach. A NaN or infinity anywhere makes it fail every comparison, and
// the triangle is tested in full.
double SkipMargin(Vector3 a, Vector3 b, Vector3 c, Vector3 s, double reach)
{
    const double size = std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z) + std::fabs(a.x) + std::fabs(a.y) +
                        std::fabs(a.z) + std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z) + std::fabs(c.x) +
                        std::fabs(c.y) + std::fabs(c.z);
    const double span = 1.0 + reach;
    return kReachMargin * (size + span * span);
}

// Whether the edge test of this triangle cannot keep a contact. A kept edge
// contact lies on one of the three edges (in the plane of the unit normal n
// through a), on the sphere's surface where the centre is at most reach along
// the sweep: so none can be kept when the centre stays farther than one
// radius from the plane over that part of the sweep, or from every edge.
bool EdgeContactOutOfReach(Vector3 a, Vector3 b, Vector3 c, Vector3 n, Vector3 s, Vector3 direction, double reach,
                           double margin)
{
    const double clear = kUnitRadius + margin;
    const double fromPlane = (s - a).Dot(n);
    if (fromPlane > clear && fromPlane + reach * direction.Dot(n) > clear)
        return true;
    const double edgeClear = clear + reach;
    const double squaredClear = edgeClear * edgeClear;
    return SquaredSegmentDistance(s, a, b) > squaredClear && SquaredSegmentDistance(s, b, c) > squaredClear &&
           SquaredSegmentDistance(s, c, a) > squaredClear;
}

// Whether the angle sum must find p, a point of the triangle's plane, outside.
// Outside the triangle the three angles sum to twice the largest, the angle
// an edge subtends, and an edge of length l subtends pi - e only within
// l tan(e / 2) / 2 of it. So a point beyond one edge's line by more than a
// share of the longest edge (and the margin, for the point's rounding off
// the plane) has a sum short of a full turn by far more than the tolerance
// and the rounding of the sum's float steps.
bool OutsideByAngleSum(Vector3 p, Vector3 a, Vector3 b, Vector3 c, double margin)
{
    const Vector3 corners[3] = {a, b, c};
    double ex[3], ey[3], ez[3], wx[3], wy[3], wz[3];
    for (int i = 0; i < 3; ++i) {
        const Vector3 from = corners[i];
        const Vector3 to = corners[i == 2 ? 0 : i + 1];
        ex[i] = static_cast<double>(to.x) - from.x;
        ey[i] = static_cast<double>(to.y) - from.y;
        ez[i] = static_cast<double>(to.z) - from.z;
        wx[i] = static_cast<double>(p.x) - from.x;
        wy[i] = static_cast<double>(p.y) - from.y;
        wz[i] = static_cast<double>(p.z) - from.z;
    }
    // The normal of a b c; every edge's inside is to its left about it.
    const double nx = ey[0] * (-ez[2]) - ez[0] * (-ey[2]);
    const double ny = ez[0] * (-ex[2]) - ex[0] * (-ez[2]);
    const double nz = ex[0] * (-ey[2]) - ey[0] * (-ex[2]);
    const double squaredNormal = nx * nx + ny * ny + nz * nz;
    double squaredLengths[3];
    double longest = 0.0;
    for (int i = 0; i < 3; ++i) {
        squaredLengths[i] = ex[i] * ex[i] + ey[i] * ey[i] + ez[i] * ez[i];
        longest = std::max(longest, squaredLengths[i]);
    }
    const double beyond = kOutsideShare * std::sqrt(longest) + margin;
    const double squaredBeyond = beyond * beyond;
    for (int i = 0; i < 3; ++i) {
        // (e x w) . normal: the distance of p left of the edge's line times
        // the lengths of the edge and the normal.
        const double side = (ey[i] * wz[i] - ez[i] * wy[i]) * nx + (ez[i] * wx[i] - ex[i] * wz[i]) * ny +
                            (ex[i] * wy[i] - ey[i] * wx[i]) * nz;
        if (side < 0.0 && side * side > squaredBeyond * squaredLengths[i] * squaredNormal)
            return true;
    }
    return false;
}

// One triangle past the early-out: face contact, else nearest edge contact.
// The edge flag it leaves is read only after the mesh's last triangle
// (keepsEdgeFlag); any other triangle that can record nothing stops early.
void SweepTriangle(CollisionPacket& packet, Vector3 a, Vector3 b, Vector3 c, Vector3 s, Vector3 v, Vector3 direction,
                   double sweepLength, bool keepsEdgeFlag)
{
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    if (e1.IsZero() || e2.IsZero())
        return;
    // Not culled by facing: a triangle is met from either side, its normal
    // taken on the side of the sphere's centre.
    Vector3 n = e1.Cross(e2);
    n.Normalize();
    if ((s - a).Dot(n) < 0.0)
        n = -n;

    // The point of the sphere nearest the plane when in front of it.
    const Vector3 nearest = s - n;
    double t;
    Vector3 onPlane;
    bool touching = false;
    bool leaving = false;
    double depth = 0.0;
    if (ClassifyPoint(nearest, a, n) == Behind) {
        // Already through the plane: the candidate is the penetration depth.
        t = RayPlaneDistance(nearest, n, a, n);
        onPlane = nearest + n * static_cast<float>(t);
    } else {
        t = RayPlaneDistance(nearest, direction, a, n);
        onPlane = nearest + direction * static_cast<float>(t);
        const double into = direction.Dot(n);
        if (into > 0.0) {
            // Moving off the plane, to the side of its centre: a nearest point
            // just behind the plane only leaves it, so the face holds nothing
            // back, however soon that point crosses the plane.
            leaving = true;
        } else if (t <= 0.0 && into < 0.0) {
            // The sphere starts touching the plane, its nearest point within
            // the plane's slab, and moves into it: a contact where it stands.
            touching = true;
            t = 0.0;
            onPlane = nearest;
            depth = (a - nearest).Dot(n);
        }
    }

    // Inside by the angle sum, the face's contact is recorded or nothing is;
    // outside, the edge's. When neither can be, the sum need not be taken. A
    // face contact touching where the sphere stands is at its nearest point,
    // off the plane, and is left to the sum.
    if (!keepsEdgeFlag) {
        const bool faceKept = !leaving && Recordable(packet, t, sweepLength, touching);
        if (!faceKept || !touching) {
            const double reach = KeptReach(packet, sweepLength);
            const double margin = SkipMargin(a, b, c, s, reach);
            if (EdgeContactOutOfReach(a, b, c, n, s, direction, reach, margin) &&
                (!faceKept || OutsideByAngleSum(onPlane, a, b, c, margin)))
                return;
        }
    }

    Vector3 contact = onPlane;
    if (PointInTriangle(onPlane, a, b, c)) {
        if (leaving)
            return;
    } else {
        packet.edgeHit = true;
        Vector3 edgeStart;
        Vector3 edgeEnd;
        NearestTriangleEdge(s, a, b, c, edgeStart, edgeEnd);
        Vector3 along = edgeEnd - edgeStart;
        along.Normalize();
        Vector3 across = along.Cross(direction);  // perpendicular to edge and motion
        across.Normalize();
        if (across.IsZero()) {
            // Edge parallel to the motion, or of no length.
            contact = edgeStart;
        } else {
            const Vector3 q = OffsetFromPlane(s, across, edgeStart);
            if ((s - q).Length() >= kEdgeReach)
                return;
            contact = ClosestPointOnSegment(q + v, edgeStart, edgeEnd);
        }
        t = RaySphereDistance(contact, -direction, s, kUnitRadius);
        // Touching the plane beside the face (over a corner or past an edge),
        // the sphere touches, where it stands, an edge point on or inside it
        // that it moves towards; depth is how far the point is inside.
        // The face's depth is not this contact's.
        depth = 0.0;
        touching = touching && t <= 0.0 && (contact - s).Dot(direction) > 0.0;
        if (touching) {
            const double reach = (contact - s).Length();
            touching = reach <= kUnitRadius;
            if (touching) {
                t = 0.0;
                depth = kUnitRadius - reach;
            }
        }
    }
    Record(packet, t, sweepLength, contact, touching, depth);
}

}  // namespace

void SceneObject::SweepAgainstObject(const SceneObject& other)
{
    if (collisionPacket == nullptr)
        return;
    CollisionPacket& packet = *collisionPacket;
    const Vector3 v = packet.velocity;
    const Vector3 radii = packet.radii;
    const double sweepLength = v.Length();
    const Vector3 s = packet.sourcePoint;
    Vector3 direction = v;
    direction.Normalize();

    if (other.collisionPacket != nullptr) {
        const Vector3 otherRadii = other.collisionPacket->radii;
        const Vector3 c = other.VertexAt(other.centreVertexIndex) / radii;
        // The radius covers the other mover's horizontal extent only, the
        // height both movers' vertical extents.
        const float radius = std::max(otherRadii.x / radii.x, otherRadii.y / radii.y);
        const float halfHeight = static_cast<float>((static_cast<double>(radii.z) + otherRadii.z) / radii.z);
        const double t = RayCylinderDistance(s, v, c, radius, halfHeight);
        if (t <= 0.0)
            return;
        Record(packet, t, sweepLength, s + direction * static_cast<float>(t));
        return;
    }

    // Early-out in scaled space, where the sphere has radius 1: dividing by
    // the smallest radius stretches no distance more, so every vertex lies
    // within the scaled bounding radius of the scaled centre.
    const Vector3 otherCentre = other.VertexAt(other.centreVertexIndex) / radii;
    const double smallestRadius = std::min(radii.x, std::min(radii.y, radii.z));
    const double reach = other.boundingRadius / smallestRadius + sweepLength + kUnitRadius;
    if (!((otherCentre - s).Length() < reach))
        return;

    if (other.vertices == nullptr || other.indices == nullptr)
        return;
    const int32_t vertexCount = other.VertexCount();
    const int32_t triangleCount = other.TriangleCount();

    // The grid hands over, in triangle order, exactly the triangles that pass
    // the early-out below. Each triangle clears the edge flag, so after the
    // loop it tells about the last triangle only.
    if (other.collisionGrid != nullptr && other.collisionGrid->Serves(other, radii)) {
        if (const std::vector<int32_t>* inReach = other.collisionGrid->InReach(s, sweepLength)) {
            for (int32_t i : *inReach) {
                packet.edgeHit = false;
                const Vector3 a = other.vertices[other.indices[3 * i]] / radii;
                const Vector3 b = other.vertices[other.indices[3 * i + 1]] / radii;
                const Vector3 c = other.vertices[other.indices[3 * i + 2]] / radii;
                SweepTriangle(packet, a, b, c, s, v, direction, sweepLength, i == triangleCount - 1);
            }
            if (triangleCount > 0 && (inReach->empty() || inReach->back() != triangleCount - 1))
                packet.edgeHit = false;
            return;
        }
    }

    for (int32_t i = 0; i < triangleCount; ++i) {
        packet.edgeHit = false;
        const int32_t ia = other.indices[3 * i];
        const int32_t ib = other.indices[3 * i + 1];
        const int32_t ic = other.indices[3 * i + 2];
        if (ia < 0 || ia >= vertexCount || ib < 0 || ib >= vertexCount || ic < 0 || ic >= vertexCount)
            continue;
        const Vector3 a = other.vertices[ia] / radii;
        const Vector3 b = other.vertices[ib] / radii;
        const Vector3 c = other.vertices[ic] / radii;

        Vector3 middle;
        double spread;
        TriangleBounds(a, b, c, middle, spread);
        if (!TriangleInReach(middle, spread, s, sweepLength))
            continue;
        SweepTriangle(packet, a, b, c, s, v, direction, sweepLength, i == triangleCount - 1);
    }
}
