// The scene tools' own code, checked against the engine's loader: what the
// writer produces loads with every designated vertex where it was put, `info`
// finds the same fault as the loader and says where it is, and the example
// scenes in the repository are what the generator makes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "ExampleScenes.h"
#include "ImageFiles.h"
#include "KeywordEntry.h"
#include "ModelImport.h"
#include "SceneInfo.h"
#include "SceneWriter.h"
#include "base/AttributeKeywords.h"
#include "base/AttributeText.h"
#include "base/Logger.h"
#include "base/SettingsKeywords.h"
#include "platform/MessageBox.h"
#include "support/ToolRun.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

namespace {

void PutInt(std::string& bytes, std::size_t offset, int32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);  // the build machine is little-endian, as the file is
}

void ExpectAt(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// A textured box (renumbered by the loader) with a two-step track, then an
// untextured triangle: the two ways the writer lays out an object.
SceneDescription TwoObjects()
{
    SceneDescription scene;
    MeshObject box;
    box.name = "Box";
    box.AddBox({0, 0, 0}, {2, 4, 6}, {1, 0, 0}, 1.0f);
    box.attributes.push_back("*TEXTURE plain.tga");
    box.tracks.push_back({{{1, 0, 0}, {0, 0, 1}, 0.5f}, {{0, 2, 0}, {}, 0.0f}});
    scene.objects.push_back(box);
    MeshObject triangle;
    triangle.name = "Box";  // a duplicate: the writer renames it as the loader would
    triangle.positions = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
    triangle.triangles = {{0, 1, 2}};
    triangle.centre = Vector3(10, 0, 0);
    triangle.attributes.push_back("*COLLIDER");
    scene.objects.push_back(triangle);
    MakeObjectNamesSafe(scene);
    return scene;
}

TEST(SceneWriterTest, WrittenObjectsLoadWithTheirDesignatedVerticesInPlace)
{
    ASSERT_TRUE(EnsureGlTestContext()) << GlTestContextError();
    TempDir dir;
    dir.ChangeInto();
    const SceneDescription description = TwoObjects();
    ASSERT_EQ(description.objects[1].name, "Box1");
    Picture plain;
    plain.width = plain.height = 2;
    plain.pixels.assign(12, 200);
    dir.Write("plain.tga", EncodeTga(plain));
    dir.Write("two.bin", EncodeGeometry(description));
    dir.Write("two.atr", EncodeAttributes(description, true));

    Logger logger(dir.File("log.txt").c_str());
    Scene scene;
    scene.SetLog(&logger);
    BeginMessageCapture();
    ASSERT_TRUE(scene.LoadScene("two.bin"));
    EXPECT_TRUE(CapturedMessages().empty());
    EndMessageCapture();
    ASSERT_EQ(scene.objectCount, 2);

    // The box: 24 corners, renumbered into 24 + 1 + 4 slots; the five
    // designated vertices survive the renumbering.
    const SceneObject& box = scene.objects[0];
    EXPECT_STREQ(box.name, "Box");
    EXPECT_EQ(box.TriangleCount(), 12);
    EXPECT_EQ(box.TexCoordCount(), 25);
    EXPECT_EQ(box.VertexCount(), 29);
    EXPECT_EQ(box.textureIndex, 0);
    ExpectAt(box.vertices[box.centreVertexIndex], 1, 2, 3);
    ExpectAt(box.vertices[box.xMarkerVertexIndex], 2, 2, 3);
    ExpectAt(box.vertices[box.yMarkerVertexIndex], 1, 3, 3);
    ExpectAt(box.vertices[box.zMarkerVertexIndex], 1, 2, 4);
    EXPECT_NE(box.scratchVertexIndex, box.centreVertexIndex);
    for (int32_t i = 0; i < box.indexCount; ++i)
        EXPECT_LT(box.indices[i], 24) << "a triangle uses a designated vertex";
    ASSERT_EQ(box.trackCount, 1);
    EXPECT_EQ(box.tracks[0].stepCount, 2);
    EXPECT_FLOAT_EQ(box.tracks[0].angles[0], 0.5f);
    EXPECT_FLOAT_EQ(box.tracks[0].translations[1].y, 2.0f);

    const SceneObject& triangle = scene.objects[1];
    EXPECT_STREQ(triangle.name, "Box1");
    EXPECT_EQ(triangle.VertexCount(), 8);
    EXPECT_EQ(triangle.TexCoordCount(), 0);
    ExpectAt(triangle.vertices[triangle.centreVertexIndex], 10, 0, 0);
    EXPECT_NE(triangle.collisionPacket, nullptr);
}

TEST(SceneWriterTest, BlocksAreFoundUnderTheirOwnNamesWhenOneNameEndsAnother)
{
    SceneDescription scene;
    for (const char* name : {"LiftCrate", "Crate", "ALS"}) {
        MeshObject object;
        object.name = name;
        object.attributes.push_back(std::string("*TEXTURE ") + name + ".tga");
        scene.objects.push_back(object);
    }
    const std::string text = EncodeAttributes(scene, false);
    // The first "Crate" followed by a brace must be Crate's own block, and
    // the first "ALS" must not be the end of GLOBALS.
    EXPECT_LT(text.find("Crate\n{\n*TEXTURE Crate.tga"), text.find("LiftCrate\n{"));
    EXPECT_LT(text.find("ALS\n{"), text.find("GLOBALS\n{"));
}

struct Damage {
    const char* what;
    std::size_t offset;  // the field changed, or where the file is cut
    int32_t value;       // written at the offset, unless the file is cut there
    bool cut;
    std::size_t faultAt;  // the field info must name
};

TEST(SceneInfoTest, FindsTheLoadersFaultAndWhereItIs)
{
    const std::string good = EncodeGeometry(TwoObjects());
    const InfoReport clean = InspectGeometry(good);
    EXPECT_FALSE(clean.refused);
    ASSERT_EQ(clean.objects.size(), 2u);
    EXPECT_EQ(clean.objects[0].vertexCount, 29);
    ExpectAt(clean.objects[0].designatedPositions[0], 1, 2, 3);
    ExpectAt(clean.objects[0].boundsHigh, 2, 4, 6);

    // Object 1 starts at byte 4; its 29 vertices follow its 90-byte header.
    const std::size_t first = 4;
    const std::size_t trianglesAt = first + 90 + 12 * 29;
    const std::size_t second = clean.objects[1].offset;
    const Damage damages[] = {
        {"negative object count", 0, -1, false, 0},
        {"negative vertex count", first + 50, -3, false, first + 50},
        {"negative track count", first + 86, -1, false, first + 86},
        {"triangle vertex past the renumbered slots", trianglesAt + 4, 29, false, trianglesAt + 4},
        {"centre vertex outside", first + 58, 400, false, first + 58},
        {"fewer texture triangles than triangles", first + 82, 11, false, first + 82},
        {"a third object announced but missing", 0, 3, false, good.size()},
        {"file cut inside the second object's colours", good.size() - 20, 0, true, second + 50},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        if (d.cut)
            bytes.resize(d.offset);
        else
            PutInt(bytes, d.offset, d.value);
        const InfoReport report = InspectGeometry(bytes);
        EXPECT_TRUE(report.refused) << d.what;
        EXPECT_FALSE(report.loaderProblem.empty()) << d.what << ": the loader accepts it";
        EXPECT_EQ(report.problemOffset, d.faultAt) << d.what << ": " << report.problem;
    }
}

TEST(ModelImportTest, UpAxisAndScaleGiveWorldCoordinatesWithZUp)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Linux only: the importer is not built for Windows (no model library)";
#else
    TempDir dir;
    // One triangle standing in the model's x-y plane, its tip up the y axis
    // and its face towards +z.
    dir.Write("tri.obj", "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const struct {
        char up;
        float scale;
        Vector3 high;  // of the mesh's corners
        Vector3 normalSign;
    } cases[] = {{'y', 1.0f, {1, 0, 1}, {0, -1, 0}}, {'z', 2.0f, {2, 2, 0}, {0, 0, 1}}};
    for (const auto& c : cases) {
        ImportOptions options;
        options.modelFileName = dir.File("tri.obj");
        options.geometryFileName = dir.File("tri.bin");
        options.upAxis = c.up;
        options.scale = c.scale;
        ImportResult result;
        ASSERT_TRUE(ImportModel(options, result));
        EXPECT_EQ(result.objects, 1);
        const std::string bytes = dir.Read("tri.bin");
        const InfoReport report = InspectGeometry(bytes);
        ASSERT_FALSE(report.refused) << report.problem;
        ASSERT_EQ(report.objects.size(), 1u);
        // The markers stand one unit off the centre, so the mesh's own
        // corners are read from the file: vertices 0 to 2 after the header.
        Vector3 corner[3];
        for (int v = 0; v < 3; ++v)
            std::memcpy(&corner[v], bytes.data() + 4 + 90 + 12 * v, 12);
        ExpectAt(corner[1], c.high.x, 0, 0);
        ExpectAt(corner[2], 0, c.high.y, c.high.z);
        // The face keeps its side: (P - Q) x (Q - R) points the way it did.
        const Vector3 a(corner[0].x - corner[1].x, corner[0].y - corner[1].y, corner[0].z - corner[1].z);
        const Vector3 b(corner[1].x - corner[2].x, corner[1].y - corner[2].y, corner[1].z - corner[2].z);
        const Vector3 n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        EXPECT_GT(n.x * c.normalSign.x + n.y * c.normalSign.y + n.z * c.normalSign.z, 0.0f) << c.up;
    }
#endif
}

