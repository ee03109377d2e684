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
#include "math/Trigonometry.h"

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

// The course's directions are those its reference was recorded with: the
// float sine and cosine of Linux's C library. Windows's C library gives the
// double ones rounded to float, and at these frames Linux's differ from
// those in the last bit; the course takes the rounded double ones and, at
// these frames, the recorded bits, so both systems walk the same course.
struct RecordedDirection {
    int frame;
    uint32_t sine, cosine;
};
const RecordedDirection kRecordedDirections[] = {
    {173, 0x3eada372u, 0x3f70d420u},  {240, 0x3eec6e52u, 0x3f631219u},  {244, 0x3ef00e75u, 0x3f621e23u},
    {265, 0x3f016aa2u, 0x3f5ce0ecu},  {295, 0x3f0e6dadu, 0x3f54b887u},  {340, 0x3f20f895u, 0x3f470f01u},
    {389, 0x3f33acd9u, 0x3f365a84u},  {398, 0x3f36eda3u, 0x3f33170du},  {425, 0x3f4053eau, 0x3f28f4a8u},
    {607, 0x3f6fe095u, 0x3eb2d40cu},  {615, 0x3f7146f2u, 0x3eab2135u},  {643, 0x3f75b023u, 0x3e8fda40u},
    {688, 0x3f7b2887u, 0x3e463658u},  {735, 0x3f7eb35du, 0x3dce14dau},  {741, 0x3f7efdcdu, 0x3db59da3u},
    {846, 0x3f7e1f37u, 0xbdf79e2eu},  {897, 0x3f79a645u, 0xbe62aae2u},  {901, 0x3f79302cu, 0xbe6aa623u},
    {917, 0x3f772f08u, 0xbe8535b4u},  {932, 0x3f75131cu, 0xbe93fa87u},  {1026, 0x3f62eda1u, 0xbeecfa38u},
    {1030, 0x3f61f91au, 0xbef099c8u}, {1032, 0x3f617d74u, 0xbef26813u}, {1122, 0x3f4825e3u, 0xbf1f9d4fu},
    {1126, 0x3f46dd5du, 0xbf2135e5u}, {1223, 0x3f240e1fu, 0xbf44864au}, {1306, 0x3f015395u, 0xbf5cee6cu},
    {1314, 0x3efb8cecu, 0xbf5ef8e0u}, {1336, 0x3ee7b115u, 0xbf6449e9u}, {1384, 0x3ebadc5eu, 0xbf6e5779u},
    {1389, 0x3eb615b0u, 0xbf6f4399u}, {1450, 0x3e74fdc1u, 0xbf7890b7u}, {1452, 0x3e710325u, 0xbf78ceecu},
    {1628, 0xbde9cba8u, 0xbf7e5391u}, {1669, 0xbe47d4a3u, 0xbf7b1401u}, {1677, 0xbe57df96u, 0xbf7a3f29u},
    {1691, 0xbe73d017u, 0xbf78a340u}, {1699, 0xbe81d8cfu, 0xbf77a173u}, {1711, 0xbe8db1d2u, 0xbf760058u},
    {1721, 0xbe978173u, 0xbf748909u}, {1733, 0xbea332d5u, 0xbf72a5a1u}, {1734, 0xbea42b3bu, 0xbf727bb9u},
    {1749, 0xbeb2a44du, 0xbf6fe97au}, {1804, 0xbee63c86u, 0xbf64a811u}, {1857, 0xbf0aaa0fu, 0xbf573185u},
    {1928, 0xbf27b938u, 0xbf41673du}, {1967, 0xbf3648a2u, 0xbf33befdu}, {1985, 0xbf3ca294u, 0xbf2d119du},
    {2079, 0xbf59a82au, 0xbf06c3b7u}, {2092, 0xbf5d163au, 0xbf010f7eu}, {2093, 0xbf5d5834u, 0xbf009e36u},
    {2098, 0xbf5e9e9eu, 0xbefccbe5u}, {2163, 0xbf6d206cu, 0xbec0f1f2u}, {2199, 0xbf7373cau, 0xbe9e5415u},
    {2215, 0xbf75dc4au, 0xbe8eab48u}, {2237, 0xbf78c29fu, 0xbe71ce07u}, {2240, 0xbf791e53u, 0xbe6bd488u},
    {2260, 0xbf7b46e1u, 0xbe43cb14u}, {2508, 0xbf744a95u, 0x3e99125fu}, {2512, 0xbf73abd7u, 0x3e9cf9b6u},
    {2599, 0xbf62675du, 0x3eeef9c0u}, {2624, 0xbf5c2622u, 0x3f02a764u}, {2724, 0xbf3dcdbdu, 0x3f2bc952u},
    {2774, 0xbf2bb498u, 0x3f3de07eu}, {2874, 0xbf028f61u, 0x3f5c3461u}, {2879, 0xbf0059fbu, 0x3f5d7fcbu},
    {2884, 0xbefc42a6u, 0x3f5ec587u}, {2885, 0xbefb5e5du, 0x3f5f0600u}, {2892, 0xbef5197cu, 0x3f60c2d7u},
    {2901, 0xbeecf813u, 0x3f62ee30u}, {2975, 0xbea773b2u, 0x3f71ebe1u}};

Vector3 CourseDirection(int frame)
{
    const float angle = 0.002f * static_cast<float>(frame);
    double sineOfAngle, cosineOfAngle;
    Trigonometry::SineCosine(static_cast<double>(angle), sineOfAngle, cosineOfAngle);
    float sine = static_cast<float>(sineOfAngle);
    float cosine = static_cast<float>(cosineOfAngle);
    for (const RecordedDirection& recorded : kRecordedDirections) {
        if (recorded.frame == frame) {
            std::memcpy(&sine, &recorded.sine, sizeof sine);
            std::memcpy(&cosine, &recorded.cosine, sizeof cosine);
        }
    }
    return Vector3(sine, -cosine, 0.0f);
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
        Walk(scene.objects[player], CourseDirection(frame));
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
