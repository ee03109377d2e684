/*
 * These tests damage a sound geometry file in one place at a time and expect the loader to refuse
 * it, with a text naming the object and field, while the scene already loaded stays as it was.
 * SoundScene supplies the fixture, a case changes it, EncodeSceneFile turns it into bytes, and
 * Refusal loads them over a scene set up beforehand. The same bytes also go straight to the file
 * check, whose fault offset must point at the wrong field. The last test compares reading from a
 * stream with walking the same bytes in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "load/GeometryFile.h"
#include "support/SceneFixture.h"
#include "support/LoggedSceneTest.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// A box, then a textured quad with a two-step track: every field kind the
// check looks at.
FixtureScene SoundScene()
{
    // The quad has 4 vertices, 2 triangles and 6 texture coordinates. Once loaded it has 6 + 4 =
    // 10 vertices, the limit that several cases below depend on.
    FixtureObject quad = TexturedQuadObject("Quad");
    FixtureTrack track;
    track.steps.resize(2);
    quad.tracks = {track};
    return SceneOf({TriangleObject("Box"), quad});
}

std::vector<FixtureVec3> Points(int n)
{
    std::vector<FixtureVec3> points;
    for (int i = 0; i < n; ++i)
        points.push_back({float(i), 0, 0});
    return points;
}

class SceneLoaderDamageTest : public LoggedSceneTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as it prepares the folder and the log the lines below rely
        // on.
        LoggedSceneTest::SetUp();
        dir.Write("keep.bin", EncodeSceneFile(SceneOf({TriangleObject("Keep")})));
        // Group 1 makes a table of two groups, so Refusal can also see whether a refused file
        // touched the groups.
        dir.Write("keep.atr", AttributeBlock("Keep", "*GROUPMEMBER 1"));
        ASSERT_TRUE(scene.LoadScene("keep.bin"));
    }

    // Loads the bytes as bad.bin and expects a refusal that left the scene as
    // it was, with one box; returns the box text.
    std::string Refusal(const std::string& bytes)
    {
        dir.Write("bad.bin", bytes);
        // Refusal is called many times in one test, so boxes left from an earlier call would spoil
        // the count below.
        CapturedMessages().clear();
        EXPECT_FALSE(scene.LoadScene("bad.bin"));
        // The refusal has to come before anything is changed: loading adds to the scene, so a
        // half-loaded file would show up as extra objects.
        EXPECT_EQ(scene.objectCount, 1);
        EXPECT_STREQ(scene.objects[0].name, "Keep");
        EXPECT_EQ(scene.groupCount, 2);
        EXPECT_EQ(scene.textureCount, 0);
        // The count is returned in place of a text, so the caller's comparison fails and shows it,
        // and the list is never indexed when it is empty.
        if (CapturedMessages().size() != 1)
            return "(" + std::to_string(CapturedMessages().size()) + " boxes)";
        const CapturedMessage& box = CapturedMessages()[0];
        EXPECT_EQ(box.caption, ":-(");
        EXPECT_EQ(box.icon, MessageIcon::Stop);
        return box.text;
    }
};

// The text contains the name bad.bin, so Refusal has to write its bytes under exactly that name.
const std::string kDamaged = "Po\x9akozen\xfd soubor sc\xe9ny: bad.bin";

TEST_F(SceneLoaderDamageTest, LyingCountsAndBadIndicesAreRefusedNamingObjectAndField)
{
    // Setting one of the Count fields writes a count that contradicts the data, while changing a
    // vector changes its written count along with it. The huge counts also catch sums done in 32
    // bits: 0x40000000 tracks of at least 4 bytes each would come to 0 there and seem to fit.
    const struct {
        const char* what;
        std::function<void(FixtureScene&)> damage;
        std::string text;
        // Box's header starts at 4, after the object count, and is 90 bytes long. Its vertices
        // start at 94 and take 3 * 12 bytes, so its triangles start at 130 and corner c of the
        // first is at 138.
        std::size_t offset;  // of the faulty field, for tools that point at it
    } cases[] = {
        {"negative object count", [](FixtureScene& s) { s.objectCount = -1; },
         kDamaged + ": po\xe8"
                    "et objekt\xf9 je z\xe1porn\xfd: -1",
         0},
        {"huge object count", [](FixtureScene& s) { s.objectCount = 0x7fffffff; },
         kDamaged + ": po\xe8"
                    "et objekt\xf9 2147483647: soubor je zkr\xe1"
                    "cen\xfd",
         0},
        {"one object more than written", [](FixtureScene& s) { s.objectCount = 3; },
         kDamaged + ", objekt 3 (): hlavi\xe8ka objektu: soubor je zkr\xe1"
                    "cen\xfd",
         568},
        {"negative vertex count", [](FixtureScene& s) { s.objects[1].vertexCount = -5; },
         kDamaged + ", objekt 2 (Quad): po\xe8"
                    "et vrchol\xf9 je z\xe1porn\xfd: -5",
         228},
        {"huge vertex count", [](FixtureScene& s) { s.objects[1].vertexCount = 100000000; },
         kDamaged + ", objekt 2 (Quad): vrcholy 100000000: soubor je zkr\xe1"
                    "cen\xfd",
         228},
        {"triangle count past the end", [](FixtureScene& s) { s.objects[0].triangleCount = 40; },
         kDamaged + ", objekt 1 (Box): troj\xfaheln\xedky 40: soubor je zkr\xe1"
                    "cen\xfd",
         58},
        {"negative texture coordinate count", [](FixtureScene& s) { s.objects[1].texCoordCount = -1; },
         kDamaged + ", objekt 2 (Quad): po\xe8"
                    "et texturov\xfd"
                    "ch sou\xf8"
                    "adnic je z\xe1porn\xfd: -1",
         256},
        {"fewer texture triangles than triangles", [](FixtureScene& s) { s.objects[1].texTriangles.pop_back(); },
         kDamaged + ", objekt 2 (Quad): m\xe9n\xec texturov\xfd"
                    "ch troj\xfaheln\xedk\xf9 ne\x9e troj\xfaheln\xedk\xf9",
         260},
        {"huge track count", [](FixtureScene& s) { s.objects[1].trackCount = 0x40000000; },
         kDamaged + ", objekt 2 (Quad): po\xe8"
                    "et pohybov\xfd"
                    "ch drah 1073741824: soubor je zkr\xe1"
                    "cen\xfd",
         264},
        {"negative step count", [](FixtureScene& s) { s.objects[1].tracks[0].stepCount = -2; },
         kDamaged + ", objekt 2 (Quad): po\xe8"
                    "et krok\xf9 dr\xe1hy je z\xe1porn\xfd: -2",
         484},
        {"huge step count", [](FixtureScene& s) { s.objects[1].tracks[0].stepCount = 5000000; },
         kDamaged + ", objekt 2 (Quad): kroky dr\xe1hy 5000000: soubor je zkr\xe1"
                    "cen\xfd",
         484},
        {"triangle past the vertices", [](FixtureScene& s) { s.objects[0].triangles[0].c = 3; },
         kDamaged + ", objekt 1 (Box): vrchol troj\xfaheln\xedku 3 mimo rozsah 0 a\x9e 2", 138},
        {"first of two bad triangles deep in a big mesh",
         [](FixtureScene& s) {
             s.objects[0].triangles.resize(3000, s.objects[0].triangles[0]);
             // Corner b of triangle 2500 lies at 130 + 12 * 2500 + 4 = 30134. The later bad
             // triangle must not be the one reported, so faults have to be found in file order.
             s.objects[0].triangles[2500].b = 7;
             s.objects[0].triangles[2900].a = -1;
         },
         kDamaged + ", objekt 1 (Box): vrchol troj\xfaheln\xedku 7 mimo rozsah 0 a\x9e 2", 130 + 12 * 2500 + 4},
        {"negative triangle vertex", [](FixtureScene& s) { s.objects[0].triangles[0].a = -1; },
         kDamaged + ", objekt 1 (Box): vrchol troj\xfaheln\xedku -1 mimo rozsah 0 a\x9e 2", 130},
        {"texture triangle past the coordinates", [](FixtureScene& s) { s.objects[1].texTriangles[1].c = 6; },
         kDamaged + ", objekt 2 (Quad): texturov\xe1 sou\xf8"
                    "adnice troj\xfaheln\xedku 6 mimo rozsah 0 a\x9e 5",
         432},
        {"triangle vertex at T + 4 with texture triangles",
         [](FixtureScene& s) {
             // With 12 vertices in the file, index 10 is within the file's own range. It is
             // refused because only T + 4 = 10 vertices remain after loading, where T is the 6
             // texture coordinates.
             s.objects[1].vertices = Points(12);
             s.objects[1].triangles[1].c = 10;
         },
         kDamaged + ", objekt 2 (Quad): vrchol troj\xfaheln\xedku 10 mimo rozsah 0 a\x9e 9", 432},
        {"centre past the vertices", [](FixtureScene& s) { s.objects[0].centre = 3; },
         kDamaged + ", objekt 1 (Box): st\xf8"
                    "edov\xfd vrchol 3 mimo rozsah 0 a\x9e 2",
         62},
        {"marker lost by the renumbering",
         [](FixtureScene& s) {
             s.objects[1].vertices = Points(12);
             // Marker 11 is a good index among the 12 vertices written, but not among the 10 left
             // after the renumbering.
             s.objects[1].zMarker = 11;
         },
         kDamaged + ", objekt 2 (Quad): zna\xe8ka osy z 11 mimo rozsah 0 a\x9e 9", 252},
        {"object without vertices",
         [](FixtureScene& s) {
             s.objects[0].vertices.clear();
             // Without triangles no corner can be out of range, so the centre is what gets
             // reported. With no vertices there is no range to print, and the text ends without
             // one.
             s.objects[0].triangles.clear();
         },
         kDamaged + ", objekt 1 (Box): st\xf8"
                    "edov\xfd vrchol 0 mimo rozsah",
         62},
        {"fewer texture coordinates than vertices", [](FixtureScene& s) { s.objects[0].texCoords = Points(2); },
         kDamaged + ", objekt 1 (Box): m\xe9n\xec texturov\xfd"
                    "ch sou\xf8"
                    "adnic ne\x9e vrchol\xf9",
         82},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh sound scene, so the damage of one does not carry over to
        // the next.
        FixtureScene s = SoundScene();
        c.damage(s);
        const std::string bytes = EncodeSceneFile(s);
        EXPECT_EQ(Refusal(bytes), c.text) << c.what;
        GeometryFileFault fault;
        // The loader's box shows no offset, so the check is called directly on the same bytes to
        // see it.
        EXPECT_FALSE(CheckGeometryFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), fault));
        EXPECT_EQ(fault.offset, c.offset) << c.what;
    }
    // Two bytes are too few even for the object count, so the text names the field but can give no
    // value.
    EXPECT_EQ(Refusal(std::string(2, '\0')), kDamaged +
                                                 ": po\xe8"
                                                 "et objekt\xf9: soubor je zkr\xe1"
                                                 "cen\xfd");
}

TEST_F(SceneLoaderDamageTest, EveryCutOfASoundFileIsRefused)
{
    const std::string sound = EncodeSceneFile(SoundScene());
    // The whole file is 568 bytes, so this tries every length from 0 to 567, inside fields as well
    // as between them. Only the start of the text is compared, since the field named depends on
    // the cut.
    for (std::size_t length = 0; length < sound.size(); ++length) {
        const std::string text = Refusal(sound.substr(0, length));
        EXPECT_EQ(text.compare(0, kDamaged.size(), kDamaged), 0) << length << ": " << text;
    }
    dir.Write("sound.bin", sound);
    // The uncut file has to load, or the refusals above would prove nothing about the cuts. Its
    // two objects join Keep, which makes three.
    EXPECT_TRUE(scene.LoadScene("sound.bin"));
    EXPECT_EQ(scene.objectCount, 3);
}

TEST_F(SceneLoaderDamageTest, RefusalIsLoggedOnceAfterTheLoadingEntry)
{
    FixtureScene s = SoundScene();
    s.objects[0].centre = 7;
    Refusal(EncodeSceneFile(s));
    // The log already holds the entries of keep.bin from SetUp, so only its end is looked at. With
    // the loading entry directly before the last one, the refusal cannot have been logged twice.
    const std::vector<std::string> log = LogEntries(dir.File("log.txt"));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Nahr\xe1v\xe1 se sc\xe9na: bad.bin");
    EXPECT_EQ(log.back(), kDamaged +
                              ", objekt 1 (Box): st\xf8"
                              "edov\xfd vrchol 7 mimo rozsah 0 a\x9e 2");
}

TEST_F(SceneLoaderDamageTest, HarmlessExcessIsAccepted)
{
    // Bytes after the last object and texture triangles beyond the triangles
    // are never read by the loading.
    FixtureScene s = SoundScene();
    // The quad now has three texture triangles for two triangles. The indices are within 0 to 5,
    // so the surplus is the only thing unusual.
    s.objects[1].texTriangles.push_back({5, 5, 5});
    dir.Write("extra.bin", EncodeSceneFile(s) + "trailing");
    EXPECT_TRUE(scene.LoadScene("extra.bin"));
    EXPECT_EQ(scene.objectCount, 3);
    EXPECT_EQ(scene.objects[2].VertexCount(), 10);
    // The step count lies behind the texture triangles in the file, so reading 2 here shows that
    // the extra triangle was stepped over by its full size.
    EXPECT_EQ(scene.objects[2].tracks[0].stepCount, 2);
}

// Read from a stream, the walk takes only what the headers describe and
// finds what it finds in memory: from a file, whose length bounds the counts
// before anything is read, and from a pipe, which has no length and is read
// only as far as it reaches (the program opens no pipes, but the walk takes
// any stream).
TEST(GeometryFileReadTest, AStreamIsReadAsFarAsTheHeadersReachWithTheFaultsOfTheBytes)
{
    TempDir dir;
    const std::string sound = EncodeSceneFile(SoundScene());
    std::vector<std::string> files = {sound + std::string(100000, 'x')};
    // Steps of 7 bytes drift against the 4-byte fields, so cuts fall at different places within
    // them, at a fraction of the cost of trying every length.
    for (std::size_t length = 0; length < sound.size(); length += 7)
        files.push_back(sound.substr(0, length));
    FixtureScene lying = SoundScene();
    lying.objects[1].vertexCount = 100000000;
    files.push_back(EncodeSceneFile(lying));
    for (const std::string& bytes : files) {
        GeometryFileLayout expectedLayout;
        GeometryFileFault expected;
        // The walk over the bytes in memory gives the expected result for both kinds of stream.
        const bool sound = WalkGeometryFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                            expectedLayout, expected);
        dir.Write("level.bin", bytes);
        for (const bool pipe : {false, true}) {
            const std::string name = dir.File("level.bin");
            std::FILE* file = pipe ? OpenFileThroughPipe(name) : std::fopen(name.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            GeometryFileBytes read;
            GeometryFileLayout layout;
            GeometryFileFault fault;
            EXPECT_EQ(ReadGeometryFile(file, read, layout, fault), sound) << bytes.size();
            // A stream must be closed by the counterpart of the call that opened it: ClosePipe for
            // the pipe, fclose for the file.
            if (pipe)
                ClosePipe(file);
            else
                std::fclose(file);
            // Without a length, a count too big for the file is found out
            // only where the stream ends, so the fault may be a later one.
            if (!pipe) {
                EXPECT_EQ(fault.offset, expected.offset) << bytes.size();
                EXPECT_EQ(GeometryFaultText(fault), GeometryFaultText(expected)) << bytes.size();
                EXPECT_EQ(layout.objects.size(), expectedLayout.objects.size()) << bytes.size();
            }
            if (sound) {
                // For the first file this means 568 bytes read, with the 100000 behind them left
                // alone.
                EXPECT_EQ(read.size, expectedLayout.end) << "read past the last object";
                EXPECT_EQ(std::memcmp(read.data.get(), bytes.data(), read.size), 0);
            }
            // Memory must follow the bytes that arrive, not the counts claimed: 100000000 vertices
            // of 12 bytes would ask for 1.2 GB, while that file is allowed 65536 bytes. The first
            // file, of 100568 bytes, may use up to 201136.
            EXPECT_LE(read.capacity, std::max<std::size_t>(2 * bytes.size(), 1 << 16)) << bytes.size();
        }
    }
}

}  // namespace
