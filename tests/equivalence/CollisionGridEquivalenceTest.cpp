// The collision grid must not change a single bit of what the plain sweep
// computes: the same scenes are run with and without grids and every
// position, velocity, flag and log line is compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "physics/CollisionGrid.h"
#include "physics/PhysicsScene.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "physics/SweepTriangle.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

const Vector3 kRadii = CollisionPacket().radii;

// Coordinates on a coarse lattice, so that equal distances (ties between
// triangles) and exactly shared edges are common.
float Lattice(std::mt19937& rng, float lo, float hi)
{
    std::uniform_int_distribution<int> d(static_cast<int>(lo * 4), static_cast<int>(hi * 4));
    return d(rng) / 4.0f;
}

// Hills on a lattice with duplicated, degenerate and broken triangles.
void MakeHills(SceneObject& o, std::mt19937& rng)
{
    std::uniform_int_distribution<int> size(8, 24);
    const int n = size(rng);
    const float step = Lattice(rng, 1.0f, 4.0f);
    const float x0 = Lattice(rng, -40.0f, -10.0f);
    const float y0 = Lattice(rng, -40.0f, -10.0f);
    std::vector<Vector3> v;
    std::vector<int32_t> idx;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float z = std::round(6.0f * std::sin(i * 0.7f) * std::cos(j * 0.4f) * 4.0f) / 4.0f;
            v.push_back(Vector3(x0 + i * step, y0 + j * step, z));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            idx.insert(idx.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    std::uniform_int_distribution<int> pick(0, static_cast<int>(idx.size() / 3) - 1);
    for (int k = 0; k < 6; ++k) {  // exact duplicates tie with their originals
        const int t = pick(rng);
        idx.insert(idx.end(), {idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]});
    }
    idx.insert(idx.end(), {0, 0, 5});                                   // corners one and two equal: skipped
    idx.insert(idx.end(), {3, 7, 7});                                   // zero normal, may still meet an edge
    idx.insert(idx.end(), {1, static_cast<int32_t>(v.size()) + 3, 2});  // a corner outside the vertices
    v.push_back(Vector3(x0, y0, 0.0f));                                 // centre
    SetMesh(o, v, idx, static_cast<int32_t>(v.size()) - 1);
}

// Walls, boxes and a few huge slabs crossing the whole area.
void MakeSoup(SceneObject& o, std::mt19937& rng)
{
    std::vector<Vector3> v;
    std::vector<int32_t> idx;
    std::uniform_int_distribution<int> count(40, 120);
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
        const float x = Lattice(rng, -40.0f, 40.0f);
        const float y = Lattice(rng, -40.0f, 40.0f);
        const float z = Lattice(rng, -4.0f, 4.0f);
        const float w = Lattice(rng, 0.5f, 8.0f);
        const float h = Lattice(rng, 0.5f, 12.0f);
        const int base = static_cast<int>(v.size());
        const bool alongX = (k & 1) != 0;
        v.push_back(Vector3(x, y, z));
        v.push_back(alongX ? Vector3(x + w, y, z) : Vector3(x, y + w, z));
        v.push_back(alongX ? Vector3(x + w, y, z + h) : Vector3(x, y + w, z + h));
        v.push_back(Vector3(x, y, z + h));
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    for (int k = 0; k < 2; ++k) {
        const int base = static_cast<int>(v.size());
        const float z = Lattice(rng, -6.0f, -2.0f);
        v.push_back(Vector3(-300.0f, -300.0f, z));
        v.push_back(Vector3(300.0f, -300.0f, z));
        v.push_back(Vector3(0.0f, 300.0f, z + 1.0f));
        idx.insert(idx.end(), {base, base + 1, base + 2});
    }
    v.push_back(Vector3(0.0f, 0.0f, 0.0f));
    SetMesh(o, v, idx, static_cast<int32_t>(v.size()) - 1);
}

void MakeMover(SceneObject& o, Vector3 centre, bool physics)
{
    MakeBody(o, centre, physics);
    if (physics) {
        o.physicsBody->gravity = 1.0f;
        o.physicsBody->bounce = 0.5f;
        o.physicsBody->friction = 0.2f;
    }
}

