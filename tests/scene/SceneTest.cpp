/*
 * Checks that the scene's six record arrays grow without losing what they hold, and that name
 * lookup, group membership and the font name keep to their limits. Each test builds its own Scene
 * or GroupList, so no records pass from one test to another. The usual path is to grow a table,
 * write telling values into its records, grow it again, and then read both the old records and the
 * appended ones. Records are read again through the scene after a growth, because growing may move
 * an array. Message capture is the one state outside the scene, and it has to begin before the
 * lookup whose box is checked.
 */
#include "scene/Scene.h"

#include <cstring>

#include <gtest/gtest.h>

#include "base/Texts.h"
#include "platform/MessageBox.h"

namespace {

// A free group has -1 in each of its 50 slots. The slot number is streamed into the message, so a
// failure says which slot was taken.
void ExpectFreeGroup(const GroupList& group)
{
    EXPECT_EQ(group.slotCount, 50);
    for (int32_t slot = 0; slot < GroupList::kSlotCount; ++slot)
        EXPECT_EQ(group.memberSlots[slot], -1) << "slot " << slot;
}

}  // namespace

TEST(SceneTest, StartsEmptyWithDefaultFont)
{
    Scene scene;
    EXPECT_EQ(scene.logger, nullptr);
    EXPECT_STREQ(scene.fontName, "Courier New");
    const int32_t counts[] = {scene.objectCount, scene.billboardCount, scene.playerCount,
                              scene.groupCount,  scene.textureCount,   scene.lightCount};
    for (int32_t count : counts)
        EXPECT_EQ(count, 0);
    const void* arrays[] = {scene.objects, scene.billboards, scene.players, scene.groups, scene.textures, scene.lights};
    for (const void* array : arrays)
        EXPECT_EQ(array, nullptr);
}

TEST(SceneTest, GrowingByZeroOrLessChangesAndAllocatesNothing)
{
    Scene scene;
    // Zero and a negative count are both tried on a scene that has no arrays yet, so an allocation
    // of any kind would show as a non-null pointer.
    for (int32_t n : {0, -3}) {
        scene.AddObjects(n);
        scene.AddBillboards(n);
        scene.AddPlayers(n);
        scene.AddGroups(n);
        scene.AddTextures(n);
        scene.AddLights(n);
    }
    EXPECT_EQ(scene.objects, nullptr);
    EXPECT_EQ(scene.billboards, nullptr);
    EXPECT_EQ(scene.players, nullptr);
    EXPECT_EQ(scene.groups, nullptr);
    EXPECT_EQ(scene.textures, nullptr);
    EXPECT_EQ(scene.lights, nullptr);
    EXPECT_EQ(scene.objectCount + scene.billboardCount + scene.playerCount + scene.groupCount + scene.textureCount +
                  scene.lightCount,
              0);

    // The second half repeats the call on filled arrays. The addresses are taken before and after,
    // so a growth by zero that copied the records to a new block would show even though the
    // contents stayed equal.
    scene.AddObjects(2);
    scene.AddBillboards(2);
    scene.AddPlayers(2);
    scene.AddGroups(2);
    scene.AddTextures(2);
    scene.AddLights(2);
    const void* before[] = {scene.objects, scene.billboards, scene.players, scene.groups, scene.textures, scene.lights};
    scene.AddObjects(0);
    scene.AddBillboards(0);
    scene.AddPlayers(0);
    scene.AddGroups(0);
    scene.AddTextures(0);
    scene.AddLights(0);
    const void* after[] = {scene.objects, scene.billboards, scene.players, scene.groups, scene.textures, scene.lights};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(before[i], after[i]) << "array " << i;
    // Six arrays of two records each give 12.
    EXPECT_EQ(scene.objectCount + scene.billboardCount + scene.playerCount + scene.groupCount + scene.textureCount +
                  scene.lightCount,
              12);
}

