// Mesh preparation after loading: smooth normals, renumbering by texture
// coordinates, bounding radius.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "scene/SceneObject.h"

namespace {

// (P - Q) x (Q - R) of the corners as given, unit length unless degenerate.
Vector3 FaceNormal(Vector3 p, Vector3 q, Vector3 r)
{
    const double ax = static_cast<double>(p.x) - q.x;
    const double ay = static_cast<double>(p.y) - q.y;
    const double az = static_cast<double>(p.z) - q.z;
    const double bx = static_cast<double>(q.x) - r.x;
    const double by = static_cast<double>(q.y) - r.y;
    const double bz = static_cast<double>(q.z) - r.z;
    Vector3 n(static_cast<float>(ay * bz - az * by),
              static_cast<float>(az * bx - ax * bz),
              static_cast<float>(ax * by - ay * bx));
    n.Normalize();
    return n;
}

}  // namespace

void SceneObject::ComputeNormals()
{
    const int32_t vertexCount = VertexCount();
    // One walk over the triangles. Each vertex's sum grows in increasing
    // triangle order and takes a triangle at most once, so the float sums are
    // bit for bit those of visiting every triangle once per vertex. The sums
    // are kept in the normals themselves: a vertex's first triangle starts
    // its sum from (0, 0, 0), and a vertex no triangle uses keeps its normal.
    std::unique_ptr<int32_t[]> uses(new int32_t[static_cast<size_t>(vertexCount)]());
    const auto add = [this, &uses](int32_t v, Vector3 n) {
        normals[v] = (uses[v] == 0 ? Vector3() : normals[v]) + n;
        ++uses[v];
    };

    const int32_t triangleCount = TriangleCount();
    for (int32_t f = 0; f < triangleCount; ++f) {
        const int32_t a = indices[3 * f];
        const int32_t b = indices[3 * f + 1];
        const int32_t c = indices[3 * f + 2];
        if (a < 0 || a >= vertexCount || b < 0 || b >= vertexCount || c < 0 || c >= vertexCount)
            continue;
        const Vector3 n = FaceNormal(vertices[a], vertices[b], vertices[c]);
        add(a, n);
        if (b != a)
            add(b, n);
        if (c != a && c != b)
            add(c, n);
    }

    for (int32_t v = 0; v < vertexCount; ++v) {
        if (uses[v] > 0)
            normals[v] = normals[v] / static_cast<float>(uses[v]);
        normals[v].Normalize();
    }
}

bool SceneObject::ReindexByTexture()
{
    if (!texIndices || texIndexCount == 0)
        return true;

    const int32_t texCoordCount = TexCoordCount();
    // Four slots past the coordinates stay for designated vertices that sit
    // there and that no triangle uses.
    const int32_t renumberedCount = texCoordCount + 4;
    const int32_t triangleCount = TriangleCount();

    // Check everything before changing anything: a bad file must neither read
    // nor write outside the arrays, nor leave a half-renumbered mesh.
    bool consistent = texIndexCount >= indexCount;
    const int32_t vertexLimit = std::min(VertexCount(), renumberedCount);
    for (int32_t i = 0; consistent && i < 3 * triangleCount; ++i) {
        consistent = indices[i] >= 0 && indices[i] < vertexLimit &&
                     texIndices[i] >= 0 && texIndices[i] < texCoordCount;
    }
    // Designated vertices past the kept slots would be cut off by the renumbering.
    const int32_t designated[] = {centreVertexIndex, xMarkerVertexIndex, yMarkerVertexIndex,
                                  zMarkerVertexIndex, scratchVertexIndex};
    for (const int32_t index : designated) {
        if (index >= renumberedCount && index < VertexCount())
            consistent = false;
    }
    if (!consistent) {
        // Without matching coordinates the object is drawn untextured, with
        // its geometry as the file gave it.
        ResizeTexTriangles(0);
        ResizeTexCoords(0);
        return false;
    }

    ResizeVertices(renumberedCount);
    const auto scatter = [this, triangleCount](Vector3* values, int32_t count) {
        const std::vector<Vector3> source(values, values + count);
        for (int32_t i = 0; i < 3 * triangleCount; ++i)
            values[texIndices[i]] = source[indices[i]];
    };
    scatter(vertices, renumberedCount);
    scatter(normals, renumberedCount);
    scatter(colours, renumberedCount);

    std::copy(texIndices, texIndices + 3 * triangleCount, indices);
    ResizeTexTriangles(0);
    return true;
}

void SceneObject::ComputeBoundRadius()
{
    const int32_t vertexCount = VertexCount();
    if (centreVertexIndex < 0 || centreVertexIndex >= vertexCount) {
        boundingRadius = 0.0f;
        return;
    }
    const Vector3 centre = vertices[centreVertexIndex];
    double radius = 0.0;
    for (int32_t i = 0; i < vertexCount; ++i) {
        const double distance = vertices[i].DistanceTo(centre);
        if (distance > radius)
            radius = distance;
    }
    boundingRadius = static_cast<float>(radius);
}
