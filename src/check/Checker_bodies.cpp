// Where each body starts: clear of the geometry about it, of the other
// bodies, and over a floor its footprint fits on.
#include "check/Checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "check/BodyFit.h"

namespace scene_check {

namespace {

// How near, in scaled space, a body's ellipsoid must come to a triangle to
// count as touching it: float rounding of surfaces that meet. A body that
// rests after a fall stands about 0.01 clear (the collision stops that much
// short), so a gap up to that is where bodies belong; one with no gap at all
// can sink through.
constexpr double kTouchingTolerance = 1e-5;
// How far into geometry, in the ellipsoid's scaled space, a body may start and
// still be lifted out onto it: the collision's contact slab.
constexpr double kSlab = 0.01;

// Whether any point of the triangle abc may lie within the box about centre:
// every point of one lies within its corners' span. A corner that is not a
// number keeps the triangle, as the tests it is spared would.
bool MayReach(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& centre, double halfX, double halfY,
              double halfZ)
{
    const auto beyond = [](double p, double q, double r, double low, double high) {
        return (p > high && q > high && r > high) || (p < low && q < low && r < low);
    };
    return !(beyond(a.x, b.x, c.x, centre.x - halfX, centre.x + halfX) ||
             beyond(a.y, b.y, c.y, centre.y - halfY, centre.y + halfY) ||
             beyond(a.z, b.z, c.z, centre.z - halfZ, centre.z + halfZ));
}

// The triangles a body may stand on under (x, y) out to `half` each way, in
// world space: those of every obstacle (no mover, no object the others pass
// through). Only these can hold a point of its footprint, so a level of
// millions of triangles costs one look at each per body.
std::vector<FitTriangle> FloorsAbout(const Scene& scene, const Vector3& start, double half)
{
    std::vector<FitTriangle> floors;
    const double anyHeight = std::numeric_limits<double>::infinity();
    for (int32_t j = 0; j < scene.objectCount; ++j) {
        const SceneObject& other = scene.objects[j];
        if (other.collisionPacket || other.attributeSlots[SceneObject::kColliderFlagSlot] == SceneObject::kNotCollider)
            continue;
        for (int32_t t = 0; t < other.TriangleCount(); ++t) {
            const int32_t* idx = other.indices + 3 * t;
            if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= other.VertexCount() ||
                idx[1] >= other.VertexCount() || idx[2] >= other.VertexCount())
                continue;
            const FitTriangle triangle{other.vertices[idx[0]], other.vertices[idx[1]], other.vertices[idx[2]]};
            if (MayReach(triangle.a, triangle.b, triangle.c, start, half, half, anyHeight))
                floors.push_back(triangle);
        }
    }
    return floors;
}

// Whether the highest floor under start, below bottom, holds the footprint.
bool FootprintHeldBelow(const std::vector<FitTriangle>& obstacles, Vector3 start, double bottom, Vector3 radii,
                        double& floor)
{
    return FloorUnder(obstacles, start.x, start.y, bottom, floor) &&
           FootprintHeld(obstacles, start.x, start.y, floor, radii);
}

}  // namespace

