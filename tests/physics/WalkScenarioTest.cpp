#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace {

const float kWallY = 10.0f;
const float kUpperFloorZ = 0.0f;
const float kLowerFloorZ = -10.0f;
const float kEdgeX = 20.0f;  // the upper floor ends here and the lower begins
const float kWalkImpulsePerFrame = 0.05f;
const float kMaxSpeedPerFrame = 0.1f;

// A player body with the default physics walks over a floor, into a wall at
// an angle and along it, and drops off the floor's edge onto a lower floor.
TEST(WalkScenarioTest, BodyNeverPassesFloorsOrWallInAThousandFrames)
{
    Scene scene;
    scene.AddObjects(4);
    MakeBody(scene.objects[0], Vector3(0.0f, 0.0f, kUpperFloorZ + 5.5f), true);
    MakeFloor(scene.objects[1], kUpperFloorZ, -50, kEdgeX, -50, kWallY);
    MakeFloor(scene.objects[2], kLowerFloorZ, kEdgeX, 200, -50, kWallY);
    MakeWallFacingMinusY(scene.objects[3], kWallY, -50, 200, -30, 30);
    SceneObject& body = scene.objects[0];
    const Vector3 walkDirection(0.6f, 0.8f, 0.0f);  // into the wall and along it

    bool touchedWall = false;
    bool reachedLowerFloor = false;
    for (int frame = 0; frame < 1000; ++frame) {
        // What the walking controller does: impulses only on the ground.
        PhysicsBody& physics = *body.physicsBody;
        if (!body.collisionPacket->inAir) {
            physics.velocity = physics.velocity + walkDirection * kWalkImpulsePerFrame;
            if (physics.velocity.Length() > kMaxSpeedPerFrame)
                physics.velocity.SetLength(kMaxSpeedPerFrame);
        }
        scene.PhysicsStep();

        const Vector3 c = Centre(body);
        ASSERT_LT(c.y, kWallY) << "through the wall at frame " << frame;
        // The ellipsoid reaches 5 below its centre; allow it to sink 1 at most.
        if (c.x < kEdgeX) {
            ASSERT_GT(c.z, kUpperFloorZ + 4.0f) << "into the upper floor at frame " << frame << " x " << c.x;
        }
        ASSERT_GT(c.z, kLowerFloorZ + 4.0f) << "into the lower floor at frame " << frame;
        if (c.y > kWallY - 2.1f)
            touchedWall = true;
        if (c.x > kEdgeX + 2.0f && c.z < kLowerFloorZ + 5.5f)
            reachedLowerFloor = true;
    }
    EXPECT_TRUE(touchedWall);
    EXPECT_TRUE(reachedLowerFloor);
    // Resting on the lower floor at the end, the ellipsoid's 5 above it.
    EXPECT_NEAR(kLowerFloorZ + 5.0f, Centre(body).z, 0.2);
    EXPECT_GT(Centre(body).x, kEdgeX + 20.0f);
}

}  // namespace
