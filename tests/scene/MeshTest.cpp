/*
 * Checks the mesh arrays of SceneObject and the steps of MotionTrack: resizing, smooth normals,
 * renumbering vertices by texture corner and the bounding radius. SetMesh loads points and corner
 * indices into an object, the call under test changes its public arrays in place, and the test
 * reads them back. Small meshes have results known by hand and go through ExpectVector. Irregular
 * or large ones are compared byte for byte with a reference, which is QuadraticNormals, a run
 * limited to one worker, or arithmetic forced through volatile floats.
 */
#include "scene/SceneObject.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ParallelFor.h"

namespace {

// EXPECT_FLOAT_EQ accepts values up to 4 units in the last place apart and treats -0 as 0, so
// tests that promise identical bits use memcmp instead.
void ExpectVector(Vector3 v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// The resizes come first because the copies write straight into the object's arrays. The length of
// triangles must be a multiple of 3: the division rounds down, while the copy writes every index.
// Colours and normals stay as the resize left them.
void SetMesh(SceneObject& object, const std::vector<Vector3>& points, const std::vector<int32_t>& triangles)
{
    object.ResizeVertices(int32_t(points.size()));
    object.ResizeTriangles(int32_t(triangles.size() / 3));
    std::copy(points.begin(), points.end(), object.vertices);
    std::copy(triangles.begin(), triangles.end(), object.indices);
}

// The smooth normals written the slow way: every triangle visited once for
// every vertex. The linear pass must agree with it bit for bit.
std::vector<Vector3> QuadraticNormals(const SceneObject& object)
{
    const int32_t vertexCount = object.VertexCount();
    const int32_t triangleCount = object.TriangleCount();
    std::vector<Vector3> faces(triangleCount);
    for (int32_t f = 0; f < triangleCount; ++f) {
        // Indices are used unchecked, so this reference only suits meshes whose corners all lie
        // inside the vertex array.
        const Vector3 p = object.vertices[object.indices[3 * f]];
        const Vector3 q = object.vertices[object.indices[3 * f + 1]];
        const Vector3 r = object.vertices[object.indices[3 * f + 2]];
        Vector3 n;
        // The cross product (p - q) x (q - r) is worked out in double and rounded to float once
        // per component. The length below is taken from the rounded values, and that order decides
        // the last bits.
        n.x = float((double(p.y) - q.y) * (double(q.z) - r.z) - (double(p.z) - q.z) * (double(q.y) - r.y));
        n.y = float((double(p.z) - q.z) * (double(q.x) - r.x) - (double(p.x) - q.x) * (double(q.z) - r.z));
        n.z = float((double(p.x) - q.x) * (double(q.y) - r.y) - (double(p.y) - q.y) * (double(q.x) - r.x));
        const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
        // A degenerate triangle keeps the zero vector instead of dividing by zero. It still counts
        // as a use in the average below.
        if (length != 0.0)
            n = Vector3(float(n.x / length), float(n.y / length), float(n.z / length));
        faces[f] = n;
    }
    // Starts from the normals the object holds now, because a vertex without triangles keeps its
    // own. Call this before ComputeNormals, which overwrites them.
    std::vector<Vector3> normals(object.normals, object.normals + vertexCount);
    for (int32_t v = 0; v < vertexCount; ++v) {
        Vector3 sum;
        int32_t uses = 0;
        for (int32_t f = 0; f < triangleCount; ++f) {
            // The three tests are joined by "or", so a triangle naming v twice, such as 5 5 2 for
            // vertex 5, adds its face once and raises uses by one.
            if (object.indices[3 * f] == v || object.indices[3 * f + 1] == v || object.indices[3 * f + 2] == v) {
                // Float addition depends on order, so faces are added by rising triangle number.
                // Another order could change the last bits.
                sum = sum + faces[f];
                ++uses;
            }
        }
        if (uses > 0)
            normals[v] = sum / float(uses);
    }
    // Runs over unused vertices too, so a kept normal also comes out at unit length.
    for (Vector3& n : normals)
        n.Normalize();
    return normals;
}

}  // namespace

TEST(MeshTest, ResizingVerticesKeepsTheFirstAndAddsWhiteVerticesAtTheOrigin)
{
    SceneObject object;
    for (int32_t i = 0; i < 10; ++i) {
        object.vertices[i] = Vector3(float(i), 1.0f, 2.0f);
        object.colours[i] = Vector3(0.5f, 0.0f, float(i));
        object.normals[i] = Vector3(0.0f, float(i), 0.0f);
    }
    object.ResizeVertices(4);
    // The count is in floats, three to a vertex: 4 vertices give 12, and 6 give 18 further down.
    ASSERT_EQ(object.vertexFloatCount, 12);
    for (int32_t i = 0; i < 4; ++i) {
        ExpectVector(object.vertices[i], float(i), 1.0f, 2.0f);
        ExpectVector(object.colours[i], 0.5f, 0.0f, float(i));
        ExpectVector(object.normals[i], 0.0f, float(i), 0.0f);
    }
    // Growing again after a shrink must not bring back the old values: slots 4 and 5 held x = 4
    // and 5 earlier, and now have to show the defaults.
    object.ResizeVertices(6);
    ASSERT_EQ(object.vertexFloatCount, 18);
    ExpectVector(object.vertices[3], 3.0f, 1.0f, 2.0f);
    for (int32_t i = 4; i < 6; ++i) {
        ExpectVector(object.vertices[i], 0.0f, 0.0f, 0.0f);
        ExpectVector(object.colours[i], 1.0f, 1.0f, 1.0f);
        ExpectVector(object.normals[i], 0.0f, 0.0f, 0.0f);
    }
}

TEST(MeshTest, ResizingTheOtherArraysSetsTheirCountsAndKeepsTracks)
{
    SceneObject object;
    object.ResizeTriangles(2);
    object.ResizeTexCoords(5);
    object.ResizeTexTriangles(2);
    object.ResizeTracks(1);
    object.tracks[0].ResizeSteps(4);
    object.tracks[0].translations[3] = Vector3(1.0f, 2.0f, 3.0f);
    object.tracks[0].currentStep = 2;
    // Growing the array has to carry the existing track over whole, with its 4 steps, its current
    // step and its translations.
    object.ResizeTracks(3);
    // Index counts are three per triangle (2 give 6), and texture coordinates take three floats
    // each (5 give 15).
    EXPECT_EQ(object.indexCount, 6);
    EXPECT_EQ(object.texCoordFloatCount, 15);
    EXPECT_EQ(object.texIndexCount, 6);
    ASSERT_EQ(object.trackCount, 3);
    EXPECT_EQ(object.tracks[0].stepCount, 4);
    EXPECT_EQ(object.tracks[0].currentStep, 2);
    ExpectVector(object.tracks[0].translations[3], 1.0f, 2.0f, 3.0f);
    // A track added without a step count starts with 100 steps, unaffected by track 0 having been
    // cut to 4.
    EXPECT_EQ(object.tracks[2].stepCount, 100);
    EXPECT_EQ(object.tracks[2].currentStep, 0);

    // Resizing to zero must leave a null pointer along with the zero count, not an empty
    // allocation.
    object.ResizeTexCoords(0);
    object.ResizeTracks(0);
    EXPECT_EQ(object.texCoords, nullptr);
    EXPECT_EQ(object.texCoordFloatCount, 0);
    EXPECT_EQ(object.tracks, nullptr);
    EXPECT_EQ(object.trackCount, 0);
}

TEST(MeshTest, ResizingStepsKeepsTheCurrentStepAndZeroesNewSteps)
{
    MotionTrack track;
    track.translations[1] = Vector3(4.0f, 0.0f, 0.0f);
    track.ResizeSteps(3);
    EXPECT_EQ(track.stepCount, 3);
    EXPECT_EQ(track.currentStep, 0);
    ExpectVector(track.translations[1], 4.0f, 0.0f, 0.0f);
    // Step 2 is the last of three and is still valid after growing to five, so the position must
    // survive. Steps 3 and 4 are the new ones.
    track.currentStep = 2;
    track.ResizeSteps(5);
    EXPECT_EQ(track.currentStep, 2);
    EXPECT_TRUE(track.translations[4].IsZero());
    EXPECT_TRUE(track.axes[4].IsZero());
    EXPECT_TRUE(track.fourthVectors[4].IsZero());

    // The copy begins with its own default steps, so CopyTo has to replace the count and position
    // as well as the vectors.
    MotionTrack copy;
    track.CopyTo(copy);
    EXPECT_EQ(copy.stepCount, 5);
    EXPECT_EQ(copy.currentStep, 2);
    ExpectVector(copy.translations[1], 4.0f, 0.0f, 0.0f);
}

TEST(MeshTest, SingleTriangleNormalFollowsTheCornerOrder)
{
    SceneObject object;
    // With p, q, r in this order, p - q = (-1, 0, 0) and q - r = (1, -1, 0). Their cross product
    // has z = (-1)(-1) - 0 = 1, so a counter-clockwise triangle faces +z.
    SetMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    object.ComputeNormals();
    for (int32_t i = 0; i < 3; ++i)
        ExpectVector(object.normals[i], 0.0f, 0.0f, 1.0f);
}

TEST(MeshTest, SharedEdgeAtARightAngleAveragesTheTwoFaces)
{
    SceneObject object;
    // A floor (normal +z) and a wall (normal +x) meeting along vertices 0 and 2.
    SetMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3});
    object.ComputeNormals();
    // The average of (0, 0, 1) and (1, 0, 0) is (0.5, 0, 0.5), and scaling it to unit length gives
    // 1 / sqrt(2) in x and z. Vertices 1 and 3 belong to one face each and keep its normal.
    const float half = float(1.0 / std::sqrt(2.0));
    ExpectVector(object.normals[0], half, 0.0f, half);
    ExpectVector(object.normals[2], half, 0.0f, half);
    ExpectVector(object.normals[1], 0.0f, 0.0f, 1.0f);
    ExpectVector(object.normals[3], 1.0f, 0.0f, 0.0f);
}

