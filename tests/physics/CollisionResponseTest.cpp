/*
 * Drives a small scene through single collision moves and whole physics steps, and checks where
 * the mover ends, its velocity, its collision packet and the log. Expected positions are worked
 * out in scaled space, where world lengths are divided by the mover's radii so that its ellipsoid
 * becomes a unit sphere. Tests add the mover first and its obstacles after it, then call Move, or
 * PhysicsStep when the state carried from frame to frame matters. The recursion limit shows only
 * through the log, which is read back from disk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PhysicsScene.h"
#include "base/Logger.h"
#include "support/TempDir.h"

namespace {

// World length is scaled length times these, axis by axis: 0.01 scaled is 0.02 along x or y but
// 0.05 along z. The unequal values make a mix-up of axes or spaces show in the results.
const Vector3 kRadii(2.0f, 2.0f, 5.0f);
// Must match the scene's log text exactly, or LimitLines counts nothing.
const char kLimitLine[] = "Critical collision recursion value reached: moving to safe position";

// Matches do not overlap, as the search goes on behind each one. The part must not be empty, or
// the search would stay in place and never end.
int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Object 0 is the mover, at the world origin unless a test moves it; the log
// goes to a file of a fresh folder.
class CollisionResponseTest : public ::testing::Test {
protected:
    CollisionResponseTest()
    {
        logger.reset(new Logger(folder.File("log.txt").c_str()));
        scene.SetLog(logger.get());
    }

    // The first call makes the mover. The reference is good only until the next call, since
    // growing the array can move the objects.
    SceneObject& AddObject()
    {
        scene.AddObjects(1);
        return scene.objects[scene.objectCount - 1];
    }

    // Looked up anew on each call, so it stays right after the array has grown.
    SceneObject& Mover() { return scene.objects[0]; }
    CollisionPacket& Packet() { return *scene.objects[0].collisionPacket; }

    // Returns the position reached and leaves the object where it was, so two calls in one test
    // start from the same centre.
    Vector3 Move(Vector3 worldMotion) { return scene.MoveWithCollision(0, Centre(Mover()), worldMotion); }

    // Reads the file while the logger still has it open, so it depends on each line reaching the
    // file as it is logged.
    int LimitLines() const { return CountOccurrences(folder.Read("log.txt"), kLimitLine); }

    // Members are destroyed in reverse order: the scene goes before the logger it points to, and
    // the logger before the folder that holds its file.
    TempDir folder;
    std::unique_ptr<Logger> logger;
    Scene scene;
};

TEST_F(CollisionResponseTest, MotionBelowTheThresholdChangesNothing)
{
    MakeBody(AddObject(), Vector3(0, 0, 10), true);
    MakeFloor(AddObject(), 0.0f, -20, 20, -20, 20);
    // Values that a fresh packet would hardly hold, so that a reset or a recalculation shows in
    // the comparison.
    Packet().recursionDepth = 3;
    Packet().safePosition = Vector3(1, 2, 3);
    Packet().nearestDistance = 0.7f;
    const CollisionPacket before = Packet();
    const Vector3 reached = Move(Vector3(0.0f, 0.0f, -0.04f));  // 0.008 scaled
    EXPECT_EQ(10.0f, reached.z);
    EXPECT_EQ(0.0f, reached.x);
    ExpectSamePacket(before, Packet());
}

TEST_F(CollisionResponseTest, FreeMoveFallsOneHundredthScaledShort)
{
    MakeBody(AddObject(), Vector3(0, 0, 10), false);
    Packet().recursionDepth = 4;
    const Vector3 reached = Move(Vector3(0.0f, 0.0f, -2.5f));  // (0, 0, -0.5) scaled
    // 0.5 scaled less 0.01 is 0.49, which is 2.45 in world units along z.
    EXPECT_NEAR(10.0 - 2.45, reached.z, 1e-5);
    EXPECT_EQ(0.0f, reached.x);
    EXPECT_EQ(0, Packet().recursionDepth);
    EXPECT_TRUE(Packet().inAir);
}

TEST_F(CollisionResponseTest, WalkingStraightIntoAWallStopsJustShort)
{
    MakeBody(AddObject(), Vector3(0, 0, 0), false);
    // The surface 0.2 scaled ahead of the sphere: the plane at 1.2 scaled.
    MakeWallFacingMinusX(AddObject(), 1.2f * kRadii.x, -30, 10, -10, 10);
    const Vector3 reached = Move(Vector3(0.5f, 0.0f, 0.0f) * kRadii);
    // Stopped at 0.19, pushed back 1.01 * 0.01 and shortened by 0.01.
    EXPECT_NEAR(0.1899 * kRadii.x, reached.x, 1e-5);
    EXPECT_NEAR(0.0, reached.y, 1e-6);
    EXPECT_NEAR(0.0, reached.z, 1e-6);
    EXPECT_EQ(0, Packet().recursionDepth);
    EXPECT_FALSE(Packet().inAir);
}

TEST_F(CollisionResponseTest, WalkingDiagonallyIntoAWallSlidesAlongIt)
{
    MakeBody(AddObject(), Vector3(0, 0, 0), false);
    MakeWallFacingMinusX(AddObject(), 1.2f * kRadii.x, -30, 10, -10, 10);
    // Divided back by the radii, so the bounds are scaled: x stays short of the 0.2 gap while y
    // keeps nearly all of its 0.5.
    const Vector3 reached = Move(Vector3(0.5f, 0.5f, 0.0f) * kRadii) / kRadii;
    EXPECT_LT(reached.x, 0.2f);
    EXPECT_GT(reached.x, 0.17f);
    EXPECT_GT(reached.y, 0.45f);
    EXPECT_NEAR(0.0, reached.z, 1e-5);
}

TEST_F(CollisionResponseTest, LandingBouncesThenFrictionActsOnce)
{
    struct Case {
        float friction;
        float bounce;
        // Incoming speed 1 times the bounce, held to at most 1, times one minus the friction, held
        // between 0 and 1. For 0.5 and 0.5 that is 0.25; friction applied twice would give 0.125,
        // outside the tolerance.
        double velocityAfter;
    };
    // The sliding normal is about 1.01 long, so the bounce overshoots a
    // little; a factor above 1 still bounces, at the speed it came. A
    // friction above 1 stops the body without turning it round, one below 0
    // does not speed it up.
    const Case cases[] = {{0.5f, 0.5f, 0.25}, {0.0f, 0.5f, 0.5}, {0.5f, 0.0f, 0.0}, {0.0f, 1.0f, 1.0},
                          {0.0f, 2.0f, 1.0},  {1.5f, 0.5f, 0.0}, {-1.0f, 0.5f, 0.5}};
    AddObject();
    MakeFloor(AddObject(), 0.0f, -20, 20, -20, 20);
    SceneObject& body = Mover();  // taken after the growth
    for (const Case& c : cases) {
        MakeBody(body, Vector3(0.0f, 0.0f, 5.1f), true);  // 0.02 scaled above the floor
        body.physicsBody->friction = c.friction;
        body.physicsBody->bounce = c.bounce;
        body.physicsBody->velocity = Vector3(0, 0, -1);
        const Vector3 reached = Move(Vector3(0, 0, -1));
        // Comes to rest 0.01 scaled, or 0.05, above the height of 5 at which the ellipsoid touches
        // the floor.
        EXPECT_NEAR(5.05, reached.z, 1e-3);
        EXPECT_NEAR(c.velocityAfter, body.physicsBody->velocity.z, 0.05) << c.friction << " " << c.bounce;
        EXPECT_EQ(0.0f, body.physicsBody->velocity.x);
        EXPECT_FALSE(Packet().inAir);
    }
}

TEST_F(CollisionResponseTest, MoveThatTouchesNothingKeepsTheVelocity)
{
    MakeBody(AddObject(), Vector3(0, 0, 50), true);
    MakeFloor(AddObject(), 0.0f, -20, 20, -20, 20);
    const Vector3 velocity(0.3f, -0.2f, -1.0f);
    Mover().physicsBody->velocity = velocity;
    Move(velocity);
    // Compared bit by bit, so even the rounding of a trip to scaled space and back would fail.
    EXPECT_TRUE(SameBits(&velocity, &Mover().physicsBody->velocity, sizeof velocity));
    EXPECT_TRUE(Packet().inAir);
}

TEST_F(CollisionResponseTest, SixteenthCollisionStepReturnsToTheSafePositionRaised)
{
    MakeBody(AddObject(), Vector3(0, 0, 0), false);
    MakeWallFacingMinusX(AddObject(), 1.2f * kRadii.x, -30, 10, -10, 10);
    Packet().recursionDepth = 15;  // fifteen steps already taken
    Packet().safePosition = Vector3(-1.0f, 2.0f, 3.0f);
    const Vector3 reached = Move(Vector3(0.5f, 0.0f, 0.0f) * kRadii);
    // The safe position is kept scaled: (-1, 2, 3) times the radii is (-2, 4, 15), and the raise
    // of 0.01 scaled adds 0.05 to z.
    EXPECT_EQ(-2.0f, reached.x);
    EXPECT_EQ(4.0f, reached.y);
    EXPECT_NEAR(15.05, reached.z, 1e-5);
    EXPECT_EQ(0, Packet().recursionDepth);
    EXPECT_EQ(1, LimitLines());
}

TEST_F(CollisionResponseTest, NonColliderIsNoObstacleButStillCollidesItself)
{
    MakeBody(AddObject(), Vector3(0, 0, 0), false);
    SceneObject& wall = AddObject();  // the last growth
    MakeWallFacingMinusX(wall, 1.2f * kRadii.x, -30, 10, -10, 10);
    wall.attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
    // The full 0.49 goes through, past the 0.2 gap, so the wall was ignored.
    EXPECT_NEAR(0.49 * kRadii.x, Move(Vector3(0.5f, 0.0f, 0.0f) * kRadii).x, 1e-5);

    wall.attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kSlotUnset;
    Mover().attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
    EXPECT_NEAR(0.1899 * kRadii.x, Move(Vector3(0.5f, 0.0f, 0.0f) * kRadii).x, 1e-5);
}

TEST_F(CollisionResponseTest, PushingIntoAnotherColliderFiresTheLimitOnTheSixteenthFrame)
{
    MakeBody(AddObject(), Vector3(0, 0, 0), false);
    MakeBody(AddObject(), Vector3(3, 0, 0) * kRadii, false);  // its cylinder's side at 2 scaled
    int contactFrames = 0;
    Vector3 previousStart;
    // The frame cap ends the loop even if the limit never fires; the checks after it then fail.
    for (int frame = 0; frame < 40 && LimitLines() == 0; ++frame) {
        const Vector3 start = Centre(Mover());
        Mover().transform.Translate(0.5f * kRadii.x, 0.0f, 0.0f);
        scene.PhysicsStep();
        if (!Packet().inAir)
            ++contactFrames;
        // Skipped on the frame that fires the limit, so previousStart still holds the start of the
        // frame before it.
        if (LimitLines() == 0) {
            // The depth is not cleared between contact frames but grows by one in each; the free
            // frames before first contact leave both counts at 0.
            EXPECT_EQ(contactFrames, Packet().recursionDepth);
            EXPECT_LT(Centre(Mover()).x, 2.0f * kRadii.x);
            previousStart = start;
        }
    }
    EXPECT_EQ(1, LimitLines());
    EXPECT_EQ(16, contactFrames);
    EXPECT_EQ(0, Packet().recursionDepth);
    // Back to where the last frame before started, 0.01 scaled higher.
    EXPECT_NEAR(previousStart.x, Centre(Mover()).x, 1e-5);
    EXPECT_NEAR(0.05, Centre(Mover()).z, 1e-6);
}

}  // namespace