// Objects: 0 hills, 1 soup, 2 a hills mesh that falls (its grid is dropped
// on the first bake), then the movers.
void BuildScene(Scene& scene, uint32_t seed, bool grids)
{
    std::mt19937 rng(seed);
    const int movers = 4;
    scene.AddObjects(3 + movers);
    MakeHills(scene.objects[0], rng);
    MakeSoup(scene.objects[1], rng);
    MakeHills(scene.objects[2], rng);
    scene.objects[2].AddPhysicsBody();
    scene.objects[2].physicsBody->gravity = 0.05f;
    for (int k = 0; k < movers; ++k)
        MakeMover(scene.objects[3 + k], Vector3(Lattice(rng, -30, 30), Lattice(rng, -30, 30), Lattice(rng, 2, 12)),
                  k % 2 == 0);
    if (grids)
        for (int i = 0; i < 3; ++i)
            scene.objects[i].BuildCollisionGrid(kRadii);
}

// The grid gives, in ascending order, exactly the triangles that pass the
// sweep's early-out, right up to its boundary.
// The triangles the plain sweep's early-out lets through, ascending.
std::vector<int32_t> PlainInReach(const SceneObject& o, Vector3 s, double sweepLength)
{
    std::vector<int32_t> expected;
    for (int32_t t = 0; t < o.TriangleCount(); ++t) {
        const int32_t* c = &o.indices[3 * t];
        if (c[0] >= o.VertexCount() || c[1] >= o.VertexCount() || c[2] >= o.VertexCount())
            continue;
        Vector3 middle;
        double spread;
        TriangleBounds(o.vertices[c[0]] / kRadii, o.vertices[c[1]] / kRadii, o.vertices[c[2]] / kRadii, middle, spread);
        if (TriangleInReach(middle, spread, s, sweepLength))
            expected.push_back(t);
    }
    return expected;
}

TEST(CollisionGridEquivalence, GridGivesExactlyTheTrianglesInReach)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Scene scene;
        BuildScene(scene, seed, true);
        std::mt19937 rng(seed * 31u);
        std::uniform_real_distribution<float> pos(-30.0f, 30.0f);
        std::uniform_real_distribution<double> length(0.0, 3.0);
        for (int obstacle = 0; obstacle < 2; ++obstacle) {
            const SceneObject& o = scene.objects[obstacle];
            const CollisionGrid& grid = *o.collisionGrid;
            for (int k = 0; k < 400; ++k) {
                const Vector3 s(pos(rng), pos(rng), pos(rng) / 10.0f);
                const double sweepLength = length(rng);
                const std::vector<int32_t>* found = grid.InReach(s, sweepLength);
                ASSERT_NE(found, nullptr);
                ASSERT_EQ(*found, PlainInReach(o, s, sweepLength)) << "seed " << seed << " sweep " << k;
            }
        }
    }
}

// Sweeps whose length puts a triangle's bounding sphere within a few steps of
// a double of the sweep's reach, on either side and exactly at it, where the
// grid's own test of the distance must still decide as the plain one does.
TEST(CollisionGridEquivalence, TrianglesRightAtTheReachAreDecidedAsThePlainTestDecides)
{
    int decidedEachWay[2] = {0, 0};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Scene scene;
        BuildScene(scene, seed, true);
        std::mt19937 rng(seed * 57u);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> away(0.0f, 4.0f);
        const SceneObject& o = scene.objects[0];
        const CollisionGrid& grid = *o.collisionGrid;
        for (int32_t t = 0; t < o.TriangleCount(); t += 7) {
            const int32_t* c = &o.indices[3 * t];
            if (c[0] >= o.VertexCount() || c[1] >= o.VertexCount() || c[2] >= o.VertexCount())
                continue;
            Vector3 middle;
            double spread;
            TriangleBounds(o.vertices[c[0]] / kRadii, o.vertices[c[1]] / kRadii, o.vertices[c[2]] / kRadii, middle,
                           spread);
            Vector3 direction(unit(rng), unit(rng), unit(rng));
            direction.Normalize();
            const Vector3 s = middle + direction * static_cast<float>(spread + 1.0 + away(rng));
            const double distance = (middle - s).Length();
            const double exact = distance - spread - 1.0;
            for (int steps = -6; steps <= 6; ++steps) {
                double sweepLength = exact;
                for (int k = 0; k < std::abs(steps); ++k)
                    sweepLength = std::nextafter(sweepLength, steps < 0 ? 0.0 : 10.0);
                if (!(sweepLength >= 0.0))
                    continue;
                const std::vector<int32_t>* found = grid.InReach(s, sweepLength);
                ASSERT_NE(found, nullptr);
                const std::vector<int32_t> expected = PlainInReach(o, s, sweepLength);
                ASSERT_EQ(*found, expected) << "seed " << seed << " triangle " << t << " steps " << steps;
                decidedEachWay[std::binary_search(expected.begin(), expected.end(), t) ? 1 : 0] += 1;
            }
        }
    }
    // Both outcomes occur at the border, so the test reaches it.
    EXPECT_GT(decidedEachWay[0], 0);
    EXPECT_GT(decidedEachWay[1], 0);
}