TEST(MeshTest, UnusedVerticesKeepTheirNormalNormalised)
{
    SceneObject object;         // ten normals of (1, 1, 1)
    object.ResizeVertices(12);  // two more with normal (0, 0, 0)
    object.vertices[1] = Vector3(1.0f, 0.0f, 0.0f);
    object.vertices[2] = Vector3(0.0f, 1.0f, 0.0f);
    object.ResizeTriangles(1);
    object.indices[0] = 0;
    object.indices[1] = 1;
    object.indices[2] = 2;
    object.ComputeNormals();
    const float third = float(1.0 / std::sqrt(3.0));
    // Vertex 5 is in no triangle, so its (1, 1, 1) is only scaled to unit length. Vertex 11 has a
    // zero normal, which must stay zero rather than become NaN.
    ExpectVector(object.normals[5], third, third, third);
    ExpectVector(object.normals[11], 0.0f, 0.0f, 0.0f);
    ExpectVector(object.normals[0], 0.0f, 0.0f, 1.0f);
}

TEST(MeshTest, LinearNormalsEqualTheQuadraticDefinitionBitForBit)
{
    // Irregular positions so the float sums depend on their order; vertex 0
    // is shared by many triangles, some triangles repeat a corner or are
    // degenerate, and vertex 9 is used by none.
    SceneObject object;
    std::vector<Vector3> points;
    uint32_t seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic repeat the same sequence on each run. Values
    // run from -10 to about 10.06, and dividing by 997 leaves fractions that floats must round, so
    // summing order shows.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 20000) / 997.0f - 10.0f;
    };
    for (int32_t i = 0; i < 40; ++i)
        points.push_back(Vector3(next(), next(), next()));
    std::vector<int32_t> triangles = {0, 1, 2, 0, 0, 3, 4, 0, 4, 5, 5, 5, 2, 1, 0, 0, 6, 7, 8, 0, 1};
    // A fan of 60 triangles around vertex 0. The other two corners lie in 10 to 39 and never
    // coincide; f = 1, for example, gives 0, 17, 28.
    for (int32_t f = 0; f < 60; ++f) {
        triangles.push_back(0);
        triangles.push_back(10 + (f * 7) % 30);
        triangles.push_back(10 + (f * 13 + 5) % 30);
    }
    // A repeated corner counts the triangle once, whichever two corners repeat;
    // the miscount would only show in the rounding of the average, so give it
    // many chances.
    for (int32_t v = 10; v < 40; ++v) {
        // The partner vertex is 1, 2 or 3, and v % 3 also picks which two corners repeat. For v =
        // 10 the partner is 2 and the triangle is 2, 10, 10.
        const int32_t other = 1 + v % 3;
        const int32_t corners[3][3] = {{v, v, other}, {other, v, v}, {v, other, v}};
        for (const int32_t corner : corners[v % 3])
            triangles.push_back(corner);
    }
    SetMesh(object, points, triangles);
    // Vertex 9 has no triangle, so this normal of length 5 must come out as about (0.6, 0, 0.8).
    object.normals[9] = Vector3(3.0f, 0.0f, 4.0f);

    // The reference comes first because it reads the stored normals that ComputeNormals is about
    // to replace.
    const std::vector<Vector3> expected = QuadraticNormals(object);
    object.ComputeNormals();
    ASSERT_EQ(object.VertexCount(), int32_t(expected.size()));
    for (int32_t v = 0; v < object.VertexCount(); ++v)
        EXPECT_EQ(std::memcmp(&object.normals[v], &expected[v], sizeof(Vector3)), 0) << "vertex " << v;
}

