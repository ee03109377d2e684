// Mesh preparation after loading: smooth normals, renumbering by texture
// coordinates, bounding radius.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "math/Vector3Lanes.h"
#include "platform/ParallelFor.h"
#include "scene/SceneObject.h"

namespace {

// (P - Q) x (Q - R) of the corners as given, unit length unless degenerate.
// Inlined into both walks over the triangles: a call per triangle made the
// one-core walk a fifth slower.
inline __attribute__((always_inline)) Vector3 FaceNormal(Vector3 p, Vector3 q, Vector3 r)
{
    const double ax = static_cast<double>(p.x) - q.x;
    const double ay = static_cast<double>(p.y) - q.y;
    const double az = static_cast<double>(p.z) - q.z;
    const double bx = static_cast<double>(q.x) - r.x;
    const double by = static_cast<double>(q.y) - r.y;
    const double bz = static_cast<double>(q.z) - r.z;
    Vector3 n(static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
              static_cast<float>(ax * by - ay * bx));
    n.Normalize();
    return n;
}

// Triangles a block of the normal passes; each block records the range of
// vertices it uses, so that summing one range of vertices skips the rest.
constexpr int64_t kNormalBlock = 4096;
constexpr int64_t kBlocksAWorker = 4;

// Each vertex's sum of the unit face normals of the triangles using it, in
// one walk over the triangles, and how many there were. Each sum grows in
// increasing triangle order and takes a triangle at most once, so the float
// sums are bit for bit those of visiting every triangle once per vertex. The
// sums are kept in the normals themselves: a vertex's first triangle starts
// its sum from (0, 0, 0), and a vertex no triangle uses keeps its normal.
void SumInOneWalk(const Vector3* vertices, const int32_t* indices, Vector3* normals, int32_t* uses, int32_t vertexCount,
                  int32_t triangleCount)
{
    std::fill(uses, uses + std::max(vertexCount, 0), 0);
    const auto add = [=](int32_t v, Vector3 n) {
        normals[v] = (uses[v] == 0 ? Vector3() : normals[v]) + n;
        ++uses[v];
    };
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
}

// The mean of a sum of uses face normals (the sum itself when there were
// none), as x, y and z in the low three lanes: Vector3's division by a float.
inline __m128 MeanOf(const Vector3& sum, int32_t uses)
{
    const __m128 v = Vector3Lanes(sum);
    return uses > 0 ? _mm_div_ps(v, _mm_set1_ps(static_cast<float>(uses))) : v;
}

// One vertex's mean, normalised, by Vector3's own operations.
inline void NormaliseOne(Vector3& normal, int32_t uses)
{
    if (uses > 0)
        normal = normal / static_cast<float>(uses);
    normal.Normalize();
}

// Each sum becomes the mean of its face normals, normalised; a vertex no
// triangle uses has its own normal normalised. Two vertices at a time, one
// in each half of the double registers, by the steps of Vector3::Normalize.
// Where a length is not finite, which NaN comes out of a sum depends on the
// order the compiler gives its operands, so such a pair takes the one-vertex
// steps instead; finite lengths give the same bits in either.
void NormaliseSums(Vector3* normals, int32_t vertexCount, const int32_t* uses)
{
    const auto normalisePair = [](Vector3& first, Vector3& second, int32_t firstUses, int32_t secondUses) {
        const __m128 m0 = MeanOf(first, firstUses);
        const __m128 m1 = MeanOf(second, secondUses);
        const __m128d xy0 = _mm_cvtps_pd(m0), xy1 = _mm_cvtps_pd(m1);
        const __m128d x = _mm_unpacklo_pd(xy0, xy1);
        const __m128d y = _mm_unpackhi_pd(xy0, xy1);
        const __m128d z = _mm_cvtps_pd(_mm_unpackhi_ps(m0, m1));
        const __m128d length =
            _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
        const __m128d zero = _mm_cmpeq_pd(length, _mm_setzero_pd());
        if (_mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(length, length), _mm_setzero_pd())) != 3) {
            NormaliseOne(first, firstUses);
            NormaliseOne(second, secondUses);
            return;
        }
        const auto divided = [&](__m128d v) {
            return _mm_cvtpd_ps(_mm_or_pd(_mm_and_pd(zero, v), _mm_andnot_pd(zero, _mm_div_pd(v, length))));
        };
        const __m128 fx = divided(x), fy = divided(y), fz = divided(z);
        const __m128 xy = _mm_unpacklo_ps(fx, fy);
        _mm_storel_pi(reinterpret_cast<__m64*>(&first.x), xy);
        _mm_store_ss(&first.z, fz);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&second.x), xy);
        _mm_store_ss(&second.z, _mm_shuffle_ps(fz, fz, _MM_SHUFFLE(1, 1, 1, 1)));
    };
    ParallelFor(vertexCount, 16384, [=](int64_t begin, int64_t end) {
        int64_t v = begin;
        for (; v + 1 < end; v += 2)
            normalisePair(normals[v], normals[v + 1], uses[v], uses[v + 1]);
        if (v < end)
            NormaliseOne(normals[v], uses[v]);
    });
}

}  // namespace

