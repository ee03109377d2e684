/*
 * Puts our engine, Bullet and Irrlicht behind one interface and drives each along the same
 * waypoints, timing single moves. A walker builds its own form of the mesh in its constructor,
 * keeps the current position itself and converts between our coordinates and the engine's on each
 * Move. The position reached goes back to BenchWalk, which aims the next motion from there, so
 * engines that slide differently may drift apart on the way. Each constructor must start at
 * kWalkStart, because the walk loop assumes that point for its first motion.
 */
#include "CollisionCases.h"

#include <chrono>
#include <cstring>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <irrlicht.h>

#include "BenchGrid.h"
#include "BulletSlide.h"
#include "scene/Scene.h"

namespace {

// Our engine: object 0 the static mesh, object 1 the player's collider.
class OursWalker : public CollisionWalker {
public:
    OursWalker(const BenchMesh& mesh, bool withIndex)
    {
        scene.AddObjects(2);
        SceneObject& level = scene.objects[0];
        CopyBenchMesh(mesh, level);
        level.centreVertexIndex = 0;
        level.ComputeBoundRadius();
        // The one difference between Ours and OursPlain; without the index the same
        // MoveWithCollision call is measured on the bare mesh.
        if (withIndex)
            BuildBenchIndex(level);
        SceneObject& player = scene.objects[1];
        // The player's only triangle has vertex 0 at each corner and so no area; the five vertices
        // always share one point.
        player.ResizeVertices(5);
        player.ResizeTriangles(1);
        for (int i = 0; i < 3; ++i)
            player.indices[i] = 0;
        player.centreVertexIndex = 0;
        player.AddCollisionPacket();
        Place(Vector3(kWalkStart[0], kWalkStart[1], kWalkStart[2]));
    }

    void Move(const float motion[3], float position[3]) override
    {
        // Vertex 0 is the record of where the player is; there is no separate position member.
        const Vector3 start = scene.objects[1].vertices[0];
        const Vector3 reached = scene.MoveWithCollision(1, start, Vector3(motion[0], motion[1], motion[2]));
        // Stores the point reached in the vertices, where the next Move reads its start.
        Place(reached);
        position[0] = reached.x;
        position[1] = reached.y;
        position[2] = reached.z;
    }

private:
    Scene scene;
    void Place(Vector3 p)
    {
        for (int i = 0; i < 5; ++i)
            scene.objects[1].vertices[i] = p;
    }
};

// Bullet as its users write collide-and-slide: a unit sphere swept through
// the mesh scaled into the ellipsoid's space.
class BulletWalker : public CollisionWalker {
public:
    explicit BulletWalker(const BenchMesh& mesh)
        : vertices(mesh.vertices),
          indices(mesh.indices),
          dispatcher(&configuration),
          world(&dispatcher, &broadphase, &configuration),
          sphere(1.0f)
    {
        // Bullet keeps pointers into these arrays and does not copy them, so they point at the
        // walker's own vectors, which must not be resized afterwards.
        array.reset(new btTriangleIndexVertexArray(mesh.TriangleCount(), indices.data(), 3 * sizeof(int32_t),
                                                   mesh.VertexCount(), vertices.data(), 3 * sizeof(float)));
        shape.reset(new btBvhTriangleMeshShape(array.get(), true));
        // One over the radii 2, 2 and 5: in this space the ellipsoid becomes the unit sphere that
        // is swept.
        scaled.reset(new btScaledBvhTriangleMeshShape(shape.get(), btVector3(0.5f, 0.5f, 0.2f)));
        object.setCollisionShape(scaled.get());
        world.addCollisionObject(&object);
        world.updateAabbs();
        // The start (0, 0, 6) becomes (0, 0, 1.2).
        position = btVector3(kWalkStart[0] / 2.0f, kWalkStart[1] / 2.0f, kWalkStart[2] / 5.0f);
    }

