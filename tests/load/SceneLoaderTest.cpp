/*
 * Writes small encoded scenes and attribute texts into a working folder, loads them with LoadScene
 * and checks what the scene then holds: names, counts, vertices, tracks, textures and attribute
 * slots. The log is checked as closely as the data, since its entries show the course of a load: a
 * start line, trouble with attributes or textures, then the totals. A geometry file that cannot be
 * opened makes the load fail and shows a message box, while a missing attribute file is logged and
 * the load still succeeds. Accented letters in the expected texts are single bytes such as \xe1.
 */
#include "load/GeometryFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/Logger.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "support/LoggedSceneTest.h"
#include "support/TempDir.h"

namespace {

using Entries = std::vector<std::string>;

// A scene in a fresh working folder, logging into log.txt there, with
// message boxes captured.
class SceneLoaderTest : public LoggedSceneTest {
protected:
    void WriteScene(const std::string& name, const FixtureScene& s) { dir.Write(name, EncodeSceneFile(s)); }
};

// EXPECT_FLOAT_EQ allows four ulps, so computed values such as normals need not match to the last
// bit.
void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(SceneLoaderTest, EmptyFileAddsNothingButAppliesGlobalsAndLogsZeroTotals)
{
    WriteScene("empty.bin", FixtureScene{});
    dir.Write("empty.atr", AttributeBlock("GLOBALS", "*TEXTURE plain.img"));
    // The expected stamp 18.12.2026 12:5:7 shows the field order: year, month, a value the log
    // does not print, day, hour, minute, second.
    const LocalTimeOfDay noon{2026, 12, 5, 18, 12, 5, 7, 0};
    SetFixedLocalTime(&noon);
    // EXPECT rather than ASSERT: a failed ASSERT would leave the test here and skip the
    // SetFixedLocalTime(nullptr) below.
    EXPECT_TRUE(scene.LoadScene("empty.bin"));
    SetFixedLocalTime(nullptr);

    EXPECT_EQ(scene.objectCount, 0);
    // The texture takes a slot although its image cannot be loaded, as the log entry for plain.img
    // shows.
    EXPECT_EQ(scene.textureCount, 1);
    EXPECT_EQ(Log(), (Entries{"Nahr\xe1v\xe1 se sc\xe9na: empty.bin", "Textura nejde nahr\xe1t: plain.img",
                              "Sc\xe9na nahr\xe1ha: 0 Objekt\xf9, 0 Polygon\xf9, 0 Vertex\xf9."}));
    // The entries from Log() carry no time stamp, so the stamp is looked for in the raw text.
    // Minutes and seconds are not padded with zeros: 12:5:7.
    const std::string raw = dir.Read("log.txt");
    EXPECT_NE(raw.find(AsLogged("\n18.12.2026 12:5:7 Sc\xe9na nahr\xe1ha: 0 Objekt\xf9, 0 Polygon\xf9, 0 Vertex\xf9.\n")),
              std::string::npos);
    EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(SceneLoaderTest, OneTriangleGetsFileColoursNormalsAndRadiusAroundItsCentre)
{
    FixtureObject o = TriangleObject("Tri");
    o.colours = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}};
    o.centre = 1;
    o.scratch = 2;
    o.zMarker = 2;
    WriteScene("tri.bin", SceneOf({o}));
    ASSERT_TRUE(scene.LoadScene("tri.bin"));

    ASSERT_EQ(scene.objectCount, 1);
    const SceneObject& s = scene.objects[0];
    EXPECT_STREQ(s.name, "Tri");
    // Counted in floats, not vertices: three corners of three floats each.
    EXPECT_EQ(s.vertexFloatCount, 9);
    EXPECT_EQ(s.indexCount, 3);
    EXPECT_EQ(s.texCoordFloatCount, 0);
    EXPECT_EQ(s.texCoords, nullptr);
    EXPECT_EQ(s.trackCount, 0);
    EXPECT_EQ(s.indices[0], 0);
    EXPECT_EQ(s.indices[2], 2);
    ExpectVector(s.vertices[1], 1, 0, 0);
    ExpectVector(s.colours[0], 1, 0, 0);
    ExpectVector(s.colours[2], 0, 0, 0.5f);
    for (int v = 0; v < 3; ++v)
        ExpectVector(s.normals[v], 0, 0, 1);
    EXPECT_EQ(s.centreVertexIndex, 1);
    EXPECT_EQ(s.scratchVertexIndex, 2);
    EXPECT_EQ(s.zMarkerVertexIndex, 2);
    // The distance is taken from the centre vertex 1 at (1, 0, 0), not from the origin; the
    // farthest corner is sqrt(2) away.
    EXPECT_FLOAT_EQ(s.boundingRadius, std::sqrt(2.0f));
    EXPECT_EQ(Log().back(), "Sc\xe9na nahr\xe1ha: 1 Objekt\xf9, 1 Polygon\xf9, 3 Vertex\xf9.");
}

