// The sweep index must not change a single bit of what visiting every
// obstacle computes: the same scenes of many objects and many colliders are
// run with and without it and every position, velocity, flag and log line is
// compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "physics/PhysicsScene.h"
#include "physics/SweepIndex.h"
#include "platform/Clock.h"
#include "scene/Scene.h"
#include "support/TempDir.h"

namespace {

float Lattice(std::mt19937& rng, float lo, float hi)
{
    std::uniform_int_distribution<int> d(static_cast<int>(lo * 4), static_cast<int>(hi * 4));
    return d(rng) / 4.0f;
}

// A closed box; its centre is its ninth vertex, or a vertex index outside the
// mesh, so the box is placed about the origin.
void MakeBox(SceneObject& o, Vector3 lo, Vector3 size, bool centreOutside)
{
    MakeBox(o, lo, lo + size);
    if (centreOutside) {
        o.centreVertexIndex = 999;
        o.boundingRadius = 3.0f;
    }
}

void GiveTrack(SceneObject& o, Vector3 step, float angle, int32_t steps)
{
    o.ResizeTracks(1);
    o.tracks[0].ResizeSteps(2 * steps);
    for (int32_t k = 0; k < 2 * steps; ++k) {
        o.tracks[0].translations[k] = k < steps ? step : -step;
        o.tracks[0].axes[k] = Vector3(0.0f, 0.0f, 1.0f);
        o.tracks[0].angles[k] = k < steps ? angle : -angle;
    }
}

struct Layout {
    int32_t firstPlatform;
    int32_t platforms;
    int32_t firstCollider;
    int32_t colliders;
    int32_t firstController;  // colliders from here on have no body and are pushed
};

// Object 0 a floor wider than any cell, then boxes (some passed through, some
// centred outside their mesh, one vast), platforms on tracks (the first
// drives a group of two boxes), then colliders: bodies, a few others pass
// through, a few of other radii, and controllers.
Layout BuildScene(Scene& scene, uint32_t seed, int32_t boxes, int32_t colliders)
{
    std::mt19937 rng(seed);
    Layout layout;
    layout.platforms = 6;
    layout.colliders = colliders;
    layout.firstPlatform = 1 + boxes;
    layout.firstCollider = layout.firstPlatform + layout.platforms;
    layout.firstController = layout.firstCollider + colliders - colliders / 5;
    scene.AddObjects(layout.firstCollider + colliders);
    MakeFloor(scene.objects[0], 0.0f, -150.0f, 150.0f, -150.0f, 150.0f);
    for (int32_t b = 1; b <= boxes; ++b) {
        SceneObject& o = scene.objects[b];
        const Vector3 lo(Lattice(rng, -60, 60), Lattice(rng, -60, 60), Lattice(rng, -1, 3));
        const Vector3 size(Lattice(rng, 0.5f, 6), Lattice(rng, 0.5f, 6), Lattice(rng, 0.5f, 4));
        MakeBox(o, lo, size, b % 29 == 0);
        if (b % 13 == 0)
            o.attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
        if (b == 7)
            o.boundingRadius = 1e30f;
        if (b % 31 == 11)
            o.boundingRadius = -4.0f;  // reached only by sweeps longer than 1
    }
    for (int32_t p = 0; p < layout.platforms; ++p) {
        SceneObject& o = scene.objects[layout.firstPlatform + p];
        MakeBox(o, Vector3(Lattice(rng, -40, 40), Lattice(rng, -40, 40), Lattice(rng, 0, 2)), Vector3(8, 8, 1), false);
        const Vector3 step(Lattice(rng, -0.5f, 0.5f), Lattice(rng, -0.5f, 0.5f), Lattice(rng, -0.25f, 0.25f));
        GiveTrack(o, step, p % 3 == 0 ? 0.02f : 0.0f, 40 + p * 7);
    }
    scene.AddGroups(1);
    scene.objects[layout.firstPlatform].groupIndex = 0;
    scene.groups[0].AddMember(2);
    scene.groups[0].AddMember(3);
    for (int32_t c = 0; c < colliders; ++c) {
        SceneObject& o = scene.objects[layout.firstCollider + c];
        const int32_t index = layout.firstCollider + c;
        const bool body = index < layout.firstController;
        MakeBody(o, Vector3(Lattice(rng, -50, 50), Lattice(rng, -50, 50), Lattice(rng, 3, 25)), body);
        if (body) {
            o.physicsBody->gravity = 1.0f;
            o.physicsBody->bounce = 0.4f;
            o.physicsBody->friction = 0.1f;
            o.physicsBody->velocity = Vector3(Lattice(rng, -1, 1), Lattice(rng, -1, 1), 0.0f);
        }
        if (c % 11 == 5)
            o.attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
        // Radii of another size, and of the wrong sign, as a settings file may give.
        if (c % 13 == 7)
            o.collisionPacket->radii = c % 2 == 0 ? Vector3(1.0f, 1.5f, 3.0f) : Vector3(-2.0f, 2.0f, 5.0f);
    }
    return layout;
}

// Whole frames: bodies fall onto the floor, boxes, platforms and each other,
// controllers are pushed about, platforms carry and push what they meet, a
// group rides its parent, and now and then a box is moved by hand between
// frames. Everything, the log included, must come out the same.
TEST(SweepIndexEquivalence, PhysicsFramesComeOutTheSame)
{
    const LocalTimeOfDay fixed = {2026, 12, 5, 18, 12, 0, 0, 0};
    SetFixedLocalTime(&fixed);
    TempDir dir;
    struct Case {
        int32_t boxes;
        int32_t colliders;
        int frames;
    };
    int colliderContacts = 0;
    int platformRides = 0;
    for (const Case& size : {Case{60, 30, 250}, Case{300, 120, 120}}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            {
                Logger plainLogger(dir.File("plain.txt").c_str());
                Logger fastLogger(dir.File("fast.txt").c_str());
                Scene plain;
                Scene fast;
                const Layout layout = BuildScene(plain, seed, size.boxes, size.colliders);
                BuildScene(fast, seed, size.boxes, size.colliders);
                plain.SetSweepIndexEnabled(false);
                plain.SetLog(&plainLogger);
                fast.SetLog(&fastLogger);
                std::mt19937 rng(seed * 977u);
                std::uniform_real_distribution<float> push(-1.5f, 1.5f);
                std::uniform_int_distribution<int32_t> anyBox(1, size.boxes);
                for (int frame = 0; frame < size.frames; ++frame) {
                    for (int32_t p = 0; p < layout.platforms; ++p)
                        for (Scene* s : {&plain, &fast})
                            s->objects[layout.firstPlatform + p].selectedTrack = 0;
                    for (int32_t c = layout.firstController; c < layout.firstCollider + layout.colliders; ++c) {
                        // Some dash across several cells in one frame.
                        const float reach = c % 3 == 0 ? 6.0f : 1.0f;
                        const Vector3 motion(push(rng) * reach, push(rng) * reach, frame % 40 < 2 ? 2.0f : -0.5f);
                        for (Scene* s : {&plain, &fast})
                            s->objects[c].transform.Translate(motion.x, motion.y, motion.z);
                    }
                    if (frame % 23 == 11) {
                        const int32_t b = anyBox(rng);
                        const Vector3 shift(push(rng) * 10.0f, push(rng) * 10.0f, 0.0f);
                        for (Scene* s : {&plain, &fast})
                            for (int32_t v = 0; v < s->objects[b].VertexCount(); ++v)
                                s->objects[b].vertices[v] = s->objects[b].vertices[v] + shift;
                    }
                    plain.PhysicsStep();
                    fast.PhysicsStep();
                    ExpectSameObjects(plain, fast, frame);
                    if (HasFailure())
                        break;
                    for (int32_t c = layout.firstCollider; c < plain.objectCount; ++c) {
                        const int32_t ground = plain.objects[c].collisionPacket->groundObject;
                        colliderContacts += ground >= layout.firstCollider ? 1 : 0;
                        platformRides += ground >= layout.firstPlatform && ground < layout.firstCollider ? 1 : 0;
                    }
                }
            }
            EXPECT_EQ(dir.Read("plain.txt"), dir.Read("fast.txt"));
            if (HasFailure())
                break;
        }
    }
    // The scenes do what they are meant to: bodies stand on each other and ride platforms.
    EXPECT_GT(colliderContacts, 100);
    EXPECT_GT(platformRides, 100);
    SetFixedLocalTime(nullptr);
}

