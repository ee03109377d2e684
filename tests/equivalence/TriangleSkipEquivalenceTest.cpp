// A triangle that can record nothing skips the angle sum and the edge test;
// the packet must come out as when every triangle runs both. The reference
// below is the whole triangle test with no skip, step for step in the same
// arithmetic, and the triangles are put right at the skip's boundaries: the
// swept sphere one radius from their plane, their nearest edge one radius
// from where the sweep (or the kept contact) ends.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "physics/CollisionGrid.h"
#include "physics/Intersection.h"
#include "physics/PhysicsScene.h"
#include "physics/SweepTriangle.h"
#include "scene/Scene.h"

namespace {

const Vector3 kRadii = CollisionPacket().radii;
const float kEdgeReach = 0.99f;

void ReferenceRecord(CollisionPacket& packet, double t, double sweepLength, Vector3 contact, bool touching = false,
                     double depth = 0.0)
{
    if (!((t > 0.0 || (touching && t == 0.0)) && t <= sweepLength))
        return;
    if (packet.foundCollision && !(t < packet.nearestDistance))
        return;
    packet.nearestDistance = static_cast<float>(t);
    packet.nearestObject = packet.sweptObject;
    packet.intersectionPoint = contact;
    packet.touchDepth = depth > 0.0 ? static_cast<float>(depth) : 0.0f;
    packet.foundCollision = true;
    packet.inAir = false;
}

void ReferenceTriangle(CollisionPacket& packet, Vector3 a, Vector3 b, Vector3 c, Vector3 s, Vector3 v,
                       Vector3 direction, double sweepLength)
{
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    if (e1.IsZero() || e2.IsZero())
        return;
    Vector3 n = e1.Cross(e2);
    n.Normalize();
    if ((s - a).Dot(n) < 0.0)
        n = -n;
    const Vector3 nearest = s - n;
    double t;
    Vector3 onPlane;
    bool touching = false;
    bool leaving = false;
    double depth = 0.0;
    if (ClassifyPoint(nearest, a, n) == Behind) {
        t = RayPlaneDistance(nearest, n, a, n);
        onPlane = nearest + n * static_cast<float>(t);
    } else {
        t = RayPlaneDistance(nearest, direction, a, n);
        onPlane = nearest + direction * static_cast<float>(t);
        const double into = direction.Dot(n);
        if (into > 0.0) {
            leaving = true;
        } else if (t <= 0.0 && into < 0.0) {
            touching = true;
            t = 0.0;
            onPlane = nearest;
            depth = (a - nearest).Dot(n);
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
        Vector3 across = along.Cross(direction);
        across.Normalize();
        if (across.IsZero()) {
            contact = edgeStart;
        } else {
            const Vector3 q = OffsetFromPlane(s, across, edgeStart);
            if ((s - q).Length() >= kEdgeReach)
                return;
            contact = ClosestPointOnSegment(q + v, edgeStart, edgeEnd);
        }
        t = RaySphereDistance(contact, -direction, s, 1.0f);
        depth = 0.0;
        touching = touching && t <= 0.0 && (contact - s).Dot(direction) > 0.0;
        if (touching) {
            const double reach = (contact - s).Length();
            touching = reach <= 1.0f;
            if (touching) {
                t = 0.0;
                depth = 1.0f - reach;
            }
        }
    }
    ReferenceRecord(packet, t, sweepLength, contact, touching, depth);
}

// The mesh branch of the sweep against one obstacle, without a grid.
void ReferenceSweep(CollisionPacket& packet, const SceneObject& other)
{
    const Vector3 v = packet.velocity;
    const Vector3 radii = packet.radii;
    const double sweepLength = v.Length();
    const Vector3 s = packet.sourcePoint;
    Vector3 direction = v;
    direction.Normalize();
    const Vector3 otherCentre = other.VertexAt(other.centreVertexIndex) / radii;
    const double smallestRadius = std::min(radii.x, std::min(radii.y, radii.z));
    const double reach = other.boundingRadius / smallestRadius + sweepLength + 1.0f;
    if (!((otherCentre - s).Length() < reach))
        return;
    for (int32_t i = 0; i < other.TriangleCount(); ++i) {
        packet.edgeHit = false;
        const Vector3 a = other.vertices[other.indices[3 * i]] / radii;
        const Vector3 b = other.vertices[other.indices[3 * i + 1]] / radii;
        const Vector3 c = other.vertices[other.indices[3 * i + 2]] / radii;
        Vector3 middle;
        double spread;
        TriangleBounds(a, b, c, middle, spread);
        if (!TriangleInReach(middle, spread, s, sweepLength))
            continue;
        ReferenceTriangle(packet, a, b, c, s, v, direction, sweepLength);
    }
}

Vector3 RandomUnit(std::mt19937& rng)
{
    std::normal_distribution<float> g(0.0f, 1.0f);
    Vector3 u(g(rng), g(rng), g(rng));
    u.Normalize();
    return u;
}

// Sweeps from s with direction d over reach (the sweep, or the kept contact's
// distance) and a triangle set by kind at a boundary of the skip, offset by
// gap (scaled space): 0 its plane, 1 an edge facing the sweep's end, 2 an edge
// in any direction from the start; 3 a large triangle in a plane the sphere
// meets within reach, where it meets the plane beyond one edge's line by a
// share of the edge. Corners are returned in world space.
void BoundaryTriangle(std::mt19937& rng, int kind, Vector3 s, Vector3 d, double reach, double gap, Vector3 corners[3])
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    if (kind == 3) {
        const double shares[] = {0.0, 3e-4, 1e-3, 1.5e-3, 3e-3, 0.03, 0.05, 0.06, 0.2};
        Vector3 m = RandomUnit(rng);
        if (d.Dot(m) > 0.0)
            m = -m;
        const Vector3 met = s - m + d * static_cast<float>(reach * (0.05 + 0.9 * unit(rng)));
        Vector3 t1 = m.Cross(RandomUnit(rng));
        t1.Normalize();
        Vector3 t2 = m.Cross(t1);
        t2.Normalize();
        const float length = 1.0f + 999.0f * unit(rng) * unit(rng);
        const float beyond = static_cast<float>(length * shares[std::uniform_int_distribution<int>(0, 8)(rng)]);
        const Vector3 middle = met - t2 * beyond + t1 * (length * 0.4f * (unit(rng) - 0.5f));
        corners[0] = (middle - t1 * (0.5f * length)) * kRadii;
        corners[1] = (middle + t1 * (0.5f * length)) * kRadii;
        corners[2] = (middle - t2 * (length * (0.2f + unit(rng)))) * kRadii;
        return;
    }
    const float size = 0.2f + 12.0f * unit(rng) * unit(rng);
    Vector3 m = RandomUnit(rng);
    Vector3 foot;
    Vector3 t1;
    if (kind == 0) {
        // The plane with normal m lies 1 + gap below the lowest centre.
        const double into = d.Dot(m);
        const double lowest = into < 0.0 ? reach : 0.0;
        const Vector3 closest = s + d * static_cast<float>(lowest);
        foot = closest - m * static_cast<float>(1.0 + gap);
        t1 = m.Cross(RandomUnit(rng));
    } else {
        // An edge through a point 1 + reach + gap from s, across the line to it.
        const Vector3 out = kind == 1 ? d : m;
        foot = s + out * static_cast<float>(1.0 + reach + gap);
        t1 = out.Cross(RandomUnit(rng));
        m = out;
    }
    t1.Normalize();
    Vector3 t2 = m.Cross(t1);
    t2.Normalize();
    const float shift = size * (unit(rng) - 0.5f);
    const Vector3 p0 = foot + t1 * (shift - size);
    const Vector3 p1 = foot + t1 * (shift + size);
    // Kind 0: the third corner in the plane; kinds 1 and 2: away from s.
    Vector3 p2 = kind == 0 ? foot + t2 * (size * (unit(rng) - 0.5f) * 2.0f)
                           : foot + m * (size * unit(rng)) + t2 * (size * (unit(rng) - 0.5f));
    if (kind == 0 && unit(rng) < 0.5f)
        p2 = foot + t1 * shift + t2 * size;
    corners[0] = p0 * kRadii;
    corners[1] = p1 * kRadii;
    corners[2] = p2 * kRadii;
}

void ExpectSameSweep(const CollisionPacket& a, const CollisionPacket& b)
{
    ExpectSamePacket(a, b);
    EXPECT_TRUE(SameBits(&a.touchDepth, &b.touchDepth, sizeof(float)));
    EXPECT_EQ(a.nearestObject, b.nearestObject);
}

}  // namespace

