// Whole runs compared with what the physics gave before bodies were kept
// out of geometry: every frame's centres, velocities and contact flags, as
// bits, folded into one digest per run. A run whose digest moved names why.

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "PhysicsScene.h"

namespace {

class Digest {
public:
    void Add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    void AddFrame(const Scene& scene)
    {
        for (int32_t i = 0; i < scene.objectCount; ++i) {
            const SceneObject& o = scene.objects[i];
            if (o.vertices != nullptr && o.centreVertexIndex >= 0 && o.centreVertexIndex < o.VertexCount())
                Add(&o.vertices[o.centreVertexIndex], sizeof(Vector3));
            if (o.physicsBody != nullptr)
                Add(&o.physicsBody->velocity, sizeof(Vector3));
            if (o.collisionPacket != nullptr) {
                Add(&o.collisionPacket->inAir, sizeof(bool));
                Add(&o.collisionPacket->recursionDepth, sizeof(int32_t));
                Add(&o.collisionPacket->safePosition, sizeof(Vector3));
            }
        }
    }
    uint64_t value = 1469598103934665603ull;
};

// What the walking controller does: impulses only while on the ground.
void Walk(SceneObject& body, Vector3 direction)
{
    PhysicsBody& physics = *body.physicsBody;
    if (!body.collisionPacket->inAir) {
        physics.velocity = physics.velocity + direction * 0.05f;
        if (physics.velocity.Length() > 0.1)
            physics.velocity.SetLength(0.1f);
    }
}

// A body walks over a floor, along a wall and off the edge onto a lower floor.
uint64_t WalkOverFloorsRun()
{
    Scene scene;
    scene.AddObjects(4);
    MakeBody(scene.objects[0], Vector3(0.0f, 0.0f, 5.5f), true);
    MakeFloor(scene.objects[1], 0.0f, -50, 20, -50, 10);
    MakeFloor(scene.objects[2], -10.0f, 20, 200, -50, 10);
    MakeWallFacingMinusY(scene.objects[3], 10.0f, -50, 200, -30, 30);
    Digest digest;
    for (int frame = 0; frame < 1000; ++frame) {
        Walk(scene.objects[0], Vector3(0.6f, 0.8f, 0.0f));
        scene.PhysicsStep();
        digest.AddFrame(scene);
    }
    return digest.value;
}

// The example level: the player walks a fixed course of turns over both
// floors and the ramp while the lift goes up and down beside it.
uint64_t DemoLevelRun()
{
    const std::string folder = std::string(KORVEL_SOURCE_DIR) + "/examples/demo";
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(folder.c_str()) != 0)
        return 0;
    Scene scene;
    scene.AddPlayers(2);
    const bool loaded = scene.LoadScene("level.bin");
    if (chdir(previous) != 0 || !loaded)
        return 0;
    const int32_t player = scene.FindObject("Player");
    const int32_t driver = scene.FindObject("LiftDriver");
    if (player < 0 || driver < 0)
        return 0;
    Digest digest;
    for (int frame = 0; frame < 3000; ++frame) {
        const float angle = 0.002f * static_cast<float>(frame);
        Walk(scene.objects[player], Vector3(std::sin(angle), -std::cos(angle), 0.0f));
        if (frame % 1000 > 300 && frame % 1000 < 700)
            scene.objects[driver].selectedTrack = 0;
        scene.PhysicsStep();
        digest.AddFrame(scene);
    }
    return digest.value;
}

// A body dropped onto a floor from a height, with the default bounce.
uint64_t LandingRun()
{
    Scene scene;
    scene.AddObjects(2);
    MakeBody(scene.objects[0], Vector3(1.0f, 2.0f, 30.0f), true);
    MakeFloor(scene.objects[1], 0.0f, -20, 20, -20, 20);
    Digest digest;
    for (int frame = 0; frame < 400; ++frame) {
        scene.PhysicsStep();
        digest.AddFrame(scene);
    }
    return digest.value;
}

// Digests of ordinary runs, in which no body meets geometry at distance 0,
// starts inside it or is pushed by it, so nothing in them depends on how the
// physics keeps bodies out of geometry. Runs that do (the drops onto a small
// box, onto a floor at high speed and onto a floor facing down, the body put
// exactly on a floor, bounces off a contact normal, the lift and walls moving
// through a body) are checked by what they must do, in the edge tests. So are
// three runs that look ordinary but touch at distance 0: the random movers of
// the collision-grid comparison on its hills, the bench walk over the terrain
// from its 605th move, and the bench walk through the clutter, which meets
// its one-sided walls from behind.
TEST(PhysicsReferenceTest, OrdinaryRunsKeepEveryBit)
{
    struct Case {
        const char* name;
        uint64_t (*run)();
        uint64_t recorded;
    };
    const Case cases[] = {
        {"walk over floors and along a wall", WalkOverFloorsRun, 0x79ed76b27f2a47f4ull},
        {"the example level with its lift", DemoLevelRun, 0xf2cab84aaffbaf7eull},
        {"landing on a floor", LandingRun, 0xff6e2107889a4101ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.recorded, c.run()) << c.name;
}

}  // namespace