TEST_F(SceneLoaderTest, RepeatedNamesGetTheRawNameAndTheSmallestFreeCounter)
{
    // With its counter this name grows to 51 characters, which shows that a long name is neither
    // cut nor left without its digit.
    std::string fifty(50, 'n');
    WriteScene("one.bin", SceneOf({TriangleObject("Box"), TriangleObject("Box"), TriangleObject("Box1"),
                                   TriangleObject("Box"), TriangleObject("NoName"), TriangleObject(fifty)}));
    WriteScene("two.bin", SceneOf({TriangleObject("Box"), TriangleObject(fifty)}));
    ASSERT_TRUE(scene.LoadScene("one.bin"));
    // The second load adds to the scene and does not replace it, so names from one.bin stay taken:
    // Box, Box1 and Box2 are in use and the next Box becomes Box3.
    ASSERT_TRUE(scene.LoadScene("two.bin"));

    // The third raw Box1 finds Box1 taken and becomes Box11; the fourth Box
    // skips Box1 and stops at Box2; the object being named is still NoName.
    const std::vector<std::string> expected = {"Box", "Box1", "Box11", "Box2", "NoName1", fifty, "Box3", fifty + "1"};
    ASSERT_EQ(scene.objectCount, int32_t(expected.size()));
    for (int i = 0; i < scene.objectCount; ++i)
        EXPECT_EQ(scene.objects[i].name, expected[i]) << i;
    // The counter is appended to the whole name asked for, digits included. Box1 to Box3 are
    // taken, so Box gives Box4; Box1 tries Box11, finds it taken and gives Box12. A free name
    // comes back as it is.
    EXPECT_EQ(scene.MakeUniqueName("Box"), "Box4");
    EXPECT_EQ(scene.MakeUniqueName("Box1"), "Box12");
    EXPECT_EQ(scene.MakeUniqueName("Crate"), "Crate");
}

TEST_F(SceneLoaderTest, TextureTrianglesRenumberVerticesWhileTheLogCountsTheFile)
{
    WriteScene("quad.bin", SceneOf({TexturedQuadObject("Quad")}));
    ASSERT_TRUE(scene.LoadScene("quad.bin"));

    const SceneObject& s = scene.objects[0];
    // Ten is the 6 triangle corners plus the 4 vertices of the file. Each corner needs a vertex of
    // its own because position and texture coordinate now share one index.
    EXPECT_EQ(s.VertexCount(), 10);
    EXPECT_EQ(s.TexCoordCount(), 6);
    // No separate texture indices remain: after the renumbering, indices 0 to 5 serve the vertices
    // and the six texture coordinates alike.
    EXPECT_EQ(s.texIndexCount, 0);
    const int32_t triangles[6] = {0, 1, 2, 3, 4, 5};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s.indices[k], triangles[k]);
    // Vertices 0..5 hold the corners 0, 1, 2, 0, 2, 3 of the quad.
    ExpectVector(s.vertices[3], 0, 0, 0);
    ExpectVector(s.vertices[4], 1, 1, 0);
    ExpectVector(s.vertices[5], 0, 1, 0);
    // The total reports the 4 vertices stored in the file, not the 10 held in memory.
    EXPECT_EQ(Log().back(), "Sc\xe9na nahr\xe1ha: 1 Objekt\xf9, 2 Polygon\xf9, 4 Vertex\xf9.");
}

TEST_F(SceneLoaderTest, TracksKeepTheirStepsInFileOrderAtStepZero)
{
    FixtureObject o = TriangleObject("Mover");
    FixtureTrack three;
    // Every step gets values that depend on i, so a swapped step would show. Step 2 has
    // translation (2, 0, 0), angle 0.25 * 3 = 0.75 and fourth vector (0, 2, 9).
    for (int i = 0; i < 3; ++i)
        three.steps.push_back(FixtureStep{{float(i), 0, 0}, {0, 0, 1}, 0.25f * float(i + 1), {0, float(i), 9}});
    FixtureTrack one;
    one.steps.push_back(FixtureStep{{0, 0, 7}, {1, 0, 0}, -1.5f, {}});
    // The empty track sits in the middle on purpose: it must keep its place with zero steps, and
    // the track after it must still be read from the right position.
    o.tracks = {three, FixtureTrack{}, one};
    WriteScene("track.bin", SceneOf({o}));
    ASSERT_TRUE(scene.LoadScene("track.bin"));

    const SceneObject& s = scene.objects[0];
    ASSERT_EQ(s.trackCount, 3);
    EXPECT_EQ(s.tracks[0].stepCount, 3);
    EXPECT_EQ(s.tracks[0].currentStep, 0);
    ExpectVector(s.tracks[0].translations[2], 2, 0, 0);
    ExpectVector(s.tracks[0].axes[2], 0, 0, 1);
    EXPECT_FLOAT_EQ(s.tracks[0].angles[2], 0.75f);
    ExpectVector(s.tracks[0].fourthVectors[2], 0, 2, 9);
    EXPECT_EQ(s.tracks[1].stepCount, 0);
    EXPECT_EQ(s.tracks[2].stepCount, 1);
    EXPECT_FLOAT_EQ(s.tracks[2].angles[0], -1.5f);
    // Loading tracks selects none of them; -1 stands for no selection.
    EXPECT_EQ(s.selectedTrack, -1);
}