TEST(ExampleScenesTest, TheRepositoryHoldsWhatTheGeneratorWrites)
{
    TempDir dir;
    ASSERT_TRUE(WriteExamples(dir.Path()));
    for (const char* example : {"demo", "splitscreen"}) {
        for (const char* file : {"settings.atr", "level.bin", "level.atr", "floor.tga", "wall.rgb"}) {
            const std::string name = std::string(example) + "/" + file;
            EXPECT_EQ(ReadWholeFile(dir.File(name)),
                      ReadWholeFile(std::string(KORVEL_SOURCE_DIR) + "/examples/" + name))
                << name << " is out of date: run `korvel-scene examples examples` in the source tree";
        }
    }
}

// The upright face between the floors is drawn only from the side it turns
// to; turned under the upper floor, it is culled for anyone below and the
// upper floor is seen through from there.
TEST(ExampleScenesTest, CliffFaceTurnsToTheLowerFloor)
{
    const SceneDescription scene = ExampleScene(1);
    int cliffTriangles = 0;
    for (const MeshObject& object : scene.objects) {
        if (object.name != "Floor")
            continue;
        for (const MeshTriangle& t : object.triangles) {
            const Vector3 a = object.positions[t.a], b = object.positions[t.b], c = object.positions[t.c];
            if (a.z == b.z && b.z == c.z)
                continue;  // the level grid
            ++cliffTriangles;
            // The lower floor lies towards -y.
            EXPECT_LT((b - a).Cross(c - a).y, 0.0f);
        }
    }
    EXPECT_EQ(cliffTriangles, 2);
}