    void Move(const float motion[3], float out[3]) override
    {
        // The motion is scaled like the mesh, so a fall of 0.3 becomes 0.06; the results below are
        // multiplied back by the same radii.
        BulletSlide(world, sphere, position, btVector3(motion[0] / 2.0f, motion[1] / 2.0f, motion[2] / 5.0f));
        out[0] = position.x() * 2.0f;
        out[1] = position.y() * 2.0f;
        out[2] = position.z() * 5.0f;
    }

private:
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    // Members are constructed in the order declared here: the dispatcher needs the configuration,
    // and the world takes pointers to both and to the broadphase, so it has to follow them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btScaledBvhTriangleMeshShape> scaled;
    btCollisionObject object;
    btSphereShape sphere;
    btVector3 position;
};

// Irrlicht's ellipsoid slide through an octree triangle selector, y up: our
// (x, y, z) is its (x, z, y).
class IrrlichtWalker : public CollisionWalker {
public:
    explicit IrrlichtWalker(const BenchMesh& mesh)
    {
        irr::SIrrlichtCreationParameters parameters;
        // The null driver gives a scene manager without opening a window or drawing.
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(parameters);
        irr::scene::ISceneManager* manager = device->getSceneManager();
        irr::scene::SMesh* irrMesh = new irr::scene::SMesh();
        // 16-bit index buffers: unshared corners, 21845 triangles a buffer.
        // Swapping y and z mirrors the mesh, so the corners go in reverse
        // order to keep the faces facing as they do here (it skips back faces).
        const int32_t perBuffer = 21845;
        // 21845 triangles have 65535 corners, so the highest index, 65534, still fits in 16 bits.
        // A mesh of 50000 triangles makes buffers of 21845, 21845 and 6310.
        for (int32_t first = 0; first < mesh.TriangleCount(); first += perBuffer) {
            irr::scene::SMeshBuffer* buffer = new irr::scene::SMeshBuffer();
            const int32_t last = std::min(mesh.TriangleCount(), first + perBuffer);
            buffer->Vertices.reallocate(3 * (last - first));
            buffer->Indices.reallocate(3 * (last - first));
            for (int32_t t = first; t < last; ++t)
                for (int k = 0; k < 3; ++k) {
                    // For k = 0, 1, 2 this picks corners 0, 2, 1, which reverses the winding.
                    const float* v = &mesh.vertices[3 * mesh.indices[3 * t + (3 - k) % 3]];
                    buffer->Vertices.push_back(
                        irr::video::S3DVertex(v[0], v[2], v[1], 0, 1, 0, irr::video::SColor(255, 255, 255, 255), 0, 0));
                    buffer->Indices.push_back(static_cast<irr::u16>(buffer->Vertices.size() - 1));
                }
            // Vertices pushed straight into the array do not update the box. The mesh's box
            // further down is made from those of its buffers, so these come first.
            buffer->recalculateBoundingBox();
            irrMesh->addMeshBuffer(buffer);
            // The mesh holds its own reference since addMeshBuffer; this gives up the one from
            // new.
            buffer->drop();
        }
        irrMesh->recalculateBoundingBox();
        node = manager->addMeshSceneNode(irrMesh);
        // Drawing a scene would normally update the node's transformation. Nothing is drawn here,
        // so it is done by hand before the selector uses the node.
        node->updateAbsolutePosition();
        selector = manager->createOctreeTriangleSelector(irrMesh, node, 32);
        irrMesh->drop();
        collision = manager->getSceneCollisionManager();
        position = irr::core::vector3df(kWalkStart[0], kWalkStart[2], kWalkStart[1]);
    }
    ~IrrlichtWalker() override
    {
        // The selector came from a create call and is ours to drop; the node and the collision
        // manager belong to the scene and go with the device.
        selector->drop();
        device->drop();
    }

    void Move(const float motion[3], float out[3]) override
    {
        irr::core::triangle3df triangle;
        irr::core::vector3df hit;
        bool falling = false;
        irr::scene::ISceneNode* hitNode = nullptr;
        // The radii are 2, 5, 2 because y is up here. No gravity is passed, as the fall is already
        // part of the motion.
        position = collision->getCollisionResultPosition(selector, position, irr::core::vector3df(2.0f, 5.0f, 2.0f),
                                                         irr::core::vector3df(motion[0], motion[2], motion[1]),
                                                         triangle, hit, falling, hitNode);
        out[0] = position.X;
        out[1] = position.Z;
        out[2] = position.Y;
    }

private:
    irr::IrrlichtDevice* device;
    irr::scene::IMeshSceneNode* node;
    irr::scene::ITriangleSelector* selector;
    irr::scene::ISceneCollisionManager* collision;
    irr::core::vector3df position;
};

}  // namespace

const char* CollisionEngineName(CollisionEngine engine)
{
    switch (engine) {
    case CollisionEngine::Ours: return "ours";
    case CollisionEngine::OursPlain: return "ours-plain";
    case CollisionEngine::Bullet: return "bullet";
    case CollisionEngine::Irrlicht: return "irrlicht";
    }
    return "?";
}

// Callers use the result without a test, so every engine added to the enum needs a case here.
std::unique_ptr<CollisionWalker> MakeWalker(CollisionEngine engine, const BenchMesh& mesh)
{
    switch (engine) {
    case CollisionEngine::Ours: return std::unique_ptr<CollisionWalker>(new OursWalker(mesh, true));
    case CollisionEngine::OursPlain: return std::unique_ptr<CollisionWalker>(new OursWalker(mesh, false));
    case CollisionEngine::Bullet: return std::unique_ptr<CollisionWalker>(new BulletWalker(mesh));
    case CollisionEngine::Irrlicht: return std::unique_ptr<CollisionWalker>(new IrrlichtWalker(mesh));
    }
    return nullptr;
}

// The unmangled name and the ban on inlining keep the walk a function of its own that a profiler
// can find by name.
extern "C" __attribute__((noinline)) int korvel_bench_walk(CollisionWalker* walker, int maxMoves, double budgetSeconds,
                                                           std::vector<double>* perMoveNs)
{
    using Clock = std::chrono::steady_clock;
    // A new generator for each call, so every engine gets the same sequence of waypoints.
    BenchWalk walk;
    float position[3] = {kWalkStart[0], kWalkStart[1], kWalkStart[2]};
    const Clock::time_point begin = Clock::now();
    int moves = 0;
    for (; moves < maxMoves; ++moves) {
        float motion[3];
        walk.NextMotion(position[0], position[1], motion);
        if (perMoveNs) {
            // The clock starts after NextMotion, so choosing the motion is not charged to the
            // engine.
            const Clock::time_point t0 = Clock::now();
            walker->Move(motion, position);
            const Clock::time_point t1 = Clock::now();
            perMoveNs->push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            // Tested after a move, so the first is always completed and a slow one can overrun the
            // budget.
            if (std::chrono::duration<double>(t1 - begin).count() > budgetSeconds) {
                // The break skips the loop's own increment. If the fifth move uses up the budget,
                // moves is still 4 and becomes 5, matching the five times stored.
                ++moves;
                break;
            }
        } else {
            walker->Move(motion, position);
        }
    }
    return moves;
}

int RunWalk(CollisionWalker& walker, int maxMoves, double budgetSeconds, std::vector<double>* perMoveNs)
{
    return korvel_bench_walk(&walker, maxMoves, budgetSeconds, perMoveNs);
}