void SceneObject::ComputeNormals()
{
    MarkArraysChanged();
    const int32_t vertexCount = VertexCount();
    const int32_t triangleCount = TriangleCount();
    const auto inside = [vertexCount](int32_t v) { return v >= 0 && v < vertexCount; };
    const int64_t blockCount = (static_cast<int64_t>(std::max(triangleCount, 0)) + kNormalBlock - 1) / kNormalBlock;
    std::unique_ptr<int32_t[]> uses(new int32_t[static_cast<size_t>(std::max(vertexCount, 0))]);

    if (WorkerLimit() < 2 || blockCount < 2 * kBlocksAWorker) {
        // On one core one walk does best: each face normal is added as soon
        // as it is worked out.
        SumInOneWalk(vertices, indices, normals, uses.get(), vertexCount, triangleCount);
        NormaliseSums(normals, vertexCount, uses.get());
        return;
    }

    // The face normals, a square root and three divisions each, are what
    // costs; each depends on its own triangle only, so they are worked out
    // on every core first, a block of triangles at a time. Left
    // uninitialised: every entry read below is written here. Each block
    // also notes the lowest and highest vertex it uses.
    std::unique_ptr<float[]> faces(new float[3 * static_cast<size_t>(std::max(triangleCount, 0))]);
    std::unique_ptr<int32_t[]> lowest(new int32_t[static_cast<size_t>(blockCount)]);
    std::unique_ptr<int32_t[]> highest(new int32_t[static_cast<size_t>(blockCount)]);
    ParallelFor(blockCount, kBlocksAWorker, [&](int64_t firstBlock, int64_t lastBlock) {
        for (int64_t block = firstBlock; block < lastBlock; ++block) {
            int32_t low = vertexCount;
            int32_t high = -1;
            const int64_t end = std::min<int64_t>(triangleCount, (block + 1) * kNormalBlock);
            for (int64_t f = block * kNormalBlock; f < end; ++f) {
                const int32_t a = indices[3 * f];
                const int32_t b = indices[3 * f + 1];
                const int32_t c = indices[3 * f + 2];
                if (!inside(a) || !inside(b) || !inside(c))
                    continue;
                low = std::min(low, std::min(a, std::min(b, c)));
                high = std::max(high, std::max(a, std::max(b, c)));
                const Vector3 n = FaceNormal(vertices[a], vertices[b], vertices[c]);
                faces[3 * f] = n.x;
                faces[3 * f + 1] = n.y;
                faces[3 * f + 2] = n.z;
            }
            lowest[block] = low;
            highest[block] = high;
        }
    });

    // Every core sums the vertices of its own range, from the blocks that
    // use them, in the order and by the rule of the one walk.
    const auto addFace = [this, &uses](int32_t a, int32_t b, int32_t c, Vector3 n, int64_t first, int64_t last) {
        const auto add = [&](int32_t v) {
            if (v < first || v >= last)
                return;
            normals[v] = (uses[v] == 0 ? Vector3() : normals[v]) + n;
            ++uses[v];
        };
        add(a);
        if (b != a)
            add(b);
        if (c != a && c != b)
            add(c);
    };
    ParallelFor(vertexCount, 65536, [&](int64_t first, int64_t last) {
        std::fill(uses.get() + first, uses.get() + last, 0);
        for (int64_t block = 0; block < blockCount; ++block) {
            if (highest[block] < first || lowest[block] >= last)
                continue;
            const int64_t end = std::min<int64_t>(triangleCount, (block + 1) * kNormalBlock);
            for (int64_t f = block * kNormalBlock; f < end; ++f) {
                const int32_t a = indices[3 * f];
                const int32_t b = indices[3 * f + 1];
                const int32_t c = indices[3 * f + 2];
                if (inside(a) && inside(b) && inside(c))
                    addFace(a, b, c, Vector3(faces[3 * f], faces[3 * f + 1], faces[3 * f + 2]), first, last);
            }
        }
    });
    NormaliseSums(normals, vertexCount, uses.get());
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
        consistent = indices[i] >= 0 && indices[i] < vertexLimit && texIndices[i] >= 0 && texIndices[i] < texCoordCount;
    }
    // Designated vertices past the kept slots would be cut off by the renumbering.
    const int32_t designated[] = {centreVertexIndex, xMarkerVertexIndex, yMarkerVertexIndex, zMarkerVertexIndex,
                                  scratchVertexIndex};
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
    MarkArraysChanged();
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
    // The largest of the ranges' largest is the largest of all. Squared
    // distances are compared, and the root taken of the largest only: a
    // correctly rounded square root never orders two values the other way,
    // so it is the largest of the roots, exactly what DistanceTo gives for
    // that vertex.
    double largest[kMostRanges] = {};
    ParallelForRanges(vertexCount, 65536, [&](int range, int64_t begin, int64_t end) {
        double radius = 0.0;
        for (int64_t i = begin; i < end; ++i) {
            const double squared = vertices[i].SquaredDistanceTo(centre);
            if (squared > radius)
                radius = squared;
        }
        largest[range] = radius;
    });
    double radius = 0.0;
    for (const double squared : largest)
        if (squared > radius)
            radius = squared;
    boundingRadius = static_cast<float>(std::sqrt(radius));
}