TEST(ExampleScenesTest, LevelFilesAreSound)
{
    for (int players : {1, 2}) {
        SceneDescription scene = ExampleScene(players);
        MakeObjectNamesSafe(scene);
        const InfoReport report = InspectGeometry(EncodeGeometry(scene));
        EXPECT_FALSE(report.refused) << report.problem;
    }
}

// What the tools write is the text expected, and the program's readers read
// it back value by value as the keyword's table says: one blank apart (two
// between a light's parts), a keyword's own trailing blank not doubled.
TEST(KeywordEntryTest, ReadersReadBackEachValueAsWritten)
{
    struct Case {
        const Keyword* keyword;
        std::string entry;
        const char* expected;
    };
    const Case cases[] = {
        {&kKeywordCollider, KeywordEntry(kKeywordCollider), "*COLLIDER"},
        {&kKeywordTexture, KeywordEntry(kKeywordTexture, {"floor.tga"}), "*TEXTURE floor.tga"},
        {&kKeywordGroupMember, KeywordEntry(kKeywordGroupMember, {-3}), "*GROUPMEMBER -3"},
        {&kKeywordPhysics, KeywordEntry(kKeywordPhysics, {1, 0, 0.5}), "*PHYSICS 1 0 0.5"},
        {&kKeywordPlayerHeadLimit, KeywordEntry(kKeywordPlayerHeadLimit, {2, 0.3f}), "*PLAYERHEADLIMIT 2 0.3"},
        {&kKeywordFarClippingPlane, KeywordEntry(kKeywordFarClippingPlane, {1250.0}), "*FARCLIPPINGPLANE 1250"},
        // Numbers %g would write with an exponent, which the readers would read twice.
        {&kKeywordFarClippingPlane, KeywordEntry(kKeywordFarClippingPlane, {2500000.5}), "*FARCLIPPINGPLANE 2500000.5"},
        {&kKeywordPhysics, KeywordEntry(kKeywordPhysics, {1, 0, 0.00001}), "*PHYSICS 1 0 0.00001"},
        {&kKeywordPlayerKeyboardControls,
         KeywordEntry(kKeywordPlayerKeyboardControls, {1, 37, 39, 38, 40, 65, 83, 68, 0}),
         "*PLAYERKEYBOARDCONTROLS 1 37 39 38 40 65 83 68 0"},
        {&kKeywordLight, KeywordEntry(kKeywordLight, {0.25, 0.25, 0.25, 1, 0.6, 0.6, 0.6, 1, 0,   0, 0, 1,
                                                      0.3,  -0.5, 1,    0, 0,   0,   -1,  0, 180, 1, 0, 0}),
         "*LIGHT 0.25 0.25 0.25 1  0.6 0.6 0.6 1  0 0 0 1  0.3 -0.5 1 0  0 0 -1  0 180  1 0 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry, c.expected);
        std::vector<char> block(c.entry.begin(), c.entry.end());
        block.push_back('\0');
        char* cursor = FindKeyword(block.data(), c.keyword->text);
        ASSERT_NE(cursor, nullptr) << c.entry;
        std::istringstream tokens(c.expected);
        std::string token;
        tokens >> token;  // the keyword
        for (int v = 0; v < c.keyword->ValueCount(); ++v) {
            ASSERT_TRUE(tokens >> token) << c.entry;
            switch (c.keyword->ValueAt(v)) {
            case KeywordValue::Integer:
            case KeywordValue::Player: EXPECT_EQ(std::to_string(ReadInt(cursor)), token) << c.entry; break;
            case KeywordValue::Number: EXPECT_EQ(ReadFloat(cursor), std::stof(token)) << c.entry; break;
            case KeywordValue::Name: {
                char name[64];
                ReadName(cursor, name, sizeof name);
                EXPECT_EQ(std::string(name), token) << c.entry;
                cursor += std::strlen(cursor);  // ReadName leaves the cursor where it was
                break;
            }
            }
        }
        EXPECT_FALSE(tokens >> token) << c.entry << ": more values written than the keyword reads";
        EXPECT_STREQ(cursor, "") << c.entry;
    }
}

}  // namespace