// A mesh stored in rows, big enough for every core: each core sums the
// vertices of its own range from the blocks of triangles reaching them, and
// the normals are bit for bit those of one walk, unused vertices and those
// with corners that are not finite included.
TEST(MeshTest, NormalsOfAMeshInRowsOnEveryCoreEqualTheOneWalksBitForBit)
{
    // The grid has 601 x 601 = 361201 points and 720000 triangles, two for each cell.
    const int n = 600;
    std::vector<Vector3> points;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            points.push_back(Vector3(0.7f * i, 1.3f * j, std::sin(0.37f * i) * std::cos(0.21f * j) * 5.0f));
    // Index 777 is row 1, column 176, and 1234 is row 2, column 32. Both are used by grid
    // triangles, so infinity and NaN run through the sums.
    points[777].z = INFINITY;
    points[1234].x = NAN;
    points.push_back(Vector3(3.0f, 0.0f, 4.0f));  // used by no triangle
    std::vector<int32_t> triangles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // a is the cell's first corner, a + 1 the next in its row, and a + n + 1 the one above
            // a in the next row. The first cell gives 0, 1, 602 and 0, 602, 601.
            const int32_t a = j * (n + 1) + i;
            triangles.insert(triangles.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    // One triangle repeats corner 5, and the other has a corner past the end of the vertices, so
    // both special cases are also met with several workers.
    triangles.insert(triangles.end(), {5, 5, 6, 0, n, int32_t(points.size()) + 3});
    SceneObject one;
    SetMesh(one, points, triangles);
    SceneObject every;
    SetMesh(every, points, triangles);
    SetWorkerLimit(1);
    one.ComputeNormals();
    SetWorkerLimit(8);
    every.ComputeNormals();
    // The limit is set back to 0 before the check, so that the 8 does not carry over into later
    // tests.
    SetWorkerLimit(0);
    // Comparing bytes also works for NaN normals, which would not compare equal to themselves as
    // floats.
    EXPECT_EQ(std::memcmp(one.normals, every.normals, sizeof(Vector3) * points.size()), 0);
}

TEST(MeshTest, NormalsLeaveOutTrianglesWithCornersOutsideTheVertices)
{
    SceneObject object;
    // Only the first triangle is valid for three vertices. Index 7 is past the end and -1 is
    // before the start, so both limits are tried.
    SetMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 7, -1, 1, 2});
    object.ComputeNormals();
    for (int32_t i = 0; i < 3; ++i)
        ExpectVector(object.normals[i], 0.0f, 0.0f, 1.0f);
}