TEST(SceneTest, GrowingObjectsKeepsOldObjectsWholeAndAppendsFreshOnes)
{
    Scene scene;
    scene.AddObjects(3);
    ASSERT_EQ(scene.objectCount, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(scene.objects[i].name, "NoName");
        EXPECT_EQ(scene.objects[i].vertexFloatCount, 30);
    }

    // This reference points into the array as it is before the second growth. It must not be used
    // after AddObjects(2), which may move the objects, so the checks below take a new one, kept.
    SceneObject& first = scene.objects[1];
    std::strcpy(first.name, "Box");
    first.ResizeVertices(3);
    first.vertices[2] = Vector3(4.0f, 5.0f, 6.0f);
    first.ResizeTracks(1);
    first.tracks[0].translations[7] = Vector3(1.0f, 2.0f, 3.0f);
    first.tracks[0].currentStep = 7;
    // The body and the packet hang on pointers that are null in a fresh object. Growth has to
    // carry them over together with the object, or the checks on velocity and recursionDepth below
    // would fail.
    first.AddPhysicsBody();
    first.physicsBody->velocity = Vector3(0.0f, 0.0f, -0.3f);
    first.AddCollisionPacket();
    first.collisionPacket->recursionDepth = 4;

    // 3 + 2 gives 5 objects: indices 0 to 2 are the old ones and 3 and 4 must come out fresh.
    scene.AddObjects(2);
    ASSERT_EQ(scene.objectCount, 5);
    const SceneObject& kept = scene.objects[1];
    EXPECT_STREQ(kept.name, "Box");
    EXPECT_EQ(kept.VertexCount(), 3);
    EXPECT_EQ(kept.vertices[2].y, 5.0f);
    ASSERT_EQ(kept.trackCount, 1);
    EXPECT_EQ(kept.tracks[0].translations[7].z, 3.0f);
    EXPECT_EQ(kept.tracks[0].currentStep, 7);
    ASSERT_NE(kept.physicsBody, nullptr);
    EXPECT_EQ(kept.physicsBody->velocity.z, -0.3f);
    ASSERT_NE(kept.collisionPacket, nullptr);
    EXPECT_EQ(kept.collisionPacket->recursionDepth, 4);
    for (int32_t i : {3, 4}) {
        EXPECT_STREQ(scene.objects[i].name, "NoName");
        EXPECT_EQ(scene.objects[i].physicsBody, nullptr);
        EXPECT_EQ(scene.objects[i].trackCount, 0);
    }
    // The object is still found at index 1, so an index taken before a growth stays valid where a
    // pointer may not.
    EXPECT_EQ(scene.FindObject("Box"), 1);
}

TEST(SceneTest, GrowingPlayersBillboardsTexturesAndLightsKeepsOldRecords)
{
    Scene scene;
    scene.AddPlayers(2);
    scene.players[1].viewportWidth = 320;
    scene.players[1].keySlots[7] = 65;
    scene.AddBillboards(1);
    scene.billboards[0].size = 3.5f;
    scene.AddTextures(1);
    std::strcpy(scene.textures[0].name, "wall.tga");
    scene.textures[0].glTextureName = 7;
    scene.AddLights(1);
    scene.lights[0].slot = 2;
    scene.lights[0].position[1] = 9.0f;

    // The second growth appends behind records that now differ from their defaults. Players go
    // from 2 to 4, so index 3 is the last fresh one; the other tables go from 1 to 2.
    scene.AddPlayers(2);
    scene.AddBillboards(1);
    scene.AddTextures(1);
    scene.AddLights(1);

    ASSERT_EQ(scene.playerCount, 4);
    EXPECT_EQ(scene.players[1].viewportWidth, 320);
    EXPECT_EQ(scene.players[1].keySlots[7], 65);
    // A fresh player has width 100, so a 320 here would mean that an old record had been copied
    // into the new place.
    EXPECT_EQ(scene.players[3].viewportWidth, 100);
    ASSERT_EQ(scene.billboardCount, 2);
    EXPECT_EQ(scene.billboards[0].size, 3.5f);
    EXPECT_EQ(scene.billboards[1].size, 1.0f);
    ASSERT_EQ(scene.textureCount, 2);
    EXPECT_STREQ(scene.textures[0].name, "wall.tga");
    EXPECT_EQ(scene.textures[0].glTextureName, 7u);
    EXPECT_EQ(scene.textures[1].glTextureName, 0u);
    ASSERT_EQ(scene.lightCount, 2);
    EXPECT_EQ(scene.lights[0].slot, 2);
    EXPECT_EQ(scene.lights[0].position[1], 9.0f);
    // A new light must not take over slot 2 from its neighbour; it starts with none.
    EXPECT_EQ(scene.lights[1].slot, Light::kNoSlot);
}

