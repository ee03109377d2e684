// The physics step of a scene with 100 colliders moving at once on the 200k
// terrain, beside the same scene swept plainly and beside the reference
// engine sliding 100 spheres through the same mesh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "BenchCases.h"
#include "BenchScenes.h"
#include "BenchTable.h"
#include "BulletSlide.h"
#include "scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;
// Start lays the colliders out ten to a row: collider 37 begins at (-45 + 70, -45 + 30, 12) = (25,
// -15, 12).
const int kColliders = 100;
// Two full rounds of Motion, which repeats every 100 frames.
const int kFrames = 200;

std::map<std::string, double>& PhysicsFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

// Built at first use and shared by all the cases here, so both engines collide with the same
// triangles.
const BenchMesh& PhysicsMesh()
{
    static BenchMesh mesh = MakeBenchMesh(SceneKind::Terrain, SceneSize::Medium);
    return mesh;
}

// Collider k starts on a 10 x 10 lattice and heads for its own corner.
Vector3 Start(int k) { return Vector3(-45.0f + 10.0f * (k % 10), -45.0f + 10.0f * (k / 10), 12.0f); }
// Bits 0 and 1 of k choose the signs of x and y, and the direction turns round every 50 frames.
// Collider 1 is asked to move (0.2, -0.2) a frame for frames 0 to 49, 10 units along each axis,
// and then the same way back.
Vector3 Motion(int k, int frame)
{
    const float sx = (k & 1) ? 0.2f : -0.2f;
    const float sy = (k & 2) ? 0.2f : -0.2f;
    return Vector3((frame / 50) % 2 ? -sx : sx, (frame / 50) % 2 ? -sy : sy, 0.0f);
}

void StepOurs(benchmark::State& state, bool grid)
{
    const BenchMesh& mesh = PhysicsMesh();
    Scene scene;
    scene.AddObjects(1 + kColliders);
    // Object 0 is the level, so collider k is object 1 + k in the rest of the case.
    SceneObject& level = scene.objects[0];
    CopyBenchMesh(mesh, level);
    // The radius and the grid both come from the level's geometry, so the mesh has to be copied in
    // first.
    level.ComputeBoundRadius();
    // The grid is built for the radii of a default-made packet; the colliders below get their
    // packets without any radii being set either.
    if (grid)
        level.BuildCollisionGrid(CollisionPacket().radii);
    for (int k = 0; k < kColliders; ++k) {
        SceneObject& o = scene.objects[1 + k];
        // All five vertices lie on the start point and the single triangle uses vertex 0 three
        // times, so the object has no extent of its own.
        o.ResizeVertices(5);
        o.ResizeTriangles(1);
        std::fill(o.indices, o.indices + 3, 0);
        for (int i = 0; i < 5; ++i)
            o.vertices[i] = Start(k);
        o.AddCollisionPacket();
        o.AddPhysicsBody();
    }
    std::vector<double> ms;
    // The plain sweep runs just 3 frames, all in the first leg of Motion, so its median covers the
    // start of the walk alone.
    const int frames = grid ? kFrames : 3;
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame) {
            // The moves are applied before the clock starts; PhysicsStep alone is timed.
            for (int k = 0; k < kColliders; ++k) {
                const Vector3 m = Motion(k, frame);
                scene.objects[1 + k].transform.Translate(m.x, m.y, m.z);
            }
            const Clock::time_point t0 = Clock::now();
            scene.PhysicsStep();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    PhysicsFigures()[grid ? "ours" : "plain"] = Median(ms);
    state.counters["median_ms"] = Median(ms);
}

// Bullet: the same collide-and-slide as the collision case, 100 spheres a
// frame, with the same gravity added to each sphere's velocity.
void StepBullet(benchmark::State& state)
{
    const BenchMesh& mesh = PhysicsMesh();
    std::vector<float> vertices = mesh.vertices;
    std::vector<int32_t> indices = mesh.indices;
    // Bullet's array keeps pointers to the data instead of copying it, and takes them as
    // non-const. Hence the local copies, which must outlive the shapes.
    btTriangleIndexVertexArray array(mesh.TriangleCount(), indices.data(), 3 * sizeof(int32_t), mesh.VertexCount(),
                                     vertices.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape shape(&array, true);
    // Dividing space by the radii 2, 2, 5 turns the ellipsoid into a unit sphere. Positions and
    // motions are divided the same way: a start height of 12 becomes 2.4.
    btScaledBvhTriangleMeshShape scaled(&shape, btVector3(0.5f, 0.5f, 0.2f));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    // The shape is set before the object is added, because adding it computes its bounding box
    // from the shape.
    object.setCollisionShape(&scaled);
    world.addCollisionObject(&object);
    world.updateAabbs();
    btSphereShape sphere(1.0f);
    std::vector<btVector3> positions;
    std::vector<float> fall(kColliders, 0.0f);
    for (int k = 0; k < kColliders; ++k) {
        const Vector3 s = Start(k);
        positions.push_back(btVector3(s.x / 2.0f, s.y / 2.0f, s.z / 5.0f));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            const Clock::time_point t0 = Clock::now();
            for (int k = 0; k < kColliders; ++k) {
                // Gravity builds up in world units while a sphere touches nothing: after three
                // such frames the speeds were 0.1, 0.2 and 0.3, a drop of 0.6. A touch resets it
                // to zero.
                fall[k] -= 0.1f;
                const Vector3 m = Motion(k, frame);
                const bool touched =
                    BulletSlide(world, sphere, positions[k], btVector3(m.x / 2.0f, m.y / 2.0f, fall[k] / 5.0f));
                if (touched)
                    fall[k] = 0.0f;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    PhysicsFigures()["bullet"] = Median(ms);
    state.counters["median_ms"] = Median(ms);
}

}  // namespace

// One iteration each, since the frame loop inside a case supplies the samples. A second iteration
// would carry on from where the first left the colliders.
void RegisterPhysicsCases()
{
    benchmark::RegisterBenchmark("physics/step-100-colliders/terrain200k/ours", StepOurs, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("physics/step-100-colliders/terrain200k/ours-plain", StepOurs, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("physics/step-100-colliders/terrain200k/bullet", StepBullet)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void AddPhysicsRows()
{
    std::map<std::string, double>& f = PhysicsFigures();
    if (f.count("ours") && f.count("bullet"))
        AddBenchRow("physics step ms, 100 colliders", "terrain 200k", f["ours"], "bullet (100 slides)", f["bullet"]);
    // Here the plain sweep is the measured side and the grid run the reference, the other way
    // round from the row above.
    if (f.count("ours") && f.count("plain"))
        AddBenchRow("physics step ms, 100 colliders, plain sweep (3 frames)", "terrain 200k", f["plain"], "ours",
                    f["ours"]);
}
