#pragma once
// Stateless geometric tests under the swept-sphere collision and its sliding
// response. They work in whatever space the caller uses; the collision code
// calls them in the scaled space where the moving ellipsoid is a unit sphere.
// The thresholds and tie-breaks are exact, because contact and edge behaviour
// follows from them.

#include "math/Vector3.h"

// Which side of a plane a point lies on; OnPlane within 0.01 of it.
enum PlaneSide {
    InFront,  // on the side the normal points to
    Behind,
    OnPlane,
};

// Plane through o with normal n.
PlaneSide ClassifyPoint(Vector3 q, Vector3 o, Vector3 n);

// Parameter t of r + d*t on the plane through o with normal n (a distance when d
// has unit length; negative when the plane lies behind r), or -1.0 when d runs
// parallel to the plane, even with r in it.
double RayPlaneDistance(Vector3 r, Vector3 d, Vector3 o, Vector3 n);

// Distance along the unit direction d to the nearer crossing of the sphere, or
// -1.0 when the line misses it. Negative when r lies inside, past the near side.
double RaySphereDistance(Vector3 r, Vector3 d, Vector3 s, float radius);

// Distance to the side of the upright cylinder about c (axis +z, spanning
// c.z - halfHeight to c.z + halfHeight, no end caps), or -1.0. A ray parallel
// to the axis or starting inside the cylinder never hits. The distance is to
// the infinite side even when the ray enters the height range through an end.
double RayCylinderDistance(Vector3 r, Vector3 d, Vector3 c, float radius, float halfHeight);

// By the angles the corners subtend at p summing to a full turn; points on an
// edge count as inside, a corner itself is not guaranteed either way.
bool PointInTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

// a or b exactly when p projects beyond an end; a for a degenerate segment.
Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b);

// The ends of the edge nearest to p, in triangle order (a b, b c or c a);
// ties keep the earlier edge.
void NearestTriangleEdge(Vector3 p, Vector3 a, Vector3 b, Vector3 c, Vector3& edgeStart, Vector3& edgeEnd);

// p moved along +n by its unsigned distance from the plane through o, on
// whichever side p lies.
Vector3 OffsetFromPlane(Vector3 p, Vector3 n, Vector3 o);