TEST(SceneTest, DefaultBillboardIsAlphaTestedUnitSquareAtOriginWithoutTexture)
{
    Scene scene;
    scene.AddBillboards(20);
    ASSERT_EQ(scene.billboardCount, 20);
    // The last of twenty is read, which shows that the defaults reach the end of the appended
    // range and not just its first record.
    const Billboard& billboard = scene.billboards[19];
    EXPECT_EQ(billboard.textureIndex, -1);
    EXPECT_TRUE(billboard.position.IsZero());
    EXPECT_EQ(billboard.size, 1.0f);
    EXPECT_EQ(billboard.blendMode, 1);
}

TEST(GroupListTest, TakesFiftyMembersInOrderAndRefusesTheFiftyFirst)
{
    GroupList group;
    ExpectFreeGroup(group);
    // The second pass adds 100 again instead of 101, so the slots hold 100, 100, 102 and so on up
    // to 149. A list that dropped duplicates would end one member short.
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_TRUE(group.AddMember(100 + (i == 1 ? 0 : i)));  // a duplicate is stored too
    EXPECT_EQ(group.memberSlots[0], 100);
    EXPECT_EQ(group.memberSlots[1], 100);
    EXPECT_EQ(group.memberSlots[49], 149);

    // The refused member must leave the full list untouched, so all fifty slots are compared once
    // more after the call.
    EXPECT_FALSE(group.AddMember(7));
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_EQ(group.memberSlots[i], 100 + (i == 1 ? 0 : i));
}

TEST(GroupListTest, GrowingTheTableFromTwoToFiveKeepsMembersInTheirSlots)
{
    Scene scene;
    scene.AddGroups(2);
    // 4 goes in before 2, so a list that sorted its members would fail the checks after the
    // growth.
    scene.groups[0].AddMember(4);
    scene.groups[0].AddMember(2);
    scene.groups[1].AddMember(9);

    scene.AddGroups(3);
    ASSERT_EQ(scene.groupCount, 5);
    EXPECT_EQ(scene.groups[0].memberSlots[0], 4);
    EXPECT_EQ(scene.groups[0].memberSlots[1], 2);
    EXPECT_EQ(scene.groups[0].memberSlots[2], -1);
    EXPECT_EQ(scene.groups[1].memberSlots[0], 9);
    EXPECT_EQ(scene.groups[1].memberSlots[1], -1);
    for (int32_t g = 2; g < 5; ++g)
        ExpectFreeGroup(scene.groups[g]);
}