// Single sweeps from everywhere, including sunk into surfaces, tiny, long and
// not finite motions, against every static mesh: the packets must agree.
TEST(CollisionGridEquivalence, SingleSweepsRecordTheSameContacts)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Scene plain;
        Scene fast;
        BuildScene(plain, seed, false);
        BuildScene(fast, seed, true);
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(fast.objects[i].collisionGrid, nullptr);
        std::mt19937 rng(seed * 7919u);
        std::uniform_real_distribution<float> pos(-25.0f, 25.0f);
        std::uniform_real_distribution<float> height(-2.0f, 3.0f);
        std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
        std::uniform_int_distribution<int> lengthKind(0, 9);
        SceneObject& moverA = plain.objects[3];
        SceneObject& moverB = fast.objects[3];
        int contacts = 0;
        for (int k = 0; k < 3000; ++k) {
            const Vector3 s(pos(rng), pos(rng), height(rng));
            Vector3 v(dir(rng), dir(rng), dir(rng));
            const int kind = lengthKind(rng);
            const float lengths[] = {0.0f, 0.005f, 0.1f, 0.3f, 0.6f, 1.0f, 2.0f, 5.0f, 200.0f, INFINITY};
            if (kind == 0)
                v = Vector3(0.0f, 0.0f, 0.0f);
            else
                v.SetLength(lengths[kind]);
            if (k % 97 == 0)
                v = Vector3(NAN, 0.0f, -0.5f);
            for (int obstacle = 0; obstacle < 3; ++obstacle) {
                for (SceneObject* mover : {&moverA, &moverB}) {
                    CollisionPacket& p = *mover->collisionPacket;
                    p.velocity = v;
                    p.sourcePoint = s;
                    p.foundCollision = false;
                    p.inAir = true;
                    p.edgeHit = (k & 1) != 0;
                    p.nearestDistance = -1.0f;
                    mover->vertices[0] = s * kRadii;
                }
                moverA.SweepAgainstObject(plain.objects[obstacle]);
                moverB.SweepAgainstObject(fast.objects[obstacle]);
                SCOPED_TRACE("seed " + std::to_string(seed) + ", sweep " + std::to_string(k) + ", obstacle " +
                             std::to_string(obstacle));
                ExpectSamePacket(*moverA.collisionPacket, *moverB.collisionPacket);
                contacts += moverA.collisionPacket->foundCollision ? 1 : 0;
            }
            if (HasFailure())
                return;
        }
        EXPECT_GT(contacts, 1000);  // the sweeps do meet the meshes
    }
}