// Single moves from everywhere, long, tiny and not finite ones among them,
// called outside the step: the same packet and the same place reached.
TEST(SweepIndexEquivalence, SingleMovesReachTheSamePlaces)
{
    Scene plain;
    Scene fast;
    const Layout layout = BuildScene(plain, 42, 400, 60);
    BuildScene(fast, 42, 400, 60);
    plain.SetSweepIndexEnabled(false);
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> pos(-70.0f, 70.0f);
    std::uniform_real_distribution<float> height(-2.0f, 12.0f);
    std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
    std::uniform_int_distribution<int> lengthKind(0, 8);
    const float lengths[] = {0.0f, 0.02f, 0.5f, 2.0f, 6.0f, 20.0f, 90.0f, 5000.0f, INFINITY};
    int contacts = 0;
    const int32_t mover = layout.firstController;
    for (int k = 0; k < 1500; ++k) {
        const Vector3 start(pos(rng), pos(rng), height(rng));
        Vector3 motion(dir(rng), dir(rng), dir(rng));
        motion.SetLength(lengths[lengthKind(rng)]);
        if (k % 101 == 0)
            motion = Vector3(NAN, 0.0f, -0.5f);
        const Vector3 a = plain.MoveWithCollision(mover, start, motion);
        const Vector3 b = fast.MoveWithCollision(mover, start, motion);
        SCOPED_TRACE("move " + std::to_string(k));
        ASSERT_TRUE(SameBits(&a, &b, sizeof a));
        const CollisionPacket& p = *plain.objects[mover].collisionPacket;
        const CollisionPacket& q = *fast.objects[mover].collisionPacket;
        ExpectSamePacket(p, q);
        ASSERT_EQ(p.groundObject, q.groundObject);
        ASSERT_EQ(p.nearestObject, q.nearestObject);
        ASSERT_EQ(p.sweptObject, q.sweptObject);
        contacts += p.inAir ? 0 : 1;
    }
    EXPECT_GT(contacts, 400);
}