TEST(MeshTest, ReindexingAQuadGivesEachCornerItsOwnVertex)
{
    SceneObject object;
    SetMesh(object, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {0, 1, 2, 0, 2, 3});
    for (int32_t i = 0; i < 4; ++i) {
        object.colours[i] = Vector3(0.0f, float(i), 0.0f);
        object.normals[i] = Vector3(0.0f, 0.0f, float(i));
    }
    object.ResizeTexCoords(6);
    object.ResizeTexTriangles(2);
    const int32_t texTriangles[] = {0, 1, 2, 3, 4, 5};
    std::memcpy(object.texIndices, texTriangles, sizeof texTriangles);

    EXPECT_TRUE(object.ReindexByTexture());
    // The new vertex count is the number of texture coordinates plus four spare slots: 6 + 4 = 10.
    ASSERT_EQ(object.VertexCount(), 10);
    // Corner k copies old vertex indices[k] to slot texIndices[k]. Texture corners here run 0 to
    // 5, so slot 3 receives old vertex 0 and slot 4 old vertex 2.
    const int32_t from[] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i) {
        ExpectVector(object.vertices[i], float(from[i] + 1), 0.0f, 0.0f);
        ExpectVector(object.colours[i], 0.0f, float(from[i]), 0.0f);
        ExpectVector(object.normals[i], 0.0f, 0.0f, float(from[i]));
    }
    for (int32_t i = 6; i < 10; ++i) {
        ExpectVector(object.vertices[i], 0.0f, 0.0f, 0.0f);
        ExpectVector(object.colours[i], 1.0f, 1.0f, 1.0f);
    }
    // The texture triangles become the vertex triangles, after which one index list serves both
    // and the separate one is released.
    EXPECT_EQ(std::memcmp(object.indices, texTriangles, sizeof texTriangles), 0);
    EXPECT_EQ(object.texIndices, nullptr);
    EXPECT_EQ(object.texIndexCount, 0);
    EXPECT_EQ(object.texCoordFloatCount, 18);
}