TEST(TriangleSkipEquivalence, TrianglesAtTheSkipsBoundariesRecordAsTheWholeTestRecords)
{
    std::mt19937 rng(20270103u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    const float lengths[] = {0.002f, 0.01f, 0.1f, 0.27f, 0.6f, 1.0f, 2.5f, 9.0f};
    // Gaps on either side of the exact boundary and of the margin.
    const double gaps[] = {-1e-2, -1e-4, -1e-6, -1e-8, 0.0, 1e-8, 1e-6, 1e-5, 3e-5, 1e-4, 3e-4, 1e-3, 3e-3, 0.05};
    const float offsets[] = {0.0f, 3.0f, 40.0f, 300.0f, 5000.0f};
    const int kTriangles = 24;
    Scene scene;
    scene.AddObjects(2);
    MakeBody(scene.objects[0], Vector3(), false);
    SceneObject& mover = scene.objects[0];
    SceneObject& mesh = scene.objects[1];
    int contacts = 0;
    for (int k = 0; k < 4000; ++k) {
        const float offset = offsets[pick(rng) % 5];
        const Vector3 s = Vector3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f) * (2.0f * offset) +
                          Vector3(unit(rng), unit(rng), unit(rng));
        Vector3 v = RandomUnit(rng);
        if (pick(rng) % 4 == 0)
            v = Vector3(0.0f, 0.0f, -1.0f);  // straight down, as the walks mostly move
        v.SetLength(lengths[pick(rng) % 8]);
        Vector3 d = v;
        d.Normalize();
        // Half the sweeps have a contact kept already, nearer than the sweep's end
        // or beyond it.
        const bool found = pick(rng) % 2 == 0;
        const float kept = static_cast<float>(v.Length() * (pick(rng) % 3 == 0 ? 0.0 : unit(rng) * 1.2));
        const double reach = found && kept < v.Length() ? kept : v.Length();

        std::vector<Vector3> vertices;
        std::vector<int32_t> indices;
        for (int i = 0; i < kTriangles; ++i) {
            Vector3 corners[3];
            const int kind = pick(rng) % 4;
            BoundaryTriangle(rng, kind, s, d, reach, gaps[pick(rng) % 14], corners);
            for (int j = 0; j < 3; ++j) {
                indices.push_back(static_cast<int32_t>(vertices.size()));
                vertices.push_back(corners[j]);
            }
        }
        vertices.push_back(s * kRadii);
        SetMesh(mesh, vertices, indices, static_cast<int32_t>(vertices.size()) - 1);

        CollisionPacket& p = *mover.collisionPacket;
        p.velocity = v;
        p.sourcePoint = s;
        p.foundCollision = found;
        p.inAir = !found;
        p.edgeHit = false;
        p.nearestDistance = found ? kept : -1.0f;
        p.intersectionPoint = Vector3();
        p.touchDepth = 0.0f;
        p.sweptObject = 1;
        p.nearestObject = found ? 0 : -1;
        CollisionPacket expected = p;
        ReferenceSweep(expected, mesh);
        mover.SweepAgainstObject(mesh);
        SCOPED_TRACE("sweep " + std::to_string(k));
        ExpectSameSweep(expected, p);
        if (expected.foundCollision && (!found || expected.nearestDistance != kept))
            ++contacts;
        if (HasFailure())
            return;
    }
    // The boundaries are met: many sweeps record a contact there.
    EXPECT_GT(contacts, 2000);
}

