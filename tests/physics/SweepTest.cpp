#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsScene.h"

namespace {

// The standard collider radii: positions below are given in scaled space and
// multiplied out to world coordinates for the meshes.
const Vector3 kRadii(2.0f, 2.0f, 5.0f);

struct Triangle {
    Vector3 a, b, c;
};

// Object 0 is the moving collider; object 1 the obstacle made of the triangles.
class SweepTest : public ::testing::Test {
protected:
    SweepTest()
    {
        scene.AddObjects(2);
        MakeBody(scene.objects[0], Vector3(), false);
    }

    void SetObstacle(const std::vector<Triangle>& triangles)
    {
        std::vector<Vector3> vertices;
        std::vector<int32_t> indices;
        for (const Triangle& t : triangles) {
            for (Vector3 corner : {t.a, t.b, t.c}) {
                indices.push_back(static_cast<int32_t>(vertices.size()));
                vertices.push_back(corner * kRadii);
            }
        }
        vertices.push_back(Vector3());
        SetMesh(scene.objects[1], vertices, indices, static_cast<int32_t>(vertices.size()) - 1);
    }

    // One sweep from s by v, both scaled, as the response starts it.
    const CollisionPacket& Sweep(Vector3 s, Vector3 v)
    {
        SceneObject& mover = scene.objects[0];
        mover.vertices[0] = s * kRadii;
        CollisionPacket& packet = *mover.collisionPacket;
        packet.sourcePoint = s;
        packet.velocity = v;
        packet.foundCollision = false;
        packet.nearestDistance = -1.0f;
        packet.inAir = true;
        mover.SweepAgainstObject(scene.objects[1]);
        return packet;
    }