void Checker::CheckBodies()
{
    notes.resize(static_cast<std::size_t>(scene.objectCount));
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& body = scene.objects[i];
        if (!body.collisionPacket || body.centreVertexIndex < 0 || body.centreVertexIndex >= body.VertexCount())
            continue;
        const Vector3 radii = body.collisionPacket->radii;
        // Where the first frame puts it: a spawn point waits in the transform.
        const Vector3 start = body.VertexAt(body.centreVertexIndex) +
                              Vector3(body.transform.m[3], body.transform.m[7], body.transform.m[11]);
        const Vector3 s = start / radii;
        const float reach = std::max(radii.x, std::max(radii.y, radii.z));
        char size[64];
        std::snprintf(size, sizeof size, "%g x %g x %g", 2.0 * radii.x, 2.0 * radii.y, 2.0 * radii.z);
        const std::string& file = notes[i].spawnLine > 0 ? notes[i].spawnFile : notes[i].shownFile;
        const int line = notes[i].spawnLine > 0 ? notes[i].spawnLine : notes[i].blockLine;
        const std::string where = notes[i].spawnLine > 0 ? "at its spawn point" : "where it stands";
        // Only a body that gravity pulls down sinks into what it touches.
        const bool falls = body.physicsBody && body.physicsBody->gravity != 0.0f;
        // A weightless body neither falls nor sinks; one may rest inside a
        // deck on purpose, to stand on it and walk a lift's track.
        const bool weightless = body.physicsBody && !falls;
        bool reported = false;
        for (int32_t j = 0; j < scene.objectCount && !reported; ++j) {
            const SceneObject& other = scene.objects[j];
            if (j == i || other.attributeSlots[SceneObject::kColliderFlagSlot] == SceneObject::kNotCollider)
                continue;
            if (other.collisionPacket) {
                if (other.centreVertexIndex < 0 || other.centreVertexIndex >= other.VertexCount())
                    continue;
                const Vector3 otherStart = other.VertexAt(other.centreVertexIndex) +
                                           Vector3(other.transform.m[3], other.transform.m[7], other.transform.m[11]);
                const Vector3 d = (otherStart - start) / radii;
                const Vector3 otherRadii = other.collisionPacket->radii;
                const double rho = std::max(otherRadii.x / radii.x, otherRadii.y / radii.y);
                const double halfHeight = (radii.z + otherRadii.z) / radii.z;
                if (std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y) < rho &&
                    std::fabs(d.z) < halfHeight) {
                    Add(Check::BodiesInsideEachOther, file, line,
                        Quoted(body.name) + " starts " + where + " inside " + Quoted(other.name) +
                            ", another collider, so the two pass through each other",
                        "move one of them further apart");
                    reported = true;
                }
                continue;
            }
            if (weightless || other.VertexCount() == 0 || other.centreVertexIndex < 0 ||
                other.centreVertexIndex >= other.VertexCount())
                continue;
            if (start.DistanceTo(other.VertexAt(other.centreVertexIndex)) > other.boundingRadius + reach + 1.0)
                continue;
            double gap = 0.0;
            bool any = false;
            // A triangle past the body's reach and a unit more on any axis is
            // more than the ellipsoid's size from it: it neither touches nor
            // is reached into, and the gap looked for is not its.
            const double near = static_cast<double>(reach) + 1.0;
            for (int32_t t = 0; t < other.TriangleCount(); ++t) {
                const int32_t* idx = other.indices + 3 * t;
                if (!MayReach(other.vertices[idx[0]], other.vertices[idx[1]], other.vertices[idx[2]], start, near, near,
                              near))
                    continue;
                bool valid = false;
                const double g = SphereGap(s, other.vertices[idx[0]] / radii, other.vertices[idx[1]] / radii,
                                           other.vertices[idx[2]] / radii, valid);
                if (valid && (!any || g < gap)) {
                    gap = g;
                    any = true;
                }
            }
            if (!any)
                continue;
            if (gap < -kSlab) {
                Add(Check::BodyInsideGeometry, file, line,
                    Quoted(body.name) + " starts " + where + " with its ellipsoid (" + size +
                        " about its centre) reaching into " + Quoted(other.name) +
                        (falls ? ": it will sink through it" : ""),
                    "move its start out of the geometry, such as 0.05 world units above a floor");
                reported = true;
            } else if (gap <= kTouchingTolerance && falls) {
                Add(Check::BodyTouchingGeometry, file, line,
                    Quoted(body.name) + " starts " + where + " with its ellipsoid touching " + Quoted(other.name) +
                        " or a hair into it: it settles on it, but any lower start would sink through",
                    "start it a little higher, such as 0.05 world units above a floor");
                reported = true;
            }
        }
        // A body that falls needs a floor under its whole footprint: on a
        // smaller one, or a rounded one, it slides off.
        double floor = 0.0;
        const double bottom = static_cast<double>(start.z) - radii.z + kSlab * radii.z;
        std::vector<FitTriangle> obstacles;
        if (!reported && falls)
            obstacles = FloorsAbout(scene, start, std::max(radii.x, radii.y) + 1.0);
        if (!reported && falls && !FootprintHeldBelow(obstacles, start, bottom, radii, floor)) {
            char footprint[64];
            std::snprintf(footprint, sizeof footprint, "%g x %g", 2.0 * radii.x, 2.0 * radii.y);
            Add(Check::BodyWithoutFooting, file, line,
                Quoted(body.name) + " starts " + where +
                    (FloorUnder(obstacles, start.x, start.y, bottom, floor)
                         ? " over a floor smaller than its footprint (" + std::string(footprint) +
                               ") or not level under it: it slides off and falls"
                         : std::string(" over no floor: it falls for ever")),
                "start it over a floor at least " + std::string(footprint) + " wide, or add one under it");
        }
    }
}

}  // namespace scene_check