TEST(SceneLoaderNames, AttributeFileNameReplacesTheFirstBin)
{
    // Everything from the first "bin" to the end of the name gives way to "atr", wherever that
    // "bin" stands. In cabin.bin it is found at offset 2, which leaves "ca" and gives caatr; a
    // folder named bin swallows the whole path.
    const struct {
        const char* geometry;
        bool found;
        const char* attributes;
    } cases[] = {
        {"level1.bin", true, "level1.atr"},
        {"cabin.bin", true, "caatr"},
        {"maps\\level1.bin", true, "maps\\level1.atr"},
        {"bin\\level1.bin", true, "atr"},
        {"LEVEL1.BIN", false, ""},  // the search is case-sensitive, as it always was
        {"Level1.Bin.bin", true, "Level1.Bin.atr"},
        {"level1.geo", false, ""},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty text shows that a failed search clears the output instead of
        // leaving the old value in it.
        std::string name = "unchanged";
        EXPECT_EQ(DeriveAttributeFileName(c.geometry, name), c.found) << c.geometry;
        EXPECT_EQ(name, c.attributes) << c.geometry;
    }
}

TEST_F(SceneLoaderTest, AttributesComeFromTheDerivedFile)
{
    WriteScene("cabin.bin", SceneOf({TriangleObject("Wall")}));
    // LoadScene must look for the odd name caatr, cut inside the word cabin, so a file called
    // cabin.atr would not be used here.
    dir.Write("caatr", AttributeBlock("Wall", "*INVISIBLE"));
    ASSERT_TRUE(scene.LoadScene("cabin.bin"));
    EXPECT_EQ(scene.objects[0].attributeSlots[SceneObject::kInvisibleFlagSlot], 1);
}

TEST_F(SceneLoaderTest, NameWithoutBinLoadsWithoutAttributesAndSaysSo)
{
    WriteScene("level1.geo", SceneOf({TriangleObject("A")}));
    ASSERT_TRUE(scene.LoadScene("level1.geo"));
    EXPECT_EQ(scene.objectCount, 1);
    // One entry covers the whole load. Without a derived name no lookup is made for the object or
    // the globals, unlike the case of an attribute file that is missing.
    EXPECT_EQ(Log(), (Entries{"Nahr\xe1v\xe1 se sc\xe9na: level1.geo",
                              "N\xe1zev souboru sc\xe9ny neobsahuje \"bin\", atributy se nena\xe8tou: level1.geo",
                              "Sc\xe9na nahr\xe1ha: 1 Objekt\xf9, 1 Polygon\xf9, 3 Vertex\xf9."}));
}

TEST_F(SceneLoaderTest, MissingGeometryFileIsLoggedShownAndChangesNothing)
{
    EXPECT_FALSE(scene.LoadScene("nothere.bin"));
    EXPECT_EQ(scene.objectCount, 0);
    // The error is the sole entry: the start line is not written until the geometry file has been
    // opened.
    EXPECT_EQ(Log(), Entries{"Tento soubor chyb\xed: nothere.bin"});
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].text, "Tento soubor chyb\xed: nothere.bin");
    EXPECT_EQ(CapturedMessages()[0].caption, ":-(");
    EXPECT_TRUE(CapturedMessages()[0].hasCaption);
    EXPECT_EQ(CapturedMessages()[0].icon, MessageIcon::Stop);
}

