// Loading a big mesh splits its smooth normals, bounding radius, collision
// grid, file read and copies over the cores. However many workers share the
// work, every bit of the loaded scene, every grid answer and the log must be
// what one thread gives (the single-threaded results themselves are checked
// against the plain definitions elsewhere).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "physics/CollisionGrid.h"
#include "physics/SweepTriangle.h"
#include "platform/MessageBox.h"
#include "platform/ParallelFor.h"
#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

// Hills of n x n quads, big enough that every pass splits into several
// ranges. The triangles are shuffled in runs, so that a block of triangles
// uses vertices scattered over the mesh; some triangles repeat a corner or
// are huge slabs crossing the whole area, a few vertices are not finite and
// some are used by no triangle.
FixtureObject BigHills(uint32_t seed, int n)
{
    std::mt19937 rng(seed);
    FixtureObject o;
    o.name = "Hills";
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = 2.0f * (i - n / 2);
            const float y = 2.0f * (j - n / 2);
            o.vertices.push_back({x, y, 8.0f * std::sin(x / 16.0f) * std::cos(y / 16.0f)});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t a = j * (n + 1) + i;
            o.triangles.push_back({a, a + 1, a + n + 2});
            o.triangles.push_back({a, a + n + 2, a + n + 1});
        }
    std::uniform_int_distribution<size_t> pick(0, o.triangles.size() - 1);
    for (int k = 0; k < 2000; ++k) {
        const size_t from = pick(rng), to = pick(rng);
        for (size_t r = 0; r < 40 && from + r < o.triangles.size() && to + r < o.triangles.size(); ++r)
            std::swap(o.triangles[from + r], o.triangles[to + r]);
    }
    for (int k = 0; k < 200; ++k) {
        FixtureTriangle& t = o.triangles[pick(rng)];
        t.c = (k & 1) ? t.a : t.b;
    }
    const int32_t corner = static_cast<int32_t>(o.vertices.size());
    o.vertices.push_back({-1500.0f, -1500.0f, 0.0f});
    o.vertices.push_back({1500.0f, -1500.0f, 0.0f});
    o.vertices.push_back({0.0f, 1500.0f, 1.0f});
    for (int k = 0; k < 5; ++k)
        o.triangles.insert(o.triangles.begin() + static_cast<std::ptrdiff_t>(pick(rng)),
                           {corner, corner + 1, corner + 2});
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (int k = 0; k < 6; ++k)
        o.vertices[pick(rng) % o.vertices.size()].z = odd[k & 1];
    for (int k = 0; k < 500; ++k)
        o.vertices.push_back({float(k), -float(k), 3.0f});  // used by no triangle
    o.centre = static_cast<int32_t>(pick(rng) % (n * n));
    o.scratch = o.xMarker = o.yMarker = o.zMarker = o.centre;
    return o;
}

template <typename T>
std::string Bytes(const T* values, int32_t count)
{
    return values ? std::string(reinterpret_cast<const char*>(values), sizeof(T) * static_cast<size_t>(count)) : "-";
}

// Every array and scalar the loading derives, and what the grid answers for
// sweeps all over the mesh, near and far, short and long.
std::string Fingerprint(const SceneObject& o)
{
    std::string out = Bytes(o.vertices, o.VertexCount()) + Bytes(o.normals, o.VertexCount()) +
                      Bytes(o.colours, o.VertexCount()) + Bytes(o.indices, o.indexCount) + Bytes(&o.boundingRadius, 1);
    if (!o.collisionGrid)
        return out + "no grid";
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> position(-300.0f, 300.0f);
    std::uniform_real_distribution<double> length(0.0, 4.0);
    for (int k = 0; k < 3000; ++k) {
        const Vector3 s(position(rng), position(rng), position(rng) / 50.0f);
        const std::vector<int32_t>* found = o.collisionGrid->InReach(s, k % 100 == 0 ? 80.0 : length(rng));
        out += found ? Bytes(found->data(), static_cast<int32_t>(found->size())) + "|" : "all|";
    }
    return out;
}

// Smooth normals as defined, in one plain walk: the normalised mean of the
// unit face normals (P - Q) x (Q - R) of the triangles using a vertex, each
// counted once per vertex, summed in triangle order; unused vertices keep
// theirs, normalised.
std::vector<Vector3> PlainNormals(const SceneObject& o, std::vector<Vector3> normals)
{
    const int32_t n = o.VertexCount();
    std::vector<Vector3> sums(static_cast<size_t>(n));
    std::vector<int> uses(static_cast<size_t>(n), 0);
    for (int32_t f = 0; f < o.TriangleCount(); ++f) {
        const int32_t* c = &o.indices[3 * f];
        if (c[0] < 0 || c[0] >= n || c[1] < 0 || c[1] >= n || c[2] < 0 || c[2] >= n)
            continue;
        const Vector3 p = o.vertices[c[0]], q = o.vertices[c[1]], r = o.vertices[c[2]];
        const double ax = double(p.x) - q.x, ay = double(p.y) - q.y, az = double(p.z) - q.z;
        const double bx = double(q.x) - r.x, by = double(q.y) - r.y, bz = double(q.z) - r.z;
        Vector3 face(float(ay * bz - az * by), float(az * bx - ax * bz), float(ax * by - ay * bx));
        face.Normalize();
        for (int k = 0; k < 3; ++k) {
            if ((k >= 1 && c[k] == c[0]) || (k == 2 && c[2] == c[1]))
                continue;
            sums[c[k]] = sums[c[k]] + face;
            ++uses[c[k]];
        }
    }
    for (int32_t v = 0; v < n; ++v) {
        if (uses[v] > 0)
            normals[v] = sums[v] / float(uses[v]);
        normals[v].Normalize();
    }
    return normals;
}