// An obstacle's box in the index is grown by the rounding margin on both
// sides. A sweep along one axis, straight at the vertex that lies the
// bounding radius away from the centre, touches it only in the last stretch
// of its length; when its far end is within the margin of the box's side,
// nothing but that growth keeps the obstacle among the candidates (the
// sweep's own margin is smaller there, the obstacle lying farther from the
// origin). Each axis from lower coordinates, with the radii that make the
// bounding radius exact along it, and from higher ones.
TEST(SweepIndexEquivalence, ObstaclesGrazedWithinTheMarginAreStillMet)
{
    struct Case {
        const char* name;
        int axis;
        float from;  // -1: from lower coordinates, 1: from higher ones
        Vector3 radii;
        Vector3 centre;  // scaled; the approach axis is the largest coordinate
    };
    const Case cases[] = {
        {"along x from below", 0, -1.0f, Vector3(2.0f, 2.0f, 5.0f), Vector3(100.0f, 20.0f, 4.0f)},
        {"along y from below", 1, -1.0f, Vector3(2.0f, 2.0f, 5.0f), Vector3(-20.0f, 100.0f, 4.0f)},
        {"along z from below", 2, -1.0f, Vector3(4.0f, 4.0f, 2.0f), Vector3(10.0f, -5.0f, 100.0f)},
        {"along x from above", 0, 1.0f, Vector3(2.0f, 2.0f, 5.0f), Vector3(-100.0f, 20.0f, 4.0f)},
        {"along z from above", 2, 1.0f, Vector3(4.0f, 4.0f, 2.0f), Vector3(10.0f, -5.0f, -100.0f)},
    };
    const float boundingRadius = 2.0f;  // scaled: the vertices lie this far out along each axis
    const float length = 1.0f;          // scaled
    // How far the sweep's far end lies past the box without margin: inside
    // both margins' difference, 1e-4 * (2 * (boundingRadius + 1)) here.
    const float into = 0.0003f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene plain;
        Scene fast;
        for (Scene* scene : {&plain, &fast}) {
            scene->AddObjects(SweepIndex::kMinimumObjects + 8);
            MakeBody(scene->objects[0], Vector3(), false);
            scene->objects[0].collisionPacket->radii = c.radii;
            // An octahedron about the centre, each face facing out.
            const Vector3 centre = c.centre * c.radii;
            const float r = boundingRadius * std::min(c.radii.x, std::min(c.radii.y, c.radii.z));
            std::vector<Vector3> vertices;
            for (int k = 0; k < 6; ++k) {
                Vector3 offset;
                (k % 3 == 0 ? offset.x : k % 3 == 1 ? offset.y : offset.z) = k < 3 ? r : -r;
                vertices.push_back(centre + offset);
            }
            vertices.push_back(centre);
            std::vector<int32_t> indices;
            for (int octant = 0; octant < 8; ++octant) {
                const int32_t x = octant & 1 ? 3 : 0, y = octant & 2 ? 4 : 1, z = octant & 4 ? 5 : 2;
                const bool flipped = ((octant & 1) + (octant >> 1 & 1) + (octant >> 2 & 1)) % 2 == 1;
                indices.insert(indices.end(), {x, flipped ? z : y, flipped ? y : z});
            }
            SetMesh(scene->objects[1], vertices, indices, 6);
            ASSERT_EQ(scene->objects[1].boundingRadius, r);
            // Enough other obstacles, far off, for the index to be used.
            for (int32_t j = 2; j < scene->objectCount; ++j)
                MakeMarkedObject(scene->objects[j], Vector3(-300.0f + 10.0f * j, -300.0f, 0.0f));
        }
        plain.SetSweepIndexEnabled(false);
        float start[3] = {c.centre.x, c.centre.y, c.centre.z};
        start[c.axis] += c.from * (boundingRadius + 1.0f + length - into);
        float step[3] = {0.0f, 0.0f, 0.0f};
        step[c.axis] = -c.from * length;
        const Vector3 from = Vector3(start[0], start[1], start[2]) * c.radii;
        const Vector3 motion = Vector3(step[0], step[1], step[2]) * c.radii;
        const Vector3 a = plain.MoveWithCollision(0, from, motion);
        const Vector3 b = fast.MoveWithCollision(0, from, motion);
        // The graze is a contact, not a near miss.
        EXPECT_FALSE(plain.objects[0].collisionPacket->inAir);
        EXPECT_TRUE(SameBits(&a, &b, sizeof a))
            << a.x << " " << a.y << " " << a.z << " against " << b.x << " " << b.y << " " << b.z;
        ExpectSamePacket(*plain.objects[0].collisionPacket, *fast.objects[0].collisionPacket);
    }
}

}  // namespace
