/*
 * Checks the starting values of scene objects, their sub-records and players, and that CopyTo
 * makes complete, independent copies. Fill gives an object content in its arrays, tracks,
 * sub-records and scalars; the copy tests use it once as the source and once as a destination
 * whose old content must disappear. Arrays have to be sized, and sub-records added, before they
 * are written, because a new object has neither texture arrays nor tracks nor sub-records.
 */
#include "scene/SceneObject.h"

#include <cstring>

#include <gtest/gtest.h>

#include "scene/Player.h"

namespace {

// Compares exactly, without tolerance: the values are stored or copied, not computed, so any
// difference is an error.
void ExpectVector(Vector3 v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// An object with something in every array, sub-record and scalar.
void Fill(SceneObject& object)
{
    std::strcpy(object.name, "Crate");
    // This one call sizes the vertices, colours and normals alike; the loop below writes all
    // three.
    object.ResizeVertices(5);
    object.ResizeTriangles(2);
    for (int32_t i = 0; i < 5; ++i) {
        object.vertices[i] = Vector3(float(i), 2.0f * i, 0.5f);
        object.colours[i] = Vector3(0.25f, 0.5f, float(i) / 5.0f);
        object.normals[i] = Vector3(0.0f, 0.0f, float(i));
    }
    // Two triangles are 6 indices, exactly what ResizeTriangles(2) made room for, so the copy
    // below fills the array to its end.
    const int32_t triangles[] = {0, 1, 2, 2, 3, 4};
    std::memcpy(object.indices, triangles, sizeof triangles);
    // Three texture coordinates against five vertices: the two arrays have separate lengths, and a
    // copy must not use one count for the other.
    object.ResizeTexCoords(3);
    object.texCoords[2] = Vector3(0.5f, 0.75f, 0.0f);
    object.ResizeTexTriangles(2);
    std::memcpy(object.texIndices, triangles, sizeof triangles);
    object.ResizeTracks(2);
    // Track 0 keeps its default of 100 steps, so the two tracks differ in length and each must be
    // copied by its own count.
    object.tracks[1].ResizeSteps(3);
    object.tracks[1].angles[2] = 1.5f;
    object.tracks[1].axes[2] = Vector3(0.0f, 0.0f, 1.0f);
    object.tracks[1].fourthVectors[0] = Vector3(7.0f, 7.0f, 7.0f);
    object.tracks[1].currentStep = 2;
    // The packet pointer is null until this call, so it has to come before the writes. The values
    // given differ from the defaults; inAir, for one, starts as true.
    object.AddCollisionPacket();
    object.collisionPacket->safePosition = Vector3(1.0f, 1.0f, 1.0f);
    object.collisionPacket->recursionDepth = 3;
    object.collisionPacket->inAir = false;
    object.AddPhysicsBody();
    object.physicsBody->velocity = Vector3(0.1f, 0.2f, 0.3f);
    object.physicsBody->gravity = 0.5f;
    // The five roles get five different vertices, so a copy that swapped two of them would be
    // noticed.
    object.centreVertexIndex = 4;
    object.xMarkerVertexIndex = 1;
    object.yMarkerVertexIndex = 2;
    object.zMarkerVertexIndex = 3;
    object.scratchVertexIndex = 0;
    object.boundingRadius = 8.5f;
    object.selectedTrack = 1;
    object.textureIndex = 3;
    object.groupIndex = 2;
    // Moves the transform away from identity, which is what a new object has.
    object.transform.Translate(1.0f, 2.0f, 3.0f);
    object.attributeSlots[SceneObject::kInvisibleFlagSlot] = 1;
    object.attributeSlots[9] = 5;
}

}  // namespace

TEST(SceneObjectTest, NewObjectHasTenDegenerateTrianglesAndNoRoles)
{
    SceneObject object;
    // Both counts are 30 for different reasons: 10 vertices of 3 floats, and 10 triangles of 3
    // indices.
    EXPECT_EQ(object.vertexFloatCount, 30);
    EXPECT_EQ(object.indexCount, 30);
    EXPECT_EQ(object.texIndexCount, 0);
    EXPECT_EQ(object.texCoordFloatCount, 0);
    EXPECT_EQ(object.texCoords, nullptr);
    EXPECT_EQ(object.texIndices, nullptr);
    EXPECT_EQ(object.tracks, nullptr);
    EXPECT_EQ(object.trackCount, 0);
    EXPECT_EQ(object.collisionPacket, nullptr);
    EXPECT_EQ(object.physicsBody, nullptr);
    for (int32_t i = 0; i < 10; ++i) {
        ExpectVector(object.vertices[i], 0.0f, 0.0f, 0.0f);
        ExpectVector(object.colours[i], 1.0f, 1.0f, 1.0f);
        ExpectVector(object.normals[i], 1.0f, 1.0f, 1.0f);
    }
    // With every index 0, each triangle has the same vertex for all its corners and so covers no
    // area.
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_EQ(object.indices[i], 0);
    EXPECT_EQ(object.centreVertexIndex, 0);
    EXPECT_EQ(object.xMarkerVertexIndex, 0);
    EXPECT_EQ(object.yMarkerVertexIndex, 0);
    EXPECT_EQ(object.zMarkerVertexIndex, 0);
    // Index 0 is a valid texture, group or track, so -1 stands for none. The vertex roles above
    // start at 0 instead, which is a real vertex.
    EXPECT_EQ(object.textureIndex, -1);
    EXPECT_EQ(object.groupIndex, -1);
    EXPECT_EQ(object.selectedTrack, -1);
    EXPECT_EQ(object.boundingRadius, 1.0f);
    EXPECT_STREQ(object.name, "NoName");
    EXPECT_TRUE(object.transform.IsIdentity());
    for (int32_t slot : object.attributeSlots)
        EXPECT_EQ(slot, -1);
}

TEST(SceneObjectTest, SubRecordsStartWithTheirInitialValues)
{
    MotionTrack track;
    // A new track already has 100 zeroed steps; code that wants fewer has to call ResizeSteps.
    EXPECT_EQ(track.stepCount, 100);
    EXPECT_EQ(track.currentStep, 0);
    for (int32_t i = 0; i < 100; ++i) {
        EXPECT_TRUE(track.translations[i].IsZero());
        EXPECT_TRUE(track.axes[i].IsZero());
        EXPECT_TRUE(track.fourthVectors[i].IsZero());
    }

    PhysicsBody body;
    ExpectVector(body.velocity, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(body.gravity, 1.0f);
    EXPECT_EQ(body.bounce, 0.5f);
    EXPECT_EQ(body.friction, 0.5f);

    CollisionPacket packet;
    ExpectVector(packet.velocity, 0.0f, 0.0f, 0.0f);
    ExpectVector(packet.sourcePoint, 0.0f, 0.0f, 0.0f);
    ExpectVector(packet.radii, 2.0f, 2.0f, 5.0f);
    ExpectVector(packet.safePosition, 0.0f, 0.0f, 0.0f);
    ExpectVector(packet.intersectionPoint, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(packet.foundCollision);
    // Of the three flags this is the one that starts as true.
    EXPECT_TRUE(packet.inAir);
    EXPECT_FALSE(packet.edgeHit);
    EXPECT_EQ(packet.nearestDistance, 0.0f);
    EXPECT_EQ(packet.recursionDepth, 0);
}

TEST(SceneObjectTest, AddingASubRecordAgainReplacesItWithAFreshOne)
{
    SceneObject object;
    object.AddPhysicsBody();
    object.physicsBody->velocity = Vector3(1.0f, 0.0f, -2.0f);
    object.physicsBody->gravity = 0.2f;
    object.physicsBody->bounce = 0.9f;
    object.physicsBody->friction = 0.1f;
    // Adding again resets the record and does not keep it, so a caller that only wants to be sure
    // there is one must test the pointer first.
    object.AddPhysicsBody();
    ExpectVector(object.physicsBody->velocity, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(object.physicsBody->gravity, 1.0f);
    EXPECT_EQ(object.physicsBody->bounce, 0.5f);
    EXPECT_EQ(object.physicsBody->friction, 0.5f);

    // The collision packet follows the same rule as the physics body.
    object.AddCollisionPacket();
    object.collisionPacket->recursionDepth = 9;
    object.collisionPacket->inAir = false;
    object.AddCollisionPacket();
    EXPECT_EQ(object.collisionPacket->recursionDepth, 0);
    EXPECT_TRUE(object.collisionPacket->inAir);
}

TEST(SceneObjectTest, CopyIsCompleteAndSharesNoStorage)
{
    SceneObject source;
    Fill(source);
    // The destination starts with the default 10 vertices and 10 triangles, so the copy also has
    // to shrink its arrays.
    SceneObject copy;
    source.CopyTo(copy);

    EXPECT_STREQ(copy.name, "Crate");
    // These are fatal checks because the loops and comparisons below would read outside the copy's
    // arrays if a count were wrong. 5 vertices give 15 floats, 3 texture coordinates give 9.
    ASSERT_EQ(copy.vertexFloatCount, 15);
    ASSERT_EQ(copy.indexCount, 6);
    ASSERT_EQ(copy.texCoordFloatCount, 9);
    ASSERT_EQ(copy.texIndexCount, 6);
    for (int32_t i = 0; i < 5; ++i) {
        ExpectVector(copy.vertices[i], float(i), 2.0f * i, 0.5f);
        ExpectVector(copy.colours[i], 0.25f, 0.5f, float(i) / 5.0f);
        ExpectVector(copy.normals[i], 0.0f, 0.0f, float(i));
    }
    EXPECT_EQ(std::memcmp(copy.indices, source.indices, 6 * sizeof(int32_t)), 0);
    EXPECT_EQ(std::memcmp(copy.texIndices, source.texIndices, 6 * sizeof(int32_t)), 0);
    ExpectVector(copy.texCoords[2], 0.5f, 0.75f, 0.0f);
    ASSERT_EQ(copy.trackCount, 2);
    // The track that was not resized keeps its 100 steps beside one with 3.
    EXPECT_EQ(copy.tracks[0].stepCount, 100);
    ASSERT_EQ(copy.tracks[1].stepCount, 3);
    EXPECT_EQ(copy.tracks[1].currentStep, 2);
    EXPECT_EQ(copy.tracks[1].angles[2], 1.5f);
    ExpectVector(copy.tracks[1].axes[2], 0.0f, 0.0f, 1.0f);
    ExpectVector(copy.tracks[1].fourthVectors[0], 7.0f, 7.0f, 7.0f);
    ASSERT_NE(copy.collisionPacket, nullptr);
    ExpectVector(copy.collisionPacket->radii, 2.0f, 2.0f, 5.0f);
    ExpectVector(copy.collisionPacket->safePosition, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(copy.collisionPacket->recursionDepth, 3);
    EXPECT_FALSE(copy.collisionPacket->inAir);
    ASSERT_NE(copy.physicsBody, nullptr);
    ExpectVector(copy.physicsBody->velocity, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(copy.physicsBody->gravity, 0.5f);
    EXPECT_EQ(copy.centreVertexIndex, 4);
    EXPECT_EQ(copy.xMarkerVertexIndex, 1);
    EXPECT_EQ(copy.yMarkerVertexIndex, 2);
    EXPECT_EQ(copy.zMarkerVertexIndex, 3);
    EXPECT_EQ(copy.scratchVertexIndex, 0);
    EXPECT_EQ(copy.boundingRadius, 8.5f);
    EXPECT_EQ(copy.selectedTrack, 1);
    EXPECT_EQ(copy.textureIndex, 3);
    EXPECT_EQ(copy.groupIndex, 2);
    // Compares the whole arrays, so slots and matrix elements that Fill left alone are covered
    // too.
    EXPECT_EQ(std::memcmp(copy.transform.m, source.transform.m, sizeof copy.transform.m), 0);
    EXPECT_EQ(std::memcmp(copy.attributeSlots, source.attributeSlots, sizeof copy.attributeSlots), 0);

    // Distinct addresses alone do not prove that nothing is shared deeper down, so the copy is
    // also written to below and the source read again.
    EXPECT_NE(copy.vertices, source.vertices);
    EXPECT_NE(copy.tracks[1].translations, source.tracks[1].translations);
    EXPECT_NE(copy.physicsBody, source.physicsBody);
    EXPECT_NE(copy.collisionPacket, source.collisionPacket);
    copy.vertices[1].x = 99.0f;
    copy.tracks[1].translations[0] = Vector3(5.0f, 5.0f, 5.0f);
    copy.physicsBody->velocity.z = -4.0f;
    // Still the value Fill gave to vertex 1.
    EXPECT_EQ(source.vertices[1].x, 1.0f);
    EXPECT_TRUE(source.tracks[1].translations[0].IsZero());
    EXPECT_EQ(source.physicsBody->velocity.z, 0.3f);
}

TEST(SceneObjectTest, CopyOfAPlainObjectLeavesTheDestinationWithoutSubRecordsOrTextureArrays)
{
    SceneObject plain;
    // This destination never had sub-records, so the nulls below only show that the copy creates
    // none.
    SceneObject fresh;
    plain.CopyTo(fresh);
    EXPECT_EQ(fresh.collisionPacket, nullptr);
    EXPECT_EQ(fresh.physicsBody, nullptr);

    // A destination that had them becomes a copy all the same.
    SceneObject used;
    // Here the copy has to remove what the destination owned: sub-records, texture arrays and
    // tracks must go, and the vertex array must grow from 15 floats back to 30.
    Fill(used);
    plain.CopyTo(used);
    EXPECT_EQ(used.collisionPacket, nullptr);
    EXPECT_EQ(used.physicsBody, nullptr);
    EXPECT_EQ(used.texCoords, nullptr);
    EXPECT_EQ(used.texIndices, nullptr);
    EXPECT_EQ(used.tracks, nullptr);
    EXPECT_EQ(used.trackCount, 0);
    EXPECT_EQ(used.vertexFloatCount, 30);
    EXPECT_STREQ(used.name, "NoName");
    EXPECT_TRUE(used.transform.IsIdentity());
}

TEST(PlayerTest, NewPlayerIsAnAnonymousKeyboardPlayerWithoutBindings)
{
    Player player;
    EXPECT_STREQ(player.name, "Anonymous");
    EXPECT_EQ(player.maxSpeedPerFrame, 0.1f);
    EXPECT_EQ(player.spareFloat, 0.0f);
    EXPECT_EQ(player.headLimit, 0.0f);
    // A new player is tied to no object and no vertex; -1 stands for none in all four indices.
    EXPECT_EQ(player.cameraObjectIndex, -1);
    EXPECT_EQ(player.playerObjectIndex, -1);
    EXPECT_EQ(player.eyeVertexIndex, -1);
    EXPECT_EQ(player.targetVertexIndex, -1);
    ExpectVector(player.upVector, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(player.controller, 0);
    const uint8_t keys[8] = {38, 40, 37, 39, 33, 34, 188, 190};
    // The order of the slots matters as well as their values, so the eight bytes are compared as a
    // block.
    EXPECT_EQ(std::memcmp(player.keySlots, keys, sizeof keys), 0);
    EXPECT_EQ(player.viewportX, 0);
    EXPECT_EQ(player.viewportY, 0);
    EXPECT_EQ(player.viewportWidth, 100);
    EXPECT_EQ(player.viewportHeight, 100);
}

TEST(PlayerTest, CopyCarriesEveryField)
{
    // Every field needs a value other than its default here. A field left at the default would be
    // equal in both players even if CopyTo forgot it, so a new field has to be added to this list.
    Player source;
    std::strcpy(source.name, "Two");
    source.maxSpeedPerFrame = 0.4f;
    source.spareFloat = 2.0f;
    source.headLimit = 0.7f;
    source.cameraObjectIndex = 3;
    source.playerObjectIndex = 4;
    source.eyeVertexIndex = 12;
    source.targetVertexIndex = 13;
    source.upVector = Vector3(0.0f, 1.0f, 0.0f);
    source.controller = Player::kControllerJoystick;
    // Values 65 to 72, different in each slot, so that slots copied in the wrong order would show.
    for (int i = 0; i < 8; ++i)
        source.keySlots[i] = uint8_t(65 + i);
    source.viewportX = 10;
    source.viewportY = 20;
    source.viewportWidth = 300;
    source.viewportHeight = 200;

    Player copy;
    source.CopyTo(copy);
    // Compares raw bytes, including any padding and the part of the name after its terminator.
    // This works only while Player holds plain values; a member owning storage would make equal
    // players differ.
    EXPECT_EQ(std::memcmp(&copy, &source, sizeof copy), 0);
}
