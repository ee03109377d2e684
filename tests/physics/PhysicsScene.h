#pragma once
// Small in-memory scenes for the motion, physics and collision tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "math/Vector3.h"
#include "scene/Scene.h"

const float kHalfPi = 1.57079632679489661923f;

inline void ExpectNearVector(Vector3 expected, Vector3 got, double tolerance = 1e-5)
{
    EXPECT_NEAR(expected.x, got.x, tolerance);
    EXPECT_NEAR(expected.y, got.y, tolerance);
    EXPECT_NEAR(expected.z, got.z, tolerance);
}

// Replaces the object's mesh; normals become (0, 0, 1) and the bounding radius
// is computed about the centre vertex.
inline void SetMesh(SceneObject& object, const std::vector<Vector3>& vertices, const std::vector<int32_t>& indices,
                    int32_t centre)
{
    object.ResizeVertices(static_cast<int32_t>(vertices.size()));
    object.ResizeTriangles(static_cast<int32_t>(indices.size() / 3));
    for (size_t i = 0; i < vertices.size(); ++i) {
        object.vertices[i] = vertices[i];
        object.normals[i] = Vector3(0.0f, 0.0f, 1.0f);
    }
    for (size_t i = 0; i < indices.size(); ++i)
        object.indices[i] = indices[i];
    object.centreVertexIndex = centre;
    object.xMarkerVertexIndex = centre;
    object.yMarkerVertexIndex = centre;
    object.zMarkerVertexIndex = centre;
    object.scratchVertexIndex = centre;
    object.ComputeBoundRadius();
}

// Two triangles (a, b, c) and (a, c, d), facing (b - a) x (c - a); the centre is
// an extra vertex in the middle.
inline void MakeQuad(SceneObject& object, Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    const Vector3 middle = (a + b + c + d) / 4.0f;
    SetMesh(object, {a, b, c, d, middle}, {0, 1, 2, 0, 2, 3}, 4);
}

// A floor at height z over [x0, x1] x [y0, y1], facing up.
inline void MakeFloor(SceneObject& object, float z, float x0, float x1, float y0, float y1)
{
    MakeQuad(object, Vector3(x0, y0, z), Vector3(x1, y0, z), Vector3(x1, y1, z), Vector3(x0, y1, z));
}

// A wall in the plane y = y over [x0, x1] x [z0, z1], facing -y.
inline void MakeWallFacingMinusY(SceneObject& object, float y, float x0, float x1, float z0, float z1)
{
    MakeQuad(object, Vector3(x0, y, z0), Vector3(x1, y, z0), Vector3(x1, y, z1), Vector3(x0, y, z1));
}

// A wall in the plane x = x over [y0, y1] x [z0, z1], facing -x.
inline void MakeWallFacingMinusX(SceneObject& object, float x, float y0, float y1, float z0, float z1)
{
    MakeQuad(object, Vector3(x, y0, z0), Vector3(x, y0, z1), Vector3(x, y1, z1), Vector3(x, y1, z0));
}

// A closed box of twelve triangles from low to high, every face facing out;
// its centre is a ninth vertex.
inline void MakeBox(SceneObject& object, Vector3 low, Vector3 high)
{
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(Vector3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z));
    v.push_back((low + high) / 2.0f);
    // Quads wound counter-clockwise seen from outside.
    const int quads[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<int32_t> idx;
    for (const auto& q : quads) {
        idx.insert(idx.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    SetMesh(object, v, idx, 8);
}

// Centre vertex 0, unit markers 1 to 3 along x, y and z, scratch vertex 4, and
// one degenerate triangle, so as a mesh obstacle it is never met.
inline void MakeMarkedObject(SceneObject& object, Vector3 centre)
{
    SetMesh(object, {centre, centre + Vector3(1, 0, 0), centre + Vector3(0, 1, 0), centre + Vector3(0, 0, 1), centre},
            {0, 0, 0}, 0);
    object.xMarkerVertexIndex = 1;
    object.yMarkerVertexIndex = 2;
    object.zMarkerVertexIndex = 3;
    object.scratchVertexIndex = 4;
}

// A marked object with a collision packet, and a physics body when asked.
inline void MakeBody(SceneObject& object, Vector3 centre, bool physics)
{
    MakeMarkedObject(object, centre);
    object.AddCollisionPacket();
    if (physics)
        object.AddPhysicsBody();
}

inline Vector3 Centre(const SceneObject& object) { return object.vertices[object.centreVertexIndex]; }

inline bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Every field of the two packets, floats bit for bit.
inline void ExpectSamePacket(const CollisionPacket& a, const CollisionPacket& b)
{
    EXPECT_TRUE(SameBits(&a.velocity, &b.velocity, sizeof(Vector3)));
    EXPECT_TRUE(SameBits(&a.sourcePoint, &b.sourcePoint, sizeof(Vector3)));
    EXPECT_TRUE(SameBits(&a.safePosition, &b.safePosition, sizeof(Vector3)));
    EXPECT_TRUE(SameBits(&a.intersectionPoint, &b.intersectionPoint, sizeof(Vector3)));
    EXPECT_EQ(a.foundCollision, b.foundCollision);
    EXPECT_EQ(a.inAir, b.inAir);
    EXPECT_EQ(a.edgeHit, b.edgeHit);
    EXPECT_TRUE(SameBits(&a.nearestDistance, &b.nearestDistance, sizeof(float)));
    EXPECT_EQ(a.recursionDepth, b.recursionDepth);
}

// Every object of the two scenes, frame after frame: vertices, normals,
// transforms, slots, track steps, velocities and packets, bit for bit.
inline void ExpectSameObjects(const Scene& plain, const Scene& fast, int frame)
{
    ASSERT_EQ(plain.objectCount, fast.objectCount);
    for (int i = 0; i < plain.objectCount; ++i) {
        const SceneObject& a = plain.objects[i];
        const SceneObject& b = fast.objects[i];
        SCOPED_TRACE("frame " + std::to_string(frame) + ", object " + std::to_string(i));
        ASSERT_EQ(a.vertexFloatCount, b.vertexFloatCount);
        EXPECT_TRUE(SameBits(a.vertices, b.vertices, sizeof(Vector3) * a.VertexCount()));
        EXPECT_TRUE(SameBits(a.normals, b.normals, sizeof(Vector3) * a.VertexCount()));
        EXPECT_TRUE(SameBits(a.transform.m, b.transform.m, sizeof a.transform.m));
        EXPECT_TRUE(SameBits(a.attributeSlots, b.attributeSlots, sizeof a.attributeSlots));
        if (a.trackCount > 0 && a.tracks != nullptr) {
            EXPECT_EQ(a.tracks[0].currentStep, b.tracks[0].currentStep);
        }
        if (a.physicsBody) {
            EXPECT_TRUE(SameBits(&a.physicsBody->velocity, &b.physicsBody->velocity, sizeof(Vector3)));
        }
        if (a.collisionPacket) {
            ExpectSamePacket(*a.collisionPacket, *b.collisionPacket);
            EXPECT_EQ(a.collisionPacket->groundObject, b.collisionPacket->groundObject);
            EXPECT_EQ(a.collisionPacket->nearestObject, b.collisionPacket->nearestObject);
            EXPECT_EQ(a.collisionPacket->sweptObject, b.collisionPacket->sweptObject);
        }
    }
}