// The same through the grid, which hands the triangles over in its own runs,
// and on meshes whose last triangle alone keeps the edge flag.
TEST(TriangleSkipEquivalence, GridSweepsAndTheLastTrianglesEdgeFlagAreKept)
{
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    // Floor quads of 4 with a box in some of the cells, as the walks' rooms.
    for (int y = -8; y < 8; ++y)
        for (int x = -8; x < 8; ++x) {
            const int32_t base = static_cast<int32_t>(vertices.size());
            vertices.push_back(Vector3(4.0f * x, 4.0f * y, 0.0f));
            vertices.push_back(Vector3(4.0f * x + 4.0f, 4.0f * y, 0.0f));
            vertices.push_back(Vector3(4.0f * x + 4.0f, 4.0f * y + 4.0f, 0.0f));
            vertices.push_back(Vector3(4.0f * x, 4.0f * y + 4.0f, 0.0f));
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            if ((x * 7 + y * 3) % 5 == 0) {
                const float h = 1.0f + 3.0f * unit(rng);
                const Vector3 low(4.0f * x + 1.0f, 4.0f * y + 1.0f, 0.0f);
                const Vector3 high = low + Vector3(2.0f, 2.0f, h);
                for (int i = 0; i < 8; ++i)
                    vertices.push_back(Vector3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z));
                const int32_t b = base + 4;
                const int quads[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
                for (const auto& q : quads)
                    indices.insert(indices.end(), {b + q[0], b + q[1], b + q[2], b + q[0], b + q[2], b + q[3]});
            }
        }
    vertices.push_back(Vector3());
    Scene plain;
    Scene gridded;
    for (Scene* scene : {&plain, &gridded}) {
        scene->AddObjects(2);
        MakeBody(scene->objects[0], Vector3(), false);
        SetMesh(scene->objects[1], vertices, indices, static_cast<int32_t>(vertices.size()) - 1);
    }
    gridded.objects[1].BuildCollisionGrid(kRadii);
    ASSERT_NE(gridded.objects[1].collisionGrid, nullptr);
    const int32_t last = plain.objects[1].TriangleCount() - 1;
    const Vector3 lastCorner = vertices[indices[3 * last]] / kRadii;
    int edgeFlags = 0;
    for (int k = 0; k < 3000; ++k) {
        // Near the floor over the whole room, a third of them by the last triangle.
        Vector3 s(unit(rng) * 64.0f - 32.0f, unit(rng) * 64.0f - 32.0f, 0.2f + 1.5f * unit(rng));
        s = s / kRadii;
        if (k % 3 == 0)
            s = lastCorner + Vector3(unit(rng) - 0.5f, unit(rng) - 0.5f, 0.9f + 0.3f * unit(rng));
        Vector3 v = RandomUnit(rng);
        v.SetLength(0.05f + unit(rng) * (k % 5 == 0 ? 3.0f : 0.4f));
        if (k % 2 == 0)
            v.z = -std::fabs(v.z);
        CollisionPacket expected;
        for (Scene* scene : {&plain, &gridded}) {
            CollisionPacket& p = *scene->objects[0].collisionPacket;
            p.velocity = v;
            p.sourcePoint = s;
            p.foundCollision = false;
            p.inAir = true;
            p.edgeHit = false;
            p.nearestDistance = -1.0f;
            p.sweptObject = 1;
            p.nearestObject = -1;
            if (scene == &plain) {
                expected = p;
                ReferenceSweep(expected, scene->objects[1]);
            }
            scene->objects[0].SweepAgainstObject(scene->objects[1]);
            SCOPED_TRACE("sweep " + std::to_string(k) + (scene == &plain ? ", plain" : ", grid"));
            ExpectSameSweep(expected, p);
        }
        edgeFlags += expected.edgeHit ? 1 : 0;
        if (HasFailure())
            return;
    }
    EXPECT_GT(edgeFlags, 500);  // the last triangle does leave the flag set
}