TEST_F(SceneLoaderTest, MissingAttributeFileIsLoggedForEveryObjectAndTheGlobals)
{
    WriteScene("two.bin", SceneOf({TriangleObject("A"), TriangleObject("B")}));
    ASSERT_TRUE(scene.LoadScene("two.bin"));
    // Each lookup reports the missing file for itself, so two objects and the globals give three
    // equal entries.
    EXPECT_EQ(Log(), (Entries{"Nahr\xe1v\xe1 se sc\xe9na: two.bin", "Nebyl nalezen soubor s atributy: two.atr",
                              "Nebyl nalezen soubor s atributy: two.atr", "Nebyl nalezen soubor s atributy: two.atr",
                              "Sc\xe9na nahr\xe1ha: 2 Objekt\xf9, 2 Polygon\xf9, 6 Vertex\xf9."}));
}

// A folder, a device or a pipe under the name is refused as a file that
// cannot be opened, and the log says why beside the program's own text.
TEST_F(SceneLoaderTest, GeometryAndAttributeNamesThatCannotBeReadAreReportedWithTheReason)
{
    // Each make puts something unreadable under the given name, and note is the reason expected in
    // the log. An ASSERT inside a make leaves that lambda alone, so the loop body still runs on
    // after it fails.
    const struct {
        const char* stem;
        std::function<void(const std::string&)> make;
        const char* note;
    } cases[] = {
        {"folder", [&](const std::string& name) { dir.Write(name + "/inside", "x"); }, " (not a regular file)"},
#if !defined(_WIN32)
        // A pipe or a device has no name in a folder on Windows unless a
        // link, which needs a privilege there, gives it one.
        {"pipe", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); }, " (not a regular file)"},
        {"zero", [](const std::string& name) { ASSERT_EQ(::symlink("/dev/zero", name.c_str()), 0); },
         " (not a regular file)"},
        {"loop", [](const std::string& name) { ASSERT_EQ(::symlink(name.c_str(), name.c_str()), 0); },
         " (Too many levels of symbolic links)"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string geometry = std::string(c.stem) + ".bin";
        c.make(geometry);
        // All cases share one fixture, so messages of the previous round must go before the count
        // of one below can hold.
        CapturedMessages().clear();
        // The scene grows by one object in the second half of each round, hence a comparison with
        // the count before the load and not with zero.
        const int32_t objectsBefore = scene.objectCount;
        EXPECT_FALSE(scene.LoadScene(geometry.c_str()));
        EXPECT_EQ(Log().back(), "Tento soubor chyb\xed: " + geometry + c.note);
        ASSERT_EQ(CapturedMessages().size(), 1u);
        // The box shows the text without the reason, which goes to the log alone.
        EXPECT_EQ(CapturedMessages()[0].text, "Tento soubor chyb\xed: " + geometry);
        EXPECT_EQ(scene.objectCount, objectsBefore);

        // The same kind of name as the attribute file of a sound geometry file.
        const std::string stem = std::string(c.stem) + "2.";
        // No stem contains "bin", so the first match is the extension: folder2.bin leads to
        // folder2.atr.
        WriteScene(stem + "bin", SceneOf({TriangleObject("A")}));
        c.make(stem + "atr");
        const size_t before = Log().size();
        ASSERT_TRUE(scene.LoadScene((stem + "bin").c_str()));
        // Kept in one variable so that both iterators below belong to the same vector.
        const Entries log = Log();
        // Skips the entries of earlier loads and this load's start line, and drops the totals at
        // the end. Two entries remain, one for object A and one for the globals.
        EXPECT_EQ(Entries(log.begin() + static_cast<long>(before) + 1, log.end() - 1),
                  Entries(2, "Nebyl nalezen soubor s atributy: " + stem + "atr" + c.note));
    }
}

TEST_F(SceneLoaderTest, FilesSavedOnWindowsLoadUnchanged)
{
    // Backslashes, other letter case on disk, CR LF line ends.
    WriteScene("maps/level1.bin", SceneOf({TriangleObject("Door")}));
    dir.Write("maps/LEVEL1.ATR", WithCrLf(AttributeBlock("Door", "*INVISIBLE\n*PHYSICS 0.5 0.25 0.75") +
                                          AttributeBlock("GLOBALS", "*TEXTURE plain.img")));
    ASSERT_TRUE(scene.LoadScene("Maps\\Level1.bin"));
    const SceneObject& door = scene.objects[0];
    EXPECT_EQ(door.attributeSlots[SceneObject::kInvisibleFlagSlot], 1);
    ASSERT_NE(door.physicsBody, nullptr);
    // Friction is the third number after *PHYSICS.
    EXPECT_FLOAT_EQ(door.physicsBody->friction, 0.75f);
    EXPECT_EQ(scene.textureCount, 1);
    // The failed texture keeps its slot but has an empty name.
    EXPECT_STREQ(scene.textures[0].name, "");
    // The exact match also shows that no CR stays attached to the image name read from the
    // attribute file.
    EXPECT_EQ(Log()[1], "Textura nejde nahr\xe1t: plain.img");
}

}  // namespace