// Arrays keep room past their count, so a table grown a record at a time
// is not copied whole every time; what is appended must still be fresh, even
// where a record was used before the count was set back.
TEST(SceneTest, GrowingOneRecordAtATimeKeepsOldRecordsAndAppendsFreshOnes)
{
    Scene scene;
    // Each group is marked with its own index straight after it is appended, so every later move
    // of the table has to carry the mark along.
    for (int32_t g = 0; g < 1000; ++g) {
        scene.AddGroups(1);
        scene.groups[g].AddMember(g);
    }
    ASSERT_EQ(scene.groupCount, 1000);
    for (int32_t g = 0; g < 1000; ++g) {
        // ASSERT ends the test at the first wrong group, where EXPECT could report a thousand of
        // them.
        ASSERT_EQ(scene.groups[g].memberSlots[0], g);
        ASSERT_EQ(scene.groups[g].memberSlots[1], GroupList::kFreeSlot);
    }

    scene.AddBillboards(3);
    scene.AddObjects(3);
    // This fourth object lands at index 3, the place that is used, given up and then appended
    // again below.
    scene.AddObjects(1);
    std::strcpy(scene.objects[3].name, "Used");
    scene.objects[3].AddPhysicsBody();
    scene.billboards[2].size = 7.0f;
    // Setting the counts back by hand leaves the used records lying just past the end: object 3
    // with its name and body, billboard 2 with size 7. The next growth by one takes those same
    // places and must reset them.
    scene.objectCount = 3;
    scene.billboardCount = 2;
    scene.AddObjects(1);
    scene.AddBillboards(1);
    EXPECT_STREQ(scene.objects[3].name, "NoName");
    EXPECT_EQ(scene.objects[3].physicsBody, nullptr);
    EXPECT_EQ(scene.billboards[2].size, 1.0f);
}

TEST(SceneTest, FindObjectMatchesWholeNamesExactlyAndPrefersTheLowerIndex)
{
    Scene empty;
    EXPECT_EQ(empty.FindObject("Box"), -1);

    Scene scene;
    scene.AddObjects(4);
    std::strcpy(scene.objects[0].name, "Box1");
    std::strcpy(scene.objects[1].name, "Box");
    std::strcpy(scene.objects[2].name, "Box");
    std::strcpy(scene.objects[3].name, "box");
    // "Box" is stored at 1 and 2 and must give 1. "Bo" is only the start of a stored name, "Box12"
    // runs past one, and "BOX" differs in case, so these three find nothing.
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"Box", 1}, {"Box1", 0}, {"box", 3}, {"Bo", -1}, {"Box12", -1}, {"BOX", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(scene.FindObject(c.name), c.index) << c.name;
}

TEST(SceneTest, GetObjectHandsOutTheObjectOrShowsItsBoxOnce)
{
    // Capture starts before any lookup, so the box of the failed one is recorded and can be read
    // back through CapturedMessages.
    BeginMessageCapture();
    Scene scene;
    scene.AddObjects(2);
    std::strcpy(scene.objects[1].name, "Lamp");

    EXPECT_EQ(scene.pGetObject("Lamp"), &scene.objects[1]);
    EXPECT_TRUE(CapturedMessages().empty());

    // "Lamp2" begins with a stored name but is longer, so it counts as not found: the result is
    // null and exactly one box is recorded.
    EXPECT_EQ(scene.pGetObject("Lamp2"), nullptr);
    ASSERT_EQ(CapturedMessages().size(), 1u);
    const CapturedMessage& box = CapturedMessages()[0];
    // The two accented letters are single bytes, so this text is not UTF-8. The blank after each
    // escape also ends it; a hex digit there would be read as part of the escape.
    EXPECT_EQ(box.text, "Objekt hledan\xfd funkc\xed pGetObject nebyl nalezen.");
    EXPECT_TRUE(box.hasCaption);
    EXPECT_EQ(box.caption, kCaptionSad);
    EXPECT_EQ(box.icon, MessageIcon::None);
    EndMessageCapture();
}

TEST(SceneTest, FontNameIsCutAt199Characters)
{
    Scene scene;
    // 250 characters go in and 199 must come out, followed by the terminator.
    const std::string longName(250, 'F');
    scene.SetFontName(longName.c_str());
    EXPECT_EQ(std::string(scene.fontName), longName.substr(0, 199));
    // A shorter name after a long one must end at its own terminator, with none of the old letters
    // showing behind it.
    scene.SetFontName("Arial");
    EXPECT_STREQ(scene.fontName, "Arial");
}