TEST(MeshTest, ReindexingKeepsDesignatedVerticesInTheFourSpareSlots)
{
    SceneObject object;
    // Two texture coordinates, so slots 2 to 5 are spare; the centre sits in slot 5.
    SetMesh(object, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}, {9, 9, 9}}, {0, 1, 1});
    object.centreVertexIndex = 5;
    object.ResizeTexCoords(2);
    object.ResizeTexTriangles(1);
    // Corner 0 sends old vertex 0 (x = 1) to slot 1, corner 1 sends old vertex 1 (x = 2) to slot
    // 0, and corner 2 sends old vertex 1 to slot 1 again, replacing the 1 with 2.
    const int32_t texTriangle[] = {1, 0, 1};
    std::memcpy(object.texIndices, texTriangle, sizeof texTriangle);
    EXPECT_TRUE(object.ReindexByTexture());
    ASSERT_EQ(object.VertexCount(), 6);
    ExpectVector(object.vertices[0], 2.0f, 0.0f, 0.0f);
    ExpectVector(object.vertices[1], 2.0f, 0.0f, 0.0f);  // the corner scattered last wins
    ExpectVector(object.vertices[5], 9.0f, 9.0f, 9.0f);
}

TEST(MeshTest, ReindexingAnInconsistentMeshKeepsItsGeometryAndDropsTheTexture)
{
    // Two texture coordinates, so the renumbered mesh would have 6 vertices;
    // the object has 8.
    const struct {
        const char* what;
        std::vector<int32_t> triangles;
        std::vector<int32_t> texTriangles;
        int32_t centre;
    } cases[] = {
        {"vertex at T + 4 or beyond", {0, 1, 6}, {0, 1, 1}, 0},
        {"vertex outside the array", {0, 1, 8}, {0, 1, 1}, 0},
        {"negative vertex", {0, -1, 2}, {0, 1, 1}, 0},
        {"texture index outside the coordinates", {0, 1, 2}, {0, 1, 2}, 0},
        {"negative texture index", {0, 1, 2}, {0, -1, 1}, 0},
        {"fewer texture triangles than triangles", {0, 1, 2, 1, 2, 3}, {0, 1, 1}, 0},
        {"centre vertex cut off by the renumbering", {0, 1, 2}, {0, 1, 1}, 7},
    };
    // Each case breaks one condition of the renumbering. Vertex 6, for example, exists among the 8
    // but not among the 2 + 4 = 6 that would remain.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject object;
        std::vector<Vector3> points;
        for (int32_t i = 0; i < 8; ++i)
            points.push_back(Vector3(float(i), 0.0f, 0.0f));
        SetMesh(object, points, c.triangles);
        object.centreVertexIndex = c.centre;
        object.ResizeTexCoords(2);
        object.ResizeTexTriangles(int32_t(c.texTriangles.size() / 3));
        std::copy(c.texTriangles.begin(), c.texTriangles.end(), object.texIndices);

        EXPECT_FALSE(object.ReindexByTexture());
        // A refusal must leave vertices and triangles exactly as they were, so nothing may be
        // moved before the mesh is known to be consistent.
        ASSERT_EQ(object.VertexCount(), 8);
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(object.vertices[i].x, float(i));
        ASSERT_EQ(object.indexCount, int32_t(c.triangles.size()));
        EXPECT_TRUE(std::equal(c.triangles.begin(), c.triangles.end(), object.indices));
        EXPECT_EQ(object.texIndices, nullptr);
        EXPECT_EQ(object.texIndexCount, 0);
        EXPECT_EQ(object.texCoords, nullptr);
        EXPECT_EQ(object.texCoordFloatCount, 0);
    }
}

