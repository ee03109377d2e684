#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"

namespace {

TEST(PhysicsStepTest, BodiesFallByTheirPerFrameGravity)
{
    // Without a packet a body falls through everything; with one and nothing
    // below, each free move falls 0.01 scaled (0.05 world) short.
    Scene scene;
    scene.AddObjects(3);
    MakeMarkedObject(scene.objects[0], Vector3(0, 0, 100));
    scene.objects[0].AddPhysicsBody();
    MakeBody(scene.objects[1], Vector3(50, 0, 100), true);
    MakeFloor(scene.objects[2], 90.0f, -5, 5, -5, 5);  // under the first only

    const float velocities[] = {-0.1f, -0.2f};
    const double plainDrops[] = {0.1, 0.3};
    const double colliderDrops[] = {0.05, 0.2};
    for (int frame = 0; frame < 2; ++frame) {
        scene.PhysicsStep();
        EXPECT_EQ(velocities[frame], scene.objects[0].physicsBody->velocity.z);
        EXPECT_EQ(velocities[frame], scene.objects[1].physicsBody->velocity.z);
        EXPECT_NEAR(100.0 - plainDrops[frame], Centre(scene.objects[0]).z, 1e-5);
        EXPECT_NEAR(100.0 - colliderDrops[frame], Centre(scene.objects[1]).z, 1e-5);
        EXPECT_TRUE(scene.objects[1].collisionPacket->inAir);
    }
    for (int frame = 0; frame < 200; ++frame)
        scene.PhysicsStep();
    EXPECT_LT(Centre(scene.objects[0]).z, 80.0f);
}

TEST(PhysicsStepTest, ColliderWithNothingPendingIsNotSwept)
{
    Scene scene;
    scene.AddObjects(2);
    MakeBody(scene.objects[0], Vector3(0, 0, 6), false);
    MakeBody(scene.objects[1], Vector3(10, 0, 6), true);
    scene.objects[1].physicsBody->gravity = 0.0f;
    MakeFloor(scene.objects[1], 0.0f, -5, 5, -5, 5);
    scene.objects[1].AddCollisionPacket();
    for (int i = 0; i < 2; ++i)
        scene.objects[i].collisionPacket->inAir = false;  // a sweep would set it

    scene.PhysicsStep();
    for (int i = 0; i < 2; ++i) {
        const CollisionPacket& packet = *scene.objects[i].collisionPacket;
        EXPECT_FALSE(packet.inAir) << i;
        EXPECT_TRUE(packet.sourcePoint.IsZero()) << i;
        EXPECT_TRUE(scene.objects[i].transform.IsIdentity());
    }
    ExpectNearVector(Vector3(0, 0, 6), Centre(scene.objects[0]), 0.0);
}

TEST(PhysicsStepTest, ControllerTurnSurvivesTheCorrectedTranslation)
{
    Scene scene;
    scene.AddObjects(2);
    MakeBody(scene.objects[0], Vector3(0, 0, 0), false);
    MakeWallFacingMinusX(scene.objects[1], 4.0f, -10, 10, -10, 10);
    // Turn a quarter and step 3 towards a wall whose surface is 2 away (radius 2).
    Matrix4& m = scene.objects[0].transform;
    m.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);
    m.Translate(3.0f, 0.0f, 0.0f);
    scene.PhysicsStep();

    const SceneObject& body = scene.objects[0];
    EXPECT_NEAR(2.0, Centre(body).x, 0.03);
    EXPECT_LT(Centre(body).x, 2.0f);
    // The x marker turned clockwise about the centre, wherever the centre went.
    ExpectNearVector(Vector3(0, -1, 0), body.vertices[1] - Centre(body));
    ExpectNearVector(Vector3(1, 0, 0), body.vertices[2] - Centre(body));
}