// Whole frames: movers pushed around by random motion fall, slide, bounce,
// meet each other and hit the recursion limit; one mesh falls, so its grid is
// dropped. Every object and the log must come out the same.
TEST(CollisionGridEquivalence, PhysicsFramesComeOutTheSame)
{
    const LocalTimeOfDay fixed = {2026, 12, 5, 18, 12, 0, 0, 0};
    SetFixedLocalTime(&fixed);
    TempDir dir;
    for (uint32_t seed = 100; seed < 106; ++seed) {
        std::string plainLog;
        std::string fastLog;
        {
            Logger plainLogger(dir.File("plain.txt").c_str());
            Logger fastLogger(dir.File("fast.txt").c_str());
            Scene plain;
            Scene fast;
            BuildScene(plain, seed, false);
            BuildScene(fast, seed, true);
            plain.SetLog(&plainLogger);
            fast.SetLog(&fastLogger);
            std::mt19937 rng(seed);
            std::uniform_real_distribution<float> push(-1.5f, 1.5f);
            std::uniform_real_distribution<float> turn(-0.3f, 0.3f);
            for (int frame = 0; frame < 300; ++frame) {
                for (int m = 3; m < plain.objectCount; ++m) {
                    const float x = push(rng);
                    const float y = push(rng);
                    const float z = frame % 50 < 3 ? 1.0f : -0.2f;
                    const float angle = frame % 7 == 0 ? turn(rng) : 0.0f;
                    for (Scene* s : {&plain, &fast}) {
                        if (angle != 0.0f)
                            s->objects[m].transform.Rotate(angle, 0.0f, 0.0f, 1.0f);
                        s->objects[m].transform.Translate(x, y, z);
                    }
                }
                plain.PhysicsStep();
                fast.PhysicsStep();
                ExpectSameObjects(plain, fast, frame);
                if (HasFailure())
                    break;
            }
            EXPECT_NE(fast.objects[0].collisionGrid, nullptr);
            EXPECT_NE(fast.objects[1].collisionGrid, nullptr);
            EXPECT_EQ(fast.objects[2].collisionGrid, nullptr);  // it moved
        }
        plainLog = dir.Read("plain.txt");
        fastLog = dir.Read("fast.txt");
        EXPECT_EQ(plainLog, fastLog);
        if (HasFailure())
            break;
    }
    SetFixedLocalTime(nullptr);
}

// Grids travel with their objects when the scene's array grows, and serve the
// copy, not the released original.
TEST(CollisionGridEquivalence, GridFollowsTheObjectWhenTheSceneGrows)
{
    Scene scene;
    BuildScene(scene, 7, true);
    const CollisionGrid* before = scene.objects[0].collisionGrid;
    scene.AddObjects(1);
    ASSERT_NE(scene.objects[0].collisionGrid, nullptr);
    EXPECT_NE(scene.objects[0].collisionGrid, before);
    EXPECT_TRUE(scene.objects[0].collisionGrid->Serves(scene.objects[0], kRadii));
    EXPECT_FALSE(scene.objects[0].collisionGrid->Serves(scene.objects[0], Vector3(1.0f, 1.0f, 1.0f)));
    scene.objects[0].ResizeVertices(scene.objects[0].VertexCount());
    EXPECT_EQ(scene.objects[0].collisionGrid, nullptr);
}

// The loader builds grids for the obstacles only: movers and the objects
// others pass through are never swept against as meshes.
TEST(CollisionGridEquivalence, LoadedObstaclesGetGridsAndNothingElseDoes)
{
    FixtureObject hills;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i)
            hills.vertices.push_back({float(i), float(j), float((i * j) % 3)});
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const int32_t a = j * 11 + i;
            hills.triangles.push_back({a, a + 1, a + 12});
            hills.triangles.push_back({a, a + 12, a + 11});
        }
    FixtureObject ghost = hills, mover = hills;
    hills.name = "Hills";
    ghost.name = "Ghost";
    mover.name = "Mover";
    TempDir dir;
    dir.Write("s.bin", EncodeSceneFile(SceneOf({hills, ghost, mover})));
    dir.Write("s.atr", AttributeBlock("Ghost", "*NOCOLLIDER") + AttributeBlock("Mover", "*COLLIDER"));
    BeginMessageCapture();
    Scene scene;
    ASSERT_TRUE(scene.LoadScene(dir.File("s.bin").c_str()));
    EndMessageCapture();
    ASSERT_EQ(scene.objectCount, 3);
    EXPECT_NE(scene.objects[0].collisionGrid, nullptr);
    EXPECT_EQ(scene.objects[1].collisionGrid, nullptr);
    EXPECT_EQ(scene.objects[2].collisionGrid, nullptr);
}

}  // namespace