TEST(MeshTest, BoundRadiusIsTheFarthestVertexFromTheCentre)
{
    // In the second case the centre is (1, 1, 1), with the others 2 and 3 away, so the radius is
    // 3. Measured from the origin, (1, 4, 1) would give about 4.24.
    const struct {
        const char* what;
        std::vector<Vector3> points;
        int32_t centre;
        float radius;
    } cases[] = {
        {"distances 1, 5 and 3", {{0, 0, 0}, {1, 0, 0}, {0, 3, 4}, {0, 0, -3}}, 0, 5.0f},
        {"centre neither first nor at the origin", {{1, 1, 3}, {1, 4, 1}, {1, 1, 1}}, 2, 3.0f},
        {"no vertices", {}, 0, 0.0f},
        {"centre outside the vertices", {{0, 0, 0}, {1, 0, 0}}, 2, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject object;
        SetMesh(object, c.points, {});
        object.centreVertexIndex = c.centre;
        object.ComputeBoundRadius();
        // Exact comparison works because the distances are whole numbers, such as sqrt(9 + 16) =
        // 5.
        EXPECT_EQ(object.boundingRadius, c.radius);
    }
}

TEST(MeshTest, NewTracksCanStartWithoutSteps)
{
    SceneObject object;
    object.ResizeTracks(2);
    object.tracks[0].translations[0] = Vector3(1.0f, 2.0f, 3.0f);
    // The step count of 0 applies to the added tracks only; track 0 keeps its initial steps and
    // their contents.
    object.ResizeTracks(4, 0);
    EXPECT_EQ(object.tracks[0].stepCount, MotionTrack::kInitialStepCount);
    EXPECT_EQ(object.tracks[0].translations[0].y, 2.0f);
    EXPECT_EQ(object.tracks[3].stepCount, 0);
    EXPECT_EQ(object.tracks[3].translations, nullptr);
    // A track without storage must still be able to grow later from its null arrays.
    object.tracks[3].ResizeSteps(3);
    EXPECT_EQ(object.tracks[3].stepCount, 3);
}

// The face normal's components are stored as floats before its length is
// taken; an optimiser that keeps them in double gives other last bits for
// about half of all triangles. The reference rounds through volatile floats.
TEST(MeshTest, FaceNormalComponentsAreRoundedToFloatBeforeNormalising)
{
    uint32_t state = 12345;
    // The shift leaves 24 bits, so the cast cannot turn negative, and coordinates run from -100 to
    // 99.99 in hundredths.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state >> 8) % 20000) / 100.0f - 100.0f;
    };
    // Differences are counted over 200 triangles because a single one may round to the same bits
    // either way.
    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        SceneObject object;
        object.ResizeVertices(3);
        object.ResizeTriangles(1);
        for (int v = 0; v < 3; ++v)
            object.vertices[v] = Vector3(next(), next(), next());
        object.indices[0] = 0;
        object.indices[1] = 1;
        object.indices[2] = 2;
        object.ComputeNormals();

        const Vector3 p = object.vertices[0], q = object.vertices[1], r = object.vertices[2];
        const double ax = double(p.x) - q.x, ay = double(p.y) - q.y, az = double(p.z) - q.z;
        const double bx = double(q.x) - r.x, by = double(q.y) - r.y, bz = double(q.z) - r.z;
        // Storing to a volatile float forces the rounding here, whatever extra precision the
        // compiler would keep in registers.
        volatile float nx = static_cast<float>(ay * bz - az * by);
        volatile float ny = static_cast<float>(az * bx - ax * bz);
        volatile float nz = static_cast<float>(ax * by - ay * bx);
        const double length = std::sqrt(double(nx) * nx + double(ny) * ny + double(nz) * nz);
        volatile float ux = static_cast<float>(nx / length);
        volatile float uy = static_cast<float>(ny / length);
        volatile float uz = static_cast<float>(nz / length);
        // Mirrors the averaging step for a vertex with one use, then the final Normalize. That
        // second scaling can still change a last bit, so it cannot be left out.
        Vector3 expected = Vector3(ux, uy, uz) / 1.0f;
        expected.Normalize();
        // Checking vertex 0 is enough, as all three vertices share the one face.
        if (std::memcmp(&expected, &object.normals[0], sizeof expected) != 0)
            ++differing;
    }
    EXPECT_EQ(differing, 0);
}
