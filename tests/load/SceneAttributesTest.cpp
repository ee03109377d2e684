/*
 * Each test writes a small scene file with its attribute text into a temporary folder, loads both
 * through Scene::LoadScene and compares the scene's records, the log and the captured message
 * boxes with what the text should give. Load does the writing and loading, and Story then reads
 * the log, so it must come after a Load. Players have to be added before the load, since camera,
 * player and spawn entries bind only to players that exist. Tests that create textures or lights
 * ask for a GL context first and are skipped without one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/Logger.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"
#include "support/SceneFixture.h"
#include "support/LoggedSceneTest.h"
#include "support/TempDir.h"

namespace {

using Entries = std::vector<std::string>;

// Writes scene.bin with the objects and scene.atr with the text, loads it.
class SceneAttributesTest : public LoggedSceneTest {
protected:
    // LoadScene gets the bare file name, so the working directory must be the temporary folder
    // that dir writes to. It is given only the .bin name and finds the .atr of the same base name
    // itself. The function returns void because ASSERT_TRUE needs that; a failed assertion leaves
    // this function only, not the calling test.
    void Load(const std::vector<FixtureObject>& objects, const std::string& attributes,
              const std::string& name = "scene")
    {
        dir.Write(name + ".bin", EncodeSceneFile(SceneOf(objects)));
        dir.Write(name + ".atr", attributes);
        ASSERT_TRUE(scene.LoadScene((name + ".bin").c_str()));
    }
    // The log between the loading entry and the summary.
    Entries Story() const
    {
        Entries log = LogEntries(dir.File("log.txt"));
        // Needs at least two entries in the log: with fewer, the two iterators would not form a
        // range. Everything between them is compared exactly, so one more or one missing entry
        // fails a test.
        return Entries(log.begin() + 1, log.end() - 1);
    }
};

// An object with n vertices in a row along x, centre vertex 0.
FixtureObject Strip(const std::string& name, int n, float x0 = 0.0f)
{
    // The triangle of TriangleObject is kept and only the vertices are replaced. It uses vertices
    // 0 to 2, so n must be at least 3 for the file to be accepted.
    FixtureObject o = TriangleObject(name);
    o.vertices.clear();
    for (int i = 0; i < n; ++i)
        o.vertices.push_back({x0 + float(i), 0, 0});
    return o;
}

TEST_F(SceneAttributesTest, GlobalsOnlyFileGivesEachObjectANoteAndLoadsTheGlobalTexture)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    dir.Write("wall.tga", TgaFile(4, 2, 24));
    Load({TriangleObject("A"), TriangleObject("B")}, "GLOBALS { *TEXTURE wall.tga }");
    // The strings are Windows-1250 bytes. A literal is split after an escape when the next letter
    // is a hexadecimal digit: in "\xe1" followed by "dn", an unsplit literal would read the d as
    // part of the escape.
    EXPECT_EQ(Story(), (Entries{"Tento objekt nem\xe1 \x9e\xe1"
                                "dn\xe9 atributy: A",
                                "Tento objekt nem\xe1 \x9e\xe1"
                                "dn\xe9 atributy: B",
                                "Nahr\xe1na glob\xe1ln\xed textura: wall.tga"}));
    ASSERT_EQ(scene.textureCount, 1);
    EXPECT_STREQ(scene.textures[0].name, "wall.tga");
    EXPECT_EQ(scene.textures[0].width, 4);
    // The global texture takes a record in the scene's table but is bound to no object, so the
    // index stays at -1.
    EXPECT_EQ(scene.objects[0].textureIndex, -1);
}

TEST_F(SceneAttributesTest, SecondRequestForATextureSharesTheFirstOnesGlTexture)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    dir.Write("wall.tga", TgaFile(2, 2, 32));
    // The tab makes C's entry no texture entry at all.
    Load({TriangleObject("A"), TriangleObject("B"), TriangleObject("C")},
         AttributeBlock("A", "*TEXTURE wall.tga") + AttributeBlock("B", "*TEXTURE wall.tga") +
             AttributeBlock("C", "*TEXTURE\twall.tga"));
    // C has a block, so it gets no note about missing attributes, although nothing in the block
    // was recognised as a texture. The last entry comes from the missing GLOBALS block.
    EXPECT_EQ(Story(), (Entries{"Nahr\xe1na textura: wall.tga", "Recyklace textury: wall.tga",
                                "Tato sc\xe9na nem\xe1 \x9e\xe1"
                                "dn\xe9 glob\xe1ln\xed atributy: scene.atr"}));
    // Each request takes a record of its own, even a shared one: two records, one GL texture name.
    // An object's textureIndex therefore counts requests, not files.
    ASSERT_EQ(scene.textureCount, 2);
    EXPECT_NE(scene.textures[0].glTextureName, 0u);
    EXPECT_EQ(scene.textures[1].glTextureName, scene.textures[0].glTextureName);
    EXPECT_EQ(scene.textures[1].components, 4);
    EXPECT_EQ(scene.objects[0].textureIndex, 0);
    EXPECT_EQ(scene.objects[1].textureIndex, 1);
    EXPECT_EQ(scene.objects[2].textureIndex, -1);
}

// The log says which texture failed and why, beside the reader's own box;
// only a file that was read is logged as loaded.
TEST_F(SceneAttributesTest, TexturesThatFailAreLoggedWithTheRefusalNotAsLoaded)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    // Each file fails for a different reason: a pixel depth of 16 bits, too few bytes for an
    // image, and a name that is no regular file. floor.tga and sky.tga are never written, so they
    // fail to open.
    dir.Write("bits16.tga", TgaFile(4, 2, 16));
    dir.Write("short.rgb", std::string(10, '\0'));
    dir.Write("wall.tga", TgaFile(4, 2, 24));
#if defined(_WIN32)
    // A pipe has no name in a folder on Windows; a folder under the name is
    // refused the same way.
    dir.Write("pipe.tga/inside", "x");
#else
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo("pipe.tga", 0644), 0);
#endif
    // floor.tga is asked for twice to show that a failed texture keeps its name: the second
    // request finds the first one's record, is logged as recycled and raises no second box.
    const char* const names[] = {"floor.tga", "floor.tga", "bits16.tga", "short.rgb", "pipe.tga", "wall.tga"};
    std::vector<FixtureObject> objects;
    std::string attributes;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "O" + std::to_string(i);
        objects.push_back(TriangleObject(name));
        attributes += AttributeBlock(name, std::string("*TEXTURE ") + names[i]);
    }
    Load(objects, attributes + AttributeBlock("GLOBALS", "*TEXTURE sky.tga"));
    const char kCannotOpenTga[] = "Nelze otev\xf8\xedt soubor s TGA texturou";
    // The log adds the file name, and for the pipe also the reason, to the text of the box. Seven
    // requests give seven entries, but only five boxes: the repeated floor.tga and the good
    // wall.tga show none.
    EXPECT_EQ(Story(), (Entries{std::string(kCannotOpenTga) + ": floor.tga", "Recyklace textury: floor.tga",
                                "\x8apatn\xe9 TGA bity: bits16.tga", "Textura nejde nahr\xe1t: short.rgb",
                                std::string(kCannotOpenTga) + ": pipe.tga (not a regular file)",
                                "Nahr\xe1na textura: wall.tga", std::string(kCannotOpenTga) + ": sky.tga"}));
    std::vector<std::string> boxes;
    for (const CapturedMessage& m : CapturedMessages())
        boxes.push_back(m.text);
    EXPECT_EQ(boxes, (Entries{kCannotOpenTga, "\x8apatn\xe9 TGA bity", "Textura nejde nahr\xe1t", kCannotOpenTga,
                              kCannotOpenTga}));
    // Failed requests take records too: six from the objects and one from GLOBALS. That puts
    // wall.tga, the sixth request, at index 5.
    ASSERT_EQ(scene.textureCount, 7);
    EXPECT_EQ(scene.textures[5].width, 4);
}

// Later entries of one block search only what the block's own entries added
// since its first search, and find it as a search of every record would; a
// name written between two blocks is found by the next block's first entry.
TEST_F(SceneAttributesTest, EntriesOfOneBlockFindWhatTheBlockAddedAndNamesWrittenBetweenBlocks)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    dir.Write("wall.tga", TgaFile(4, 2, 24));
    // A record matches when its name occurs anywhere in the requested one, and the new record
    // takes over the name found. So xwall.tga becomes a second wall.tga and oldsky.tga a second
    // sky.tga, though sky.tga itself could not be read. The foo.png requests leave records without
    // a name, which must not match, since an empty string occurs in every name.
    Load({TriangleObject("A")},
         AttributeBlock("GLOBALS",
                        "*TEXTURE foo.png\n*TEXTURE wall.tga\n*TEXTURE foo.png\n*TEXTURE xwall.tga\n"
                        "*TEXTURE sky.tga\n*TEXTURE oldsky.tga"));
    ASSERT_EQ(scene.textureCount, 6);
    const char* const names[] = {"", "wall.tga", "", "wall.tga", "sky.tga", "sky.tga"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(scene.textures[i].name, names[i]) << i;
    EXPECT_EQ(scene.textures[3].glTextureName, scene.textures[1].glTextureName);
    EXPECT_EQ(scene.textures[5].glTextureName, scene.textures[4].glTextureName);

    // Record 2 was nameless until now. The first entry of the next block must search all the
    // records to find "foo" inside "foo.png"; a search that went on from where the previous block
    // ended would miss it.
    std::strcpy(scene.textures[2].name, "foo");
    dir.Write("more.atr", AttributeBlock("GLOBALS", "*TEXTURE foo.png\n*TEXTURE foo.png"));
    ASSERT_TRUE(scene.LoadGlobalAttributes("more.atr"));
    // LoadGlobalAttributes adds to the table instead of starting it anew: six records and two more
    // requests make eight.
    ASSERT_EQ(scene.textureCount, 8);
    EXPECT_STREQ(scene.textures[6].name, "foo");
    EXPECT_STREQ(scene.textures[7].name, "foo");
}

// A name no reader takes leaves a record without a name; it must not be
// found for every later request, which would then all share its nothing.
TEST_F(SceneAttributesTest, TextureNamingNoKnownTypeLoadsNothingAndCapturesNoLaterName)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    dir.Write("wall.tga", TgaFile(4, 2, 24));
    Load({TriangleObject("A"), TriangleObject("B"), TriangleObject("C")},
         AttributeBlock("A", "*TEXTURE foo.png") + AttributeBlock("B", "*TEXTURE wall.tga") +
             AttributeBlock("C", "*TEXTURE foo.png") + AttributeBlock("GLOBALS", "*TEXTURE wall.tga"));
    // The second foo.png is logged as a failure again, not as recycled, because the first left no
    // name to be found. The wall.tga requests on either side of it still share one texture.
    EXPECT_EQ(Story(), (Entries{"Textura nejde nahr\xe1t: foo.png", "Nahr\xe1na textura: wall.tga",
                                "Textura nejde nahr\xe1t: foo.png", "Recyklace textury: wall.tga"}));
    // No box appears for an unknown type, unlike for a file that a reader refuses; the log is the
    // only place that tells of it.
    EXPECT_TRUE(CapturedMessages().empty());
    ASSERT_EQ(scene.textureCount, 4);
    EXPECT_EQ(scene.textures[1].width, 4);
    EXPECT_NE(scene.textures[1].glTextureName, 0u);
    EXPECT_EQ(scene.textures[3].glTextureName, scene.textures[1].glTextureName);
    EXPECT_EQ(scene.objects[1].textureIndex, 1);
    // An object whose texture failed still points at its own record, here the third request's, and
    // not at -1.
    EXPECT_EQ(scene.objects[2].textureIndex, 2);
}

TEST_F(SceneAttributesTest, GroupEntriesGrowTheTableAndIgnoreNumbersNoTableHolds)
{
    // A number is taken only from 0 to 65535. For A, -2 is ignored and parent 0 replaces parent 1;
    // for B, 2000000000 and both parent entries are ignored, which leaves it without a parent.
    Load({TriangleObject("A"), TriangleObject("B")},
         AttributeBlock("A", "*GROUPMEMBER 3\n*GROUPMEMBER -2\n*GROUPPARENT 1\n*GROUPPARENT 0") +
             AttributeBlock("B",
                            "*GROUPMEMBER 3\n*GROUPMEMBER 2000000000\n*GROUPPARENT -1\n"
                            "*GROUPMEMBER 65535\n*GROUPPARENT 65536"));
    // 65535 is the largest group number.
    ASSERT_EQ(scene.groupCount, 65536);
    // Group 65535 exists only because B asked for it: the table grows to the number plus one,
    // 65536 groups.
    EXPECT_EQ(scene.groups[65535].memberSlots[0], 1);
    // Members fill the slots in the order they join, and -1 marks the first free slot.
    EXPECT_EQ(scene.groups[3].memberSlots[0], 0);
    EXPECT_EQ(scene.groups[3].memberSlots[1], 1);
    EXPECT_EQ(scene.groups[3].memberSlots[2], -1);
    // Being A's parent does not make group 0 hold A as a member; the two keywords are kept apart.
    EXPECT_EQ(scene.groups[0].memberSlots[0], -1);
    // The last parent entry wins; a negative one changes nothing.
    EXPECT_EQ(scene.objects[0].groupIndex, 0);
    EXPECT_EQ(scene.objects[1].groupIndex, -1);
}

TEST_F(SceneAttributesTest, RolesApplyInKeywordOrderWhateverTheirTextOrder)
{
    scene.AddPlayers(1);
    // Cam has 14 vertices so that 12 and 13 exist. Its second camera entry names player 1, who
    // does not exist as only one was added, and must not disturb player 0.
    Load({Strip("Cam", 14), TriangleObject("Body"), Strip("Ghost", 3)},
         AttributeBlock("Cam", "*CAMERAOBJECT 0 12 13\n*CAMERAOBJECT 1 2 3") +
             AttributeBlock("Body", "*INVISIBLE *NOCOLLIDER *COLLIDER *PHYSICS 0.5 0.2 0.9 *PLAYEROBJECT 0") +
             AttributeBlock("Ghost", "*PHYSICS 1 1 1 *PHYSICS 0.25 0.5 0.75 *CAMERAOBJECT 0 1 5"));
    const Player& player = scene.players[0];
    // Ghost's camera names a vertex it does not have and is left out.
    EXPECT_EQ(player.cameraObjectIndex, 0);
    EXPECT_EQ(player.eyeVertexIndex, 12);
    EXPECT_EQ(player.targetVertexIndex, 13);
    EXPECT_EQ(player.playerObjectIndex, 1);

    const SceneObject& body = scene.objects[1];
    EXPECT_EQ(body.attributeSlots[SceneObject::kInvisibleFlagSlot], 1);
    // *COLLIDER comes after *NOCOLLIDER in the text, so if the text order decided, the flag would
    // be set.
    EXPECT_EQ(body.attributeSlots[SceneObject::kColliderFlagSlot], 0);
    EXPECT_NE(body.collisionPacket, nullptr);
    ASSERT_NE(body.physicsBody, nullptr);
    EXPECT_FLOAT_EQ(body.physicsBody->gravity, 0.5f);
    EXPECT_FLOAT_EQ(body.physicsBody->bounce, 0.2f);
    EXPECT_FLOAT_EQ(body.physicsBody->friction, 0.9f);
    EXPECT_FLOAT_EQ(body.physicsBody->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(body.physicsBody->velocity.z, 0.0f);
    ASSERT_NE(scene.objects[2].physicsBody, nullptr);
    // Of two *PHYSICS entries in one block the later one's values stay: 0.25, not 1.
    EXPECT_FLOAT_EQ(scene.objects[2].physicsBody->gravity, 0.25f);
    // Ghost has physics but no collision packet, so *PHYSICS alone does not create one.
    EXPECT_EQ(scene.objects[2].collisionPacket, nullptr);
}

TEST_F(SceneAttributesTest, CameraAndPlayerBindingsNeedThePlayerToExist)
{
    // With no players, all three bindings are passed over without a box. That differs from a spawn
    // point whose player exists but has no object yet, which does show one.
    Load({Strip("Cam", 14)}, AttributeBlock("Cam", "*CAMERAOBJECT 0 12 13 *PLAYEROBJECT 0 *PLAYERSPAWNPOINT 0"));
    EXPECT_EQ(scene.playerCount, 0);
    EXPECT_TRUE(CapturedMessages().empty());
    EXPECT_EQ(Story().size(), 1u);  // only the missing global block
}

TEST_F(SceneAttributesTest, SpawnPointBeforeItsPlayerObjectIsShownAndSkipped)
{
    scene.AddPlayers(1);
    // Within one block the spawn point comes before the binding, whatever the text order.
    Load({Strip("Spawn", 3, 5.0f), Strip("Hero", 3)},
         AttributeBlock("Spawn", "*PLAYEROBJECT 0 *PLAYERSPAWNPOINT 0 *INVISIBLE") +
             AttributeBlock("Hero", "*PLAYEROBJECT 0"));
    // When Spawn's spawn point is applied, player 0 has no object yet, although the same block
    // names one earlier in the text.
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].text, "*PLAYERSPAWNPOINT: Je\x9at\xec neexistuje PlayerObject");
    EXPECT_EQ(CapturedMessages()[0].caption, ":-(");
    EXPECT_EQ(CapturedMessages()[0].icon, MessageIcon::Stop);
    // The rest of the block still applies.
    EXPECT_EQ(scene.objects[0].attributeSlots[SceneObject::kInvisibleFlagSlot], 1);
    // Spawn was bound first and Hero's block then took the player over: the last *PLAYEROBJECT
    // wins. Neither object has been moved, as the skipped spawn point is not made up for later.
    EXPECT_EQ(scene.players[0].playerObjectIndex, 1);
    EXPECT_TRUE(scene.objects[0].transform.IsIdentity());
    EXPECT_TRUE(scene.objects[1].transform.IsIdentity());
}

TEST_F(SceneAttributesTest, SpawnPointsMoveTheBoundPlayerObjectThroughItsTransform)
{
    scene.AddPlayers(2);
    FixtureObject hero = Strip("Hero", 3, 1.0f);
    hero.centre = 1;  // at (2, 0, 0)
    FixtureObject spawn = Strip("Spawn", 3, 10.0f);
    spawn.vertices[0] = {10, 4, 3};
    // Two objects are called Spawn, and the second is reached as Spawn1, the name it gets on
    // loading. Hero's block comes first so that player 1 has an object when the spawn points are
    // applied.
    Load({hero, spawn, Strip("Spawn", 3, 0.0f)}, AttributeBlock("Hero", "*PLAYEROBJECT 1") +
                                                     AttributeBlock("Spawn", "*PLAYERSPAWNPOINT 1") +
                                                     AttributeBlock("Spawn1", "*PLAYERSPAWNPOINT 1"));
    EXPECT_TRUE(CapturedMessages().empty());
    const SceneObject& player = scene.objects[0];
    // The move is only noted in the transform: x is (10 - 2) + (0 - 2) = 6, y is 4 and z is 3,
    // because the second spawn point adds nothing to those two.
    EXPECT_EQ(player.attributeSlots[SceneObject::kSpawnStateSlot], SceneObject::kSpawnedThisFrame);
    // Both offsets are measured from the centre that has not moved yet and add up.
    EXPECT_FLOAT_EQ(player.transform.m[3], (10.0f - 2.0f) + (0.0f - 2.0f));
    EXPECT_FLOAT_EQ(player.transform.m[7], 4.0f);
    EXPECT_FLOAT_EQ(player.transform.m[11], 3.0f);
    EXPECT_FLOAT_EQ(player.vertices[1].x, 2.0f);  // nothing baked before the first frame
    // The step bakes the waiting transform into the vertices, taking the centre from x = 2 to 8.
    // Hero has no *PHYSICS entry, so the spawn offset is the whole move.
    scene.PhysicsStep();
    EXPECT_FLOAT_EQ(scene.objects[0].vertices[1].x, 2.0f + 6.0f);
    EXPECT_FLOAT_EQ(scene.objects[0].vertices[1].y, 4.0f);
    EXPECT_FLOAT_EQ(scene.objects[0].vertices[1].z, 3.0f);
}

TEST_F(SceneAttributesTest, ShortLightTakesItsMissingValuesFromWhatFollows)
{
    if (!EnsureGlTestContext())
        GTEST_SKIP() << GlTestContextError();
    // A light takes 24 numbers: four each for ambient, diffuse, specular and position, three for
    // the spot direction and five single values. The first entry has only 23, so reading runs on
    // past the line end and the next keyword to 0.25.
    Load({}, AttributeBlock("GLOBALS",
                            "*LIGHT 0.1 0.2 0.3 1  0.5 0.6 0.7 1  0.8 0.9 1 1  1 2 3 1  0 0 -1  2 45 1 0.5\n"
                            "*LIGHT 0.25 0 0 1  1 1 1 1  1 1 1 1  0 0 1 0  0 0 -1  0 180 1 0 0"));
    ASSERT_EQ(scene.lightCount, 2);
    const Light& first = scene.lights[0];
    EXPECT_NE(first.slot, -1);
    EXPECT_FLOAT_EQ(first.ambient[2], 0.3f);
    EXPECT_FLOAT_EQ(first.diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(first.specular[1], 0.9f);
    EXPECT_FLOAT_EQ(first.position[1], 2.0f);
    EXPECT_FLOAT_EQ(first.position[3], 1.0f);
    EXPECT_FLOAT_EQ(first.spotDirection[2], -1.0f);
    EXPECT_FLOAT_EQ(first.spotExponent, 2.0f);
    EXPECT_FLOAT_EQ(first.spotCutoff, 45.0f);
    EXPECT_FLOAT_EQ(first.constantAttenuation, 1.0f);
    EXPECT_FLOAT_EQ(first.linearAttenuation, 0.5f);
    // The 24th number is the second entry's first.
    EXPECT_FLOAT_EQ(first.quadraticAttenuation, 0.25f);
    // The number lent to the first light is not used up: the second entry is still read from its
    // own start and has all 24 values.
    EXPECT_FLOAT_EQ(scene.lights[1].ambient[0], 0.25f);
    EXPECT_FLOAT_EQ(scene.lights[1].quadraticAttenuation, 0.0f);
}

}  // namespace