// The grid against every triangle's own early-out, for a few sweeps.
void ExpectGridFindsWhatEveryTriangleSays(const SceneObject& o)
{
    const Vector3 radii = CollisionPacket().radii;
    const int32_t n = o.VertexCount();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> position(-300.0f, 300.0f);
    for (int k = 0; k < 12; ++k) {
        const Vector3 s(position(rng), position(rng), 0.0f);
        const double sweepLength = 0.5 * k;
        const std::vector<int32_t>* found = o.collisionGrid->InReach(s, sweepLength);
        ASSERT_NE(found, nullptr);
        std::vector<int32_t> expected;
        for (int32_t t = 0; t < o.TriangleCount(); ++t) {
            const int32_t* c = &o.indices[3 * t];
            if (c[0] < 0 || c[0] >= n || c[1] < 0 || c[1] >= n || c[2] < 0 || c[2] >= n)
                continue;
            Vector3 middle;
            double spread;
            TriangleBounds(o.vertices[c[0]] / radii, o.vertices[c[1]] / radii, o.vertices[c[2]] / radii, middle,
                           spread);
            if (TriangleInReach(middle, spread, s, sweepLength))
                expected.push_back(t);
        }
        EXPECT_EQ(*found, expected) << "sweep " << k;
    }
}

struct Outcome {
    std::string loaded;   // as the file loads
    std::string damaged;  // after corners outside the vertices were put in
    std::vector<std::string> log;
};

Outcome LoadWith(int workers, const TempDir& dir)
{
    SetWorkerLimit(workers);
    Outcome outcome;
    {
        Logger logger(dir.File("log.txt").c_str());
        Scene scene;
        scene.SetLog(&logger);
        EXPECT_TRUE(scene.LoadScene(dir.File("hills.bin").c_str()));
        SceneObject& o = scene.objects[0];
        outcome.loaded = Fingerprint(o);

        // A file with such triangles is refused, but the mesh passes must
        // still leave them out, whichever range meets them.
        std::mt19937 rng(11);
        std::uniform_int_distribution<int32_t> pick(0, o.indexCount - 1);
        const int32_t outside[] = {-1, o.VertexCount(), std::numeric_limits<int32_t>::max(),
                                   std::numeric_limits<int32_t>::min()};
        for (int k = 0; k < 400; ++k)
            o.indices[pick(rng)] = outside[k % 4];
        o.DropCollisionGrid();
        const std::vector<Vector3> expected =
            PlainNormals(o, std::vector<Vector3>(o.normals, o.normals + o.VertexCount()));
        o.ComputeNormals();
        o.ComputeBoundRadius();
        o.BuildCollisionGrid(CollisionPacket().radii);
        outcome.damaged = Fingerprint(o);
        if (workers == 1) {
            EXPECT_TRUE(Bytes(expected.data(), o.VertexCount()) == Bytes(o.normals, o.VertexCount()));
            ExpectGridFindsWhatEveryTriangleSays(o);
        }
    }
    SetWorkerLimit(0);
    outcome.log = LogEntries(dir.File("log.txt"));
    std::remove(dir.File("log.txt").c_str());
    return outcome;
}

TEST(ParallelBuildEquivalence, EveryWayOfSplittingTheWorkGivesTheSameBits)
{
    TempDir dir;
    dir.Write("hills.bin", EncodeSceneFile(SceneOf({BigHills(3, 520)})));
    dir.Write("hills.atr", AttributeBlock("Hills", ""));
    BeginMessageCapture();
    const Outcome alone = LoadWith(1, dir);
    ASSERT_NE(alone.loaded.find("|"), std::string::npos) << "the mesh got no grid";
    for (const int workers : {2, 3, 8, 13}) {
        const Outcome shared = LoadWith(workers, dir);
        EXPECT_TRUE(shared.loaded == alone.loaded) << workers << " workers, as loaded";
        EXPECT_TRUE(shared.damaged == alone.damaged) << workers << " workers, with corners outside";
        EXPECT_EQ(shared.log, alone.log) << workers << " workers";
    }
    EXPECT_TRUE(CapturedMessages().empty());
    EndMessageCapture();
}

}  // namespace
