/*
 * Gives a mesh new texture coordinates by projecting its triangles' corners from a sphere,
 * cylinder, plane or box. ProjectTextureCoordinates first builds a frame around the given axis and
 * measures the mesh along it, then computes u and v triangle by triangle. Splitter turns each
 * corner into a new vertex or reuses one made earlier. The old arrays are read throughout, so
 * Finish, which overwrites them, has to follow the last triangle.
 */
#include "TextureProjection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Direction {
    double x = 0, y = 0, z = 0;
};

Direction Sub(const Vector3& a, const Vector3& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
double Dot(const Direction& a, const Direction& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Direction Cross(const Direction& a, const Direction& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Direction& a) { return std::sqrt(Dot(a, a)); }
// A zero, tiny or non-finite vector yields the fallback; the negated comparison also catches NaN.
Direction Unit(const Direction& a, const Direction& fallback)
{
    const double length = Length(a);
    if (!(length > 1e-12) || !std::isfinite(length))
        return fallback;
    return {a.x / length, a.y / length, a.z / length};
}

// Two directions across the axis, completing a right-handed frame.
void Across(const Direction& axis, Direction& first, Direction& second)
{
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero. Axis (0, 0, 1) takes (1, 0, 0), giving first (0, -1, 0) and second (1, 0, 0).
    const Direction helper = std::fabs(axis.z) < 0.9 ? Direction{0, 0, 1} : Direction{1, 0, 0};
    first = Unit(Cross(helper, axis), {1, 0, 0});
    second = Cross(axis, first);
}

// A flat extent counts as 1, which avoids a division by zero.
double Span(double low, double high) { return high - low > 1e-12 ? high - low : 1.0; }

// Rebuilds the mesh with one vertex per distinct (position, coordinate).
class Splitter {
public:
    explicit Splitter(MeshObject& object) : object(object) {}
    int32_t Vertex(int32_t source, float u, float v)
    {
        // Coordinates are compared by their bits, which keeps the map's order strict even for NaN.
        // One source vertex used with u 0.03 and again with 1.03 becomes two vertices.
        uint32_t ub, vb;
        std::memcpy(&ub, &u, 4);
        std::memcpy(&vb, &v, 4);
        const auto key = std::make_tuple(source, ub, vb);
        const auto known = made.find(key);
        if (known != made.end())
            return known->second;
        // Only triangle corners arrive here, so a vertex that no triangle uses is dropped, and the
        // new order is that of first use.
        positions.push_back(object.positions[source]);
        colours.push_back(std::size_t(source) < object.colours.size() ? object.colours[source] : Vector3(1, 1, 1));
        texCoords.emplace_back(u, v, 0.0f);
        const int32_t index = static_cast<int32_t>(positions.size() - 1);
        made.emplace(key, index);
        return index;
    }
    void Finish(std::vector<MeshTriangle> triangles)
    {
        object.positions = std::move(positions);
        object.colours = std::move(colours);
        object.texCoords = std::move(texCoords);
        object.triangles = std::move(triangles);
    }

private:
    MeshObject& object;
    std::map<std::tuple<int32_t, uint32_t, uint32_t>, int32_t> made;
    std::vector<Vector3> positions, colours, texCoords;
};

}  // namespace

void ProjectTextureCoordinates(MeshObject& object, TextureProjection projection, const Vector3& axisGiven)
{
    if (object.positions.empty())
        return;
    // The pivot stays where it was: splitting must not move the bounds' middle.
    if (!object.centre)
        object.centre = object.Centre();
    const Vector3 low = object.BoundsLow(), high = object.BoundsHigh();
    const Vector3 middle((double(low.x) + high.x) / 2, (double(low.y) + high.y) / 2, (double(low.z) + high.z) / 2);
    const Direction axis = Unit({axisGiven.x, axisGiven.y, axisGiven.z}, {0, 0, 1});
    Direction first, second;
    Across(axis, first, second);

    // Ranges along the frame, for the cylinder's height and the plane.
    double lowA = 1e300, highA = -1e300, low1 = 1e300, high1 = -1e300, low2 = 1e300, high2 = -1e300;
    // Measured along the frame and not the world axes, so a tilted axis still gets the mesh's true
    // extent.
    for (const Vector3& p : object.positions) {
        const Direction d = Sub(p, middle);
        lowA = std::min(lowA, Dot(d, axis));
        highA = std::max(highA, Dot(d, axis));
        low1 = std::min(low1, Dot(d, first));
        high1 = std::max(high1, Dot(d, first));
        low2 = std::min(low2, Dot(d, second));
        high2 = std::max(high2, Dot(d, second));
    }
    // One scale for all three directions keeps the picture's proportions: a 4 by 2 by 1 box
    // divides by 4, so its z faces span u 0 to 1 and v 0 to 0.5.
    const double boxSide = std::max({Span(low.x, high.x), Span(low.y, high.y), Span(low.z, high.z)});

    Splitter split(object);
    std::vector<MeshTriangle> triangles;
    triangles.reserve(object.triangles.size());
    for (const MeshTriangle& t : object.triangles) {
        const int32_t corner[3] = {t.a, t.b, t.c};
        double u[3], v[3];
        if (projection == TextureProjection::Box) {
            const Direction normal = Cross(Sub(object.positions[t.b], object.positions[t.a]),
                                           Sub(object.positions[t.c], object.positions[t.a]));
            const double nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
            for (int k = 0; k < 3; ++k) {
                const Vector3& p = object.positions[corner[k]];
                const double x = (double(p.x) - low.x) / boxSide, y = (double(p.y) - low.y) / boxSide,
                             z = (double(p.z) - low.z) / boxSide;
                // The picture is laid along the axis the triangle faces most. Ties prefer z, then
                // x, so a triangle without area lands here. Neighbours facing different ways can
                // split their shared corners.
                if (nz >= nx && nz >= ny) {
                    u[k] = x;
                    v[k] = y;
                } else if (nx >= ny) {
                    u[k] = y;
                    v[k] = z;
                } else {
                    u[k] = x;
                    v[k] = z;
                }
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                const Direction d = Sub(object.positions[corner[k]], middle);
                const double along = Dot(d, axis), a1 = Dot(d, first), a2 = Dot(d, second);
                if (projection == TextureProjection::Plane) {
                    u[k] = (a1 - low1) / Span(low1, high1);
                    v[k] = (a2 - low2) / Span(low2, high2);
                    continue;
                }
                // The angle from -pi to pi becomes 0 to 1: the first direction lands on 0.5, the
                // second on 0.75, and the jump from 1 to 0 lies opposite the first.
                u[k] = std::atan2(a2, a1) / (2 * kPi) + 0.5;
                if (projection == TextureProjection::Cylinder) {
                    v[k] = (along - lowA) / Span(lowA, highA);
                } else {
                    const double r = Length(d);
                    // Rounding can push the ratio just past 1, where asin returns NaN, hence the
                    // clamp. The result runs from 0 at the pole against the axis to 1 at the pole
                    // along it.
                    v[k] = r > 1e-12 ? std::asin(std::clamp(along / r, -1.0, 1.0)) / kPi + 0.5 : 0.5;
                }
            }
            // A triangle across the seam reads the picture the short way round.
            const double uLow = std::min({u[0], u[1], u[2]}), uHigh = std::max({u[0], u[1], u[2]});
            if (uHigh - uLow > 0.5) {
                for (double& value : u) {
                    if (value < 0.5)
                        value += 1.0;
                }
            }
        }
        int32_t made[3];
        for (int k = 0; k < 3; ++k)
            made[k] = split.Vertex(corner[k], static_cast<float>(u[k]), static_cast<float>(v[k]));
        triangles.push_back({made[0], made[1], made[2]});
    }
    split.Finish(std::move(triangles));
}