TEST(PhysicsStepTest, RotatingGroupParentCarriesMembersAboutItsCentre)
{
    Scene scene;
    scene.AddObjects(3);
    scene.AddGroups(1);
    MakeMarkedObject(scene.objects[0], Vector3(10, 0, 0));  // member before the parent
    MakeMarkedObject(scene.objects[1], Vector3(0, 0, 0));   // parent
    MakeMarkedObject(scene.objects[2], Vector3(0, 5, 0));   // member after the parent
    scene.objects[1].groupIndex = 0;
    scene.groups[0].AddMember(0);
    scene.groups[0].AddMember(2);
    // The later member also has a motion of its own, which must survive the carry.
    scene.objects[2].transform.Translate(0.0f, 0.0f, 1.0f);
    scene.objects[1].transform.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);

    scene.PhysicsStep();
    ExpectNearVector(Vector3(0, 0, 0), Centre(scene.objects[1]));
    ExpectNearVector(Vector3(0, -10, 0), Centre(scene.objects[0]));
    ExpectNearVector(Vector3(0, -11, 0), scene.objects[0].vertices[1]);  // its x marker turned too
    ExpectNearVector(Vector3(5, 0, 1), Centre(scene.objects[2]));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(scene.objects[i].transform.IsIdentity());
}

TEST(PhysicsStepTest, GroupListingItsOwnParent)
{
    Scene scene;
    scene.AddObjects(2);
    scene.AddGroups(1);
    SceneObject& parent = scene.objects[0];
    SceneObject& member = scene.objects[1];
    MakeMarkedObject(parent, Vector3(0, 0, 0));
    MakeMarkedObject(member, Vector3(5, 0, 0));
    parent.transform.Rotate(kHalfPi, 0.0f, 0.0f, 1.0f);  // local y now along world +x
    parent.BakeTransform();
    parent.groupIndex = 0;
    scene.groups[0].AddMember(0);
    scene.groups[0].AddMember(1);
    for (SceneObject* object : {&parent, &member}) {
        object->ResizeTracks(1);
        object->tracks[0].ResizeSteps(1);
        object->tracks[0].translations[0] = Vector3(0, 1, 0);
        object->tracks[0].axes[0] = Vector3(0, 0, 1);
        object->tracks[0].angles[0] = 0.0f;
    }

    // Pass 1: the parent moves once, not again as its own member.
    parent.transform.Translate(0.0f, 0.0f, 2.0f);
    // Pass 2: the parent steps in world axes, the member in the parent's.
    parent.selectedTrack = 0;
    scene.PhysicsStep();
    ExpectNearVector(Vector3(0, 1, 2), Centre(parent));
    ExpectNearVector(Vector3(6, 0, 2), Centre(member));
    EXPECT_EQ(1, parent.tracks[0].currentStep);
    EXPECT_EQ(1, member.tracks[0].currentStep);
    EXPECT_EQ(-1, member.selectedTrack);
}

TEST(PhysicsStepTest, FreshlySpawnedObjectSkipsOneFrame)
{
    Scene scene;
    scene.AddObjects(2);
    MakeBody(scene.objects[0], Vector3(0, 0, 5.5f), true);
    MakeFloor(scene.objects[1], 0.0f, -10, 10, -10, 10);
    SceneObject& body = scene.objects[0];
    body.attributeSlots[SceneObject::kSpawnStateSlot] = SceneObject::kSpawnedThisFrame;
    body.collisionPacket->inAir = false;

    scene.PhysicsStep();
    EXPECT_EQ(-1, body.attributeSlots[SceneObject::kSpawnStateSlot]);
    EXPECT_EQ(0.0f, body.physicsBody->velocity.z);
    EXPECT_FALSE(body.collisionPacket->inAir);  // not swept
    EXPECT_EQ(5.5f, Centre(body).z);

    scene.PhysicsStep();
    EXPECT_EQ(-0.1f, body.physicsBody->velocity.z);
    EXPECT_TRUE(body.collisionPacket->inAir);
    EXPECT_LT(Centre(body).z, 5.5f);
}

}  // namespace