    Scene scene;
};

// One triangle each: the inner edge of a two-triangle quad would be met as
// an edge of the second triangle.
const std::vector<Triangle> kFloor = {{Vector3(-20, -20, 0), Vector3(20, -20, 0), Vector3(0, 20, 0)}};
const std::vector<Triangle> kDownFacingFloor = {{Vector3(-20, -20, 0), Vector3(0, 20, 0), Vector3(20, -20, 0)}};

TEST_F(SweepTest, HorizontalSweepAtOneRadiusAboveTheFloorMeetsOnlyTheWall)
{
    for (float height : {1.0f, 1.5f}) {
        SetObstacle(kFloor);
        EXPECT_FALSE(Sweep(Vector3(0.3f, 0.1f, height), Vector3(2.0f, 0.7f, 0.0f)).foundCollision) << height;

        std::vector<Triangle> withWall = kFloor;
        withWall.push_back({Vector3(3, -5, -5), Vector3(3, -5, 5), Vector3(3, 5, 5)});  // faces -x
        withWall.push_back({Vector3(3, -5, -5), Vector3(3, 5, 5), Vector3(3, 5, -5)});
        SetObstacle(withWall);
        const CollisionPacket& packet = Sweep(Vector3(0.0f, 0.0f, height), Vector3(2.5f, 0.0f, 0.0f));
        EXPECT_TRUE(packet.foundCollision);
        EXPECT_FALSE(packet.inAir);
        EXPECT_NEAR(2.0, packet.nearestDistance, 1e-6);
        ExpectNearVector(Vector3(3.0f, 0.0f, height), packet.intersectionPoint);
    }
}

TEST_F(SweepTest, FallingOntoAFloorRecordsTheGapWithinTheSweep)
{
    struct Case {
        const std::vector<Triangle>* floor;
        float sweepLength;
        bool recorded;
        float distance;
    };
    // A floor is met the same from either side: the down-facing one is not
    // met through the sphere's top point, which would take it 5 down and
    // through the floor.
    const Case cases[] = {
        {&kFloor, 5.0f, true, 3.0f},
        {&kFloor, 2.0f, false, 0.0f},
        {&kDownFacingFloor, 5.0f, true, 3.0f},
        {&kDownFacingFloor, 3.5f, true, 3.0f},
        {&kDownFacingFloor, 2.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SetObstacle(*c.floor);
        const CollisionPacket& packet = Sweep(Vector3(0.5f, -0.25f, 4.0f), Vector3(0.0f, 0.0f, -c.sweepLength));
        EXPECT_EQ(c.recorded, packet.foundCollision) << c.sweepLength;
        EXPECT_EQ(!c.recorded, packet.inAir);
        if (c.recorded) {
            EXPECT_NEAR(c.distance, packet.nearestDistance, 1e-6);
            ExpectNearVector(Vector3(0.5f, -0.25f, 0.0f), packet.intersectionPoint);
        }
    }
}

TEST_F(SweepTest, SunkSphereRecordsItsDepthWhateverTheMotion)
{
    SetObstacle(kFloor);
    for (Vector3 v : {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1), Vector3(0.3f, 0.4f, 0)}) {
        const CollisionPacket& packet = Sweep(Vector3(1.0f, 2.0f, 0.5f), v);
        EXPECT_TRUE(packet.foundCollision);
        EXPECT_NEAR(0.5, packet.nearestDistance, 1e-6);
        ExpectNearVector(Vector3(1.0f, 2.0f, 0.0f), packet.intersectionPoint);
    }
    // Deeper than the sweep is long: not recorded.
    EXPECT_FALSE(Sweep(Vector3(1.0f, 2.0f, 0.5f), Vector3(0.0f, 0.0f, 0.4f)).foundCollision);
}

TEST_F(SweepTest, EdgeIsTestedOnlyWithinPointNineNineOfTheLineOfMotion)
{
    // The edge from (0, 5, 0) to (0, -5, 0) of an upward-facing triangle on
    // x >= 0; the sphere falls at x = -gap, outside the face.
    SetObstacle({{Vector3(0, 5, 0), Vector3(0, -5, 0), Vector3(5, 0, 0)}});
    struct Case {
        float gap;
        bool recorded;
    };
    for (const Case c : {Case{0.5f, true}, Case{0.98f, true}, Case{0.995f, false}, Case{1.2f, false}}) {
        const CollisionPacket& packet = Sweep(Vector3(-c.gap, 0.0f, 3.0f), Vector3(0.0f, 0.0f, -4.0f));
        EXPECT_EQ(c.recorded, packet.foundCollision) << c.gap;
        EXPECT_TRUE(packet.edgeHit) << c.gap;
        if (c.recorded) {
            EXPECT_NEAR(3.0 - std::sqrt(1.0 - static_cast<double>(c.gap) * c.gap), packet.nearestDistance, 1e-5);
            ExpectNearVector(Vector3(0, 0, 0), packet.intersectionPoint);
        }
    }
}

TEST_F(SweepTest, DegenerateTriangles)
{
    // A segment from (0, -5, 0) to (0, 5, 0) right below the falling sphere.
    const Vector3 a(0, -5, 0);
    const Vector3 c(0, 5, 0);
    struct Case {
        Triangle triangle;
        bool recorded;
    };
    const Case cases[] = {
        {{a, a, c}, false},  // second corner is the first: skipped
        {{a, c, a}, false},  // third corner is the first: skipped
        {{a, c, c}, true},   // no normal, but its edge is still met
    };
    for (const Case& k : cases) {
        SetObstacle({k.triangle});
        const CollisionPacket& packet = Sweep(Vector3(0.0f, 0.0f, 3.0f), Vector3(0.0f, 0.0f, -4.0f));
        EXPECT_EQ(k.recorded, packet.foundCollision);
        if (k.recorded) {
            EXPECT_TRUE(packet.edgeHit);
            EXPECT_NEAR(2.0, packet.nearestDistance, 1e-6);
            ExpectNearVector(Vector3(0, 0, 0), packet.intersectionPoint);
        }
    }
}

TEST_F(SweepTest, EqualDistancesKeepTheLowerTriangleIndex)
{
    // The sphere is sunk 0.5 into both a floor and a wall: the same depth,
    // different contact points.
    const Triangle floor = kFloor[0];
    const Triangle wall = {Vector3(0.5f, -5, -5), Vector3(0.5f, -5, 5), Vector3(0.5f, 5, 0)};  // faces -x
    const Vector3 s(0.0f, 0.0f, 0.5f);
    const Vector3 v(0.6f, 0.0f, -0.8f);

    SetObstacle({floor, wall});
    const CollisionPacket& floorFirst = Sweep(s, v);
    EXPECT_EQ(0.5f, floorFirst.nearestDistance);
    ExpectNearVector(Vector3(0.0f, 0.0f, 0.0f), floorFirst.intersectionPoint, 0.0);

    SetObstacle({wall, floor});
    const CollisionPacket& wallFirst = Sweep(s, v);
    EXPECT_EQ(0.5f, wallFirst.nearestDistance);
    ExpectNearVector(Vector3(0.5f, 0.0f, 0.5f), wallFirst.intersectionPoint, 0.0);

    // A nearer contact found later does replace the earlier one.
    SetObstacle({floor, {Vector3(-5, -5, -0.25f), Vector3(5, -5, -0.25f), Vector3(0, 5, -0.25f)}});
    EXPECT_EQ(0.25f, Sweep(s, v).nearestDistance);
}

TEST_F(SweepTest, AnotherColliderIsAnUprightCylinder)
{
    SceneObject& other = scene.objects[1];
    MakeBody(other, Vector3(5, 0, 0) * kRadii, false);
    const CollisionPacket& ahead = Sweep(Vector3(0, 0, 0), Vector3(10, 0, 0));
    EXPECT_TRUE(ahead.foundCollision);
    EXPECT_NEAR(4.0, ahead.nearestDistance, 1e-6);
    ExpectNearVector(Vector3(4, 0, 0), ahead.intersectionPoint);  // the sphere centre, not the cylinder

    // Straight up or down along its axis it is never met.
    for (float z : {5.0f, -5.0f}) {
        other.vertices[0] = Vector3(0, 0, z) * kRadii;
        EXPECT_FALSE(Sweep(Vector3(0, 0, 0), Vector3(0, 0, 2 * z)).foundCollision) << z;
    }
    // Height covers both movers: (5 + 5) / 5 = 2 scaled above and below its centre.
    other.vertices[0] = Vector3(5, 0, 1.9f) * kRadii;
    EXPECT_TRUE(Sweep(Vector3(0, 0, 0), Vector3(10, 0, 0)).foundCollision);
    other.vertices[0] = Vector3(5, 0, 2.1f) * kRadii;
    EXPECT_FALSE(Sweep(Vector3(0, 0, 0), Vector3(10, 0, 0)).foundCollision);
}

}  // namespace
