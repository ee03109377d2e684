// korvel-scene check: a clean scene folder gives no finding, each mistake of
// the table gives its finding at its file and line and that check nowhere
// else, the example scenes come out without errors, and the tool's exit
// status and JSON follow the report.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <functional>
#include <map>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneCheck.h"
#include "load/GeometryFile.h"
#include "fuzz/FolderPack.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Each test here builds a small scene folder in a temporary directory and holds the checker's
// report against what that folder should give. A `Folder` starts as a clean scene kept in memory;
// a case edits its text, objects or file names, `WriteTo` puts the result on disk, and
// `CheckSceneFolder` reads it from there. Edits therefore have to come before `WriteTo`, and the
// same edited text then tells on which line the finding belongs. The last test goes through the
// command-line tool instead and compares its output and exit status.
const std::string kTools = KORVEL_TOOLS_DIR;
const std::string kExamples = std::string(KORVEL_SOURCE_DIR) + "/examples/";

// Gives an object of bare vertices without triangles. That is enough for the camera and the spawn
// point; callers that need a surface fill in `triangles` on the result.
FixtureObject Points(const std::string& name, std::vector<FixtureVec3> points)
{
    FixtureObject o;
    o.name = name;
    o.vertices = std::move(points);
    return o;
}

// A scene folder described in parts, so that each case changes one thing.
struct Folder {
    std::string settings =
        "*RESOLUTION 640 480 32\n"
        "*PLAYERCOUNT 1\n"
        "*PLAYERVIEWPORT 0 0 0 640 480\n"
        "*LOADMESH level.bin\n"
        "}\n";
    // Order is part of the scene: Floor, Body, Camera, Spawn. One case swaps entries 1 and 3 by
    // index, and another expects the camera to be reported as object 3, counted from one.
    std::vector<FixtureObject> objects;
    // One block for each object, then GLOBALS, which has to stay last because a case drops it by
    // cutting the text at that word. `*CAMERAOBJECT 0 0 1` names player 0 and the camera's two
    // vertices, 0 and 1. The first `*COLLIDER` with its star belongs to Body, as `*NOCOLLIDER`
    // does not match it, so cases that replace it change the player's body.
    std::string attributes =
        "Floor\n{\n*TEXTURE floor.tga\n}\n"
        "Body\n{\n*PLAYEROBJECT 0\n*PHYSICS 1 0 0.5\n*COLLIDER\n*GROUPPARENT 0\n}\n"
        "Camera\n{\n*NOCOLLIDER\n*INVISIBLE\n*CAMERAOBJECT 0 0 1\n*GROUPMEMBER 0\n}\n"
        "Spawn\n{\n*NOCOLLIDER\n*INVISIBLE\n*PLAYERSPAWNPOINT 0\n}\n"
        "GLOBALS\n{\n*LIGHT 0.1 0.1 0.1 1  1 1 1 1  0 0 0 1  0 0 10 1  0 0 -1  0 180  1 0 0\n}\n";
    std::map<std::string, std::string> files = {{"floor.tga", TgaFile(4, 4, 24)}};
    // The two file names are set apart from the settings text, so a case that renames the geometry
    // in `*LOADMESH` must change this one too if the file is still to be found.
    std::string geometryName = "level.bin";
    std::string attributeName = "level.atr";

    Folder()
    {
        // A square of 40 by 40 units at height 0, centred under the spawn point, split into two
        // triangles along one diagonal.
        FixtureObject floor = Points("Floor", {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}});
        floor.triangles = {{0, 1, 2}, {0, 2, 3}};
        objects.push_back(floor);
        // Stored up high; the spawn point brings its centre to half a unit
        // above the floor's reach.
        FixtureObject body = Points("Body", {{0, 0, 30}, {0.5f, 0, 30}, {0, 0.5f, 30}});
        body.triangles = {{0, 1, 2}};
        objects.push_back(body);
        objects.push_back(Points("Camera", {{0, 0, 33}, {0, -10, 32}}));
        // The body's reach down to the floor is 5, so a height of 5.5 leaves half a unit free.
        // Cases lower this one number: 5.0 and 4.99 count as touching, 4.9 as inside.
        objects.push_back(Points("Spawn", {{0, 0, 5.5f}}));
    }

    // Changes the first occurrence and leaves later ones alone, so `from` must be long enough to
    // pick the intended place. A text that isn't there ends this call with a failure but not the
    // calling test, which goes on with the folder unchanged.
    void Replace(std::string& text, const std::string& from, const std::string& to) const
    {
        const std::size_t at = text.find(from);
        // Without this stop, `replace` would be called with `npos` and throw `std::out_of_range`.
        // The macro returns without a value, which is why the method is void.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // The reference points into `objects`, so it must not be kept across a `push_back`, which may
    // move the elements.
    FixtureObject& Object(const std::string& name)
    {
        for (FixtureObject& o : objects) {
            if (o.name == name)
                return o;
        }
        // A non-void method can't use the fatal assertions, so the failure is recorded and the
        // first object is handed out to keep the reference valid. This needs at least one object
        // in the list.
        ADD_FAILURE() << name;
        return objects.front();
    }

    void WriteTo(const TempDir& dir) const
    {
        // Empty settings mean that no file is written at all, not an empty one. The case that puts
        // a directory in the place of `settings.atr` depends on this, since writing would collide
        // with it.
        if (!settings.empty())
            dir.Write("settings.atr", settings);
        dir.Write(geometryName, EncodeSceneFile(SceneOf(objects)));
        dir.Write(attributeName, attributes);
        for (const auto& [name, bytes] : files)
            dir.Write(name, bytes);
    }
};

// 1 for the first line holding the text; 0 for none.
int LineOf(const std::string& text, const std::string& what)
{
    const std::size_t at = text.find(what);
    if (what.empty() || at == std::string::npos)
        return 0;
    // The line is one more than the number of newlines before the match: `*PLAYERCOUNT` in the
    // unchanged settings has one before it and gives 2. A text that spans lines, such as
    // `Body\n{`, counts for the line it starts on.
    int line = 1;
    for (std::size_t i = 0; i < at; ++i)
        line += text[i] == '\n';
    return line;
}

// Used in failure messages, so that a failing case shows what was reported in place of the
// expected finding. An empty report gives an empty string.
std::string Describe(const CheckReport& report)
{
    std::string text;
    for (const CheckFinding& f : report.findings)
        text += "  " + std::string(RowOf(f.check).id) + " " + f.file + ":" + std::to_string(f.line) + ": " + f.problem +
                " (" + f.fix + ")\n";
    return text;
}

TEST(SceneCheckTest, TableHasOneRowPerCheckWithItsOwnName)
{
    const std::vector<CheckRow>& rows = SceneCheckTable();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Check::Count));
    std::set<std::string> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows must stand in the order of the enum. Together with the size asserted above, this
        // proves that no check is left out or listed twice.
        EXPECT_EQ(static_cast<std::size_t>(rows[i].check), i) << rows[i].id;
        EXPECT_TRUE(ids.insert(rows[i].id).second) << rows[i].id;
    }
}

// The other tests lean on this one: if the unchanged folder gave a finding of its own, a case
// could find it and pass without its mistake being noticed.
TEST(SceneCheckTest, CleanFolderHasNoFindings)
{
    TempDir dir;
    Folder().WriteTo(dir);
    const CheckReport report = CheckSceneFolder(dir.Path());
    EXPECT_TRUE(report.findings.empty()) << Describe(report);
    EXPECT_EQ(report.filesRead.size(), 4u);  // settings, geometry, attributes, the texture
}

struct Case {
    Check check;
    std::function<void(Folder&, const TempDir&)> make;
    std::string file;       // where the finding points
    std::string line;       // text on the line it points at; empty for line 0
    std::string says = "";  // a piece of the problem or the fix
    int exitCode = -1;      // -1: 1 for an error row, 0 for a warning row
    int elsewhere = 0;      // findings of the same check at other places
};

std::vector<Case> Cases()
{
    using F = Folder&;
    using D = const TempDir&;
    std::vector<Case> cases = {
        {Check::SettingsMissing, [](F f, D) { f.settings.clear(); }, "settings.atr", ""},
        {Check::SettingsMissing,
         [](F f, D d) {
             f.settings.clear();
             std::filesystem::create_directory(d.File("settings.atr"));
         },
         "settings.atr", "", "special file"},
        {Check::UnknownKeyword, [](F f, D) { f.Replace(f.settings, "*RESOLUTION", "*RESOLUTON"); }, "settings.atr",
         "*RESOLUTON", "`*RESOLUTION`"},
        {Check::KeywordNeedsBlank, [](F f, D) { f.Replace(f.attributes, "*TEXTURE floor", "*TEXTURE\tfloor"); },
         "level.atr", "*TEXTURE\t"},
        {Check::KeywordInWrongBlock, [](F f, D) { f.Replace(f.settings, "}", "*COLLIDER\n}"); }, "settings.atr",
         "*COLLIDER"},
        {Check::KeywordInWrongBlock, [](F f, D) { f.Replace(f.attributes, "*COLLIDER\n", "*COLLIDER\n*LIGHT 1\n"); },
         "level.atr", "*LIGHT 1", "GLOBALS"},
        {Check::NotANumber,
         [](F f, D) { f.Replace(f.settings, "*PLAYERCOUNT", "*FRAMERATELIMIT sixty\n*PLAYERCOUNT"); }, "settings.atr",
         "sixty", "takes 1 from line 3"},
        {Check::NotANumber, [](F f, D) { f.Replace(f.attributes, "*PHYSICS 1 0 0.5", "*PHYSICS 1 0 .5"); }, "level.atr",
         "*PHYSICS", "takes 5"},
        {Check::NotAWholeNumber, [](F f, D) { f.Replace(f.settings, "0 640 480", "0 640.5 480"); }, "settings.atr",
         "640.5", "takes 640"},
        {Check::NameCut, [](F f, D) { f.Replace(f.settings, "}", "*FONT Courier_New\n}"); }, "settings.atr", "*FONT",
         "reads `Courier`"},
        {Check::IgnoredText, [](F f, D) { f.Replace(f.settings, "}", "*SAFE yes\n}"); }, "settings.atr", "*SAFE"},
        {Check::IgnoredText, [](F f, D) { f.attributes = "stray\n" + f.attributes; }, "level.atr", "stray"},
        {Check::IgnoredText, [](F f, D) { f.Replace(f.attributes, "{\n*TEXTURE", "{\n// tiles\n*TEXTURE"); },
         "level.atr", "// tiles", "no comments"},
        {Check::AfterClosingBrace, [](F f, D) { f.settings += "*FRAMERATELIMIT 30\n"; }, "settings.atr",
         "*FRAMERATELIMIT"},
        {Check::NoSuchPlayer, [](F f, D) { f.Replace(f.settings, "}", "*PLAYERCONTROLLER 3 1\n}"); }, "settings.atr",
         "*PLAYERCONTROLLER"},
        {Check::NoSuchPlayer, [](F f, D) { f.Replace(f.attributes, "*CAMERAOBJECT 0", "*CAMERAOBJECT 2"); },
         "level.atr", "*CAMERAOBJECT"},
        {Check::NoSuchPlayer, [](F f, D) { f.Replace(f.attributes, "*PLAYERSPAWNPOINT 0", "*PLAYERSPAWNPOINT 1"); },
         "level.atr", "*PLAYERSPAWNPOINT", "0 to 0"},
        {Check::StartUpWarning, [](F f, D) { f.Replace(f.settings, "}", "*MOUSESENSITIVITY 0\n}"); }, "settings.atr",
         "*MOUSESENSITIVITY", "Citlivost my\xc5\xa1i"},
        {Check::ValueOutOfRange, [](F f, D) { f.Replace(f.settings, "}", "*PLAYERCONTROLLER 0 5\n}"); }, "settings.atr",
         "*PLAYERCONTROLLER"},
        {Check::PlayerCountNotApplied, [](F f, D) { f.Replace(f.settings, "}", "*PLAYERCOUNT -2\n}"); }, "settings.atr",
         "*PLAYERCOUNT -2"},
        // The program ignores a count past 64 whole; the sum asked for is
        // told as it is, past what an int holds.
        {Check::PlayerCountNotApplied,
         [](F f, D) { f.Replace(f.settings, "*PLAYERCOUNT 1\n", "*PLAYERCOUNT 2147483647\n*PLAYERCOUNT 1\n"); },
         "settings.atr", "*PLAYERCOUNT 1", "ask for 2147483648 players, but the program makes 1"},
        {Check::NothingToShow, [](F f, D) { f.Replace(f.settings, "*LOADMESH level.bin\n", ""); }, "settings.atr", "",
         "no scene"},
        {Check::FileMissing, [](F f, D) { f.Replace(f.attributes, "floor.tga", "missing.tga"); }, "level.atr",
         "missing.tga"},
        {Check::FileMissing, [](F f, D) { f.Replace(f.attributes, "*COLLIDER\n", "*COLLIDER\n*TEXTURE gone.rgb\n"); },
         "level.atr", "gone.rgb", "program ends"},
        // A zero byte ends no text the program reads: the entry after it is
        // still seen, and the scene, which would end the check, not loaded.
        {Check::FileMissing,
         [](F f, D) { f.Replace(f.attributes, "*COLLIDER\n", std::string("*COLLIDER\n\0\n*TEXTURE gone.rgb\n", 30)); },
         "level.atr", "*TEXTURE gone.rgb", "program ends"},
        {Check::NotARegularFile,
         [](F f, D d) {
             f.Replace(f.settings, "level.bin", "scenes.bin");
             std::filesystem::create_directory(d.File("scenes.bin"));
         },
         "settings.atr", "scenes.bin"},
#if !defined(_WIN32)
        // Windows's own names ignore case: there a name that differs from
        // the file's in case alone finds it as any name does.
        {Check::CaseOnlyMatch, [](F f, D) { f.Replace(f.attributes, "floor.tga", "FLOOR.tga"); }, "level.atr",
         "FLOOR.tga", "`floor.tga`"},
        {Check::CaseOnlyMatch, [](F f, D) { f.Replace(f.settings, "level.bin", "LEVEL.BIN"); }, "settings.atr",
         "LEVEL.BIN", "no attribute file is read", 1},
#endif
        {Check::NoAttributeFileName,
         [](F f, D) {
             f.Replace(f.settings, "level.bin", "LEVEL.BIN");
             f.geometryName = "LEVEL.BIN";
         },
         "settings.atr", "LEVEL.BIN"},
        {Check::OddAttributeFileName,
         [](F f, D) {
             f.Replace(f.settings, "level.bin", "cabin.bin");
             f.geometryName = "cabin.bin";
             f.attributeName = "caatr";
         },
         "settings.atr", "cabin.bin", "`caatr`"},
        {Check::DamagedGeometry, [](F f, D) { f.Object("Camera").vertexCount = 1000; }, "level.bin", "",
         "object 3 (Camera)"},
        {Check::BlockWithoutObject, [](F f, D) { f.attributes += "Flor\n{\n}\n"; }, "level.atr", "Flor", "`Floor`"},
        {Check::ObjectWithoutBlock,
         [](F f, D) {
             f.objects.push_back(Points("Crate", {{50, 50, 50}}));
         },
         "level.atr", "", "`Crate`"},
        {Check::BlockOfAnotherName,
         [](F f, D) {
             f.objects.push_back(Points("Box", {{50, 50, 50}}));
             f.attributes = "MyBox\n{\n}\nBox\n{\n}\n" + f.attributes;
         },
         "level.atr", "MyBox", "`MyBox`"},
        {Check::DuplicateBlock, [](F f, D) { f.attributes += "Floor  {\n*INVISIBLE\n}\n"; }, "level.atr", "Floor  {"},
        {Check::NoGlobalBlock, [](F f, D) { f.attributes = f.attributes.substr(0, f.attributes.find("GLOBALS")); },
         "level.atr", ""},
        {Check::TextureNotImageName, [](F f, D) { f.Replace(f.attributes, "floor.tga", "floor.png"); }, "level.atr",
         "floor.png"},
        // Eight lights are lit; the ninth, here one a second scene would
        // add, is told.
        {Check::TooManyLights,
         [](F f, D) {
             const std::string light = "*LIGHT 0.1 0.1 0.1 1  1 1 1 1  0 0 0 1  0 0 10 1  0 0 -1  0 180  1 0 0\n";
             std::string more;
             for (int i = 0; i < 8; ++i)
                 more += light;
             f.Replace(f.attributes, "GLOBALS\n{\n", "GLOBALS\n{\n" + more + "*LIGHT 0.9");
             f.Replace(f.attributes, "*LIGHT 0.9*LIGHT 0.1", "*LIGHT 0.9");
         },
         "level.atr", "*LIGHT 0.9", "light 9 of the level"},
        // A TGA named with its extension in capitals is a TGA: what is wrong is the case.
        {Check::TextureNotImageName, [](F f, D) { f.Replace(f.attributes, "floor.tga", "floor.TGA"); }, "level.atr",
         "floor.TGA", "write the name as `floor.tga`"},
        {Check::TextureRefused, [](F f, D) { f.files["floor.tga"] = TgaFile(3, 3, 24); }, "level.atr", "floor.tga",
         "each side"},
        {Check::TextureRefused, [](F f, D) { f.files["floor.tga"] = TgaFile(4, 4, 16); }, "level.atr", "floor.tga",
         "24 and 32 bits"},
        {Check::TextureContainment,
         [](F f, D) {
             f.Replace(f.attributes, "*COLLIDER\n", "*COLLIDER\n*TEXTURE bigfloor.tga\n");
             f.files["bigfloor.tga"] = TgaFile(8, 8, 32);
         },
         "level.atr", "bigfloor.tga", "`floor.tga`"},
        {Check::SpawnBeforeBody,
         [](F f, D) {
             std::swap(f.objects[1], f.objects[3]);  // Spawn before Body
         },
         "level.atr", "*PLAYERSPAWNPOINT"},
        {Check::CameraVertexMissing,
         [](F f, D) { f.Replace(f.attributes, "*CAMERAOBJECT 0 0 1", "*CAMERAOBJECT 0 0 7"); }, "level.atr",
         "*CAMERAOBJECT"},
        {Check::GroupNumberOutOfRange, [](F f, D) { f.Replace(f.attributes, "*GROUPMEMBER 0", "*GROUPMEMBER -1"); },
         "level.atr", "*GROUPMEMBER"},
        // 65535 is the largest group number.
        {Check::GroupNumberOutOfRange,
         [](F f, D) {
             f.Replace(f.attributes, "*GROUPPARENT 0", "*GROUPPARENT 65535");
             f.Replace(f.attributes, "*GROUPMEMBER 0", "*GROUPMEMBER 65536");
         },
         "level.atr", "*GROUPMEMBER 65536"},
        // 50 members fit; the 51st alone is left out.
        {Check::GroupFull,
         [](F f, D) {
             for (int i = 0; i < 51; ++i) {
                 f.objects.push_back(Points("M" + std::to_string(i), {{50, 50, 50}}));
                 f.attributes += "M" + std::to_string(i) + "\n{\n*NOCOLLIDER *GROUPMEMBER 3" +
                                 (i == 50 ? std::string(" last") : std::string()) + "\n}\n";
             }
         },
         "level.atr", "3 last"},
        {Check::PhysicsWithoutCollider,
         [](F f, D) {
             f.objects.push_back(Points("Crate", {{50, 50, 50}}));
             f.attributes += "Crate\n{\n*PHYSICS 1 0.5 0.5\n}\n";
         },
         "level.atr", "*PHYSICS 1 0.5"},
        {Check::PlayerWithoutBody, [](F f, D) { f.Replace(f.attributes, "*PLAYEROBJECT 0\n", ""); }, "settings.atr",
         "*PLAYERCOUNT"},
        {Check::BodyWithoutCollider, [](F f, D) { f.Replace(f.attributes, "*COLLIDER\n", ""); }, "level.atr", "Body\n{",
         "falls through floors"},
        {Check::PlayerWithoutCamera, [](F f, D) { f.Replace(f.attributes, "*CAMERAOBJECT 0 0 1\n", ""); },
         "settings.atr", "*PLAYERCOUNT"},
        {Check::PlayerWithoutSpawnPoint, [](F f, D) { f.Replace(f.attributes, "*PLAYERSPAWNPOINT 0\n", ""); },
         "level.atr", "Body\n{"},
        {Check::ViewportDefault, [](F f, D) { f.Replace(f.settings, "*PLAYERVIEWPORT 0 0 0 640 480\n", ""); },
         "settings.atr", "*PLAYERCOUNT"},
        {Check::ViewportOutsideWindow, [](F f, D) { f.Replace(f.settings, "640 480\n*L", "800 600\n*L"); },
         "settings.atr", "*PLAYERVIEWPORT"},
        {Check::BodyInsideGeometry, [](F f, D) { f.Object("Spawn").vertices[0].z = 4.9f; }, "level.atr",
         "*PLAYERSPAWNPOINT", "sink"},
        {Check::BodyInsideGeometry,
         [](F f, D) {
             // Against a wall, no gravity: inside all the same.
             f.objects.push_back(Points("Wall", {{1.5f, -5, 0}, {1.5f, 5, 0}, {1.5f, 0, 20}}));
             f.objects.back().triangles = {{0, 1, 2}};
             f.attributes += "Wall\n{\n}\n";
             f.Replace(f.attributes, "*PHYSICS 1 0 0.5\n", "");
         },
         "level.atr", "*PLAYERSPAWNPOINT", "`Wall`"},
        {Check::BodyTouchingGeometry, [](F f, D) { f.Object("Spawn").vertices[0].z = 5.0f; }, "level.atr",
         "*PLAYERSPAWNPOINT"},
        // Within the contact slab the collision lifts it out onto the floor.
        {Check::BodyTouchingGeometry, [](F f, D) { f.Object("Spawn").vertices[0].z = 4.99f; }, "level.atr",
         "*PLAYERSPAWNPOINT", "settles"},
        // Over the floor's corner, over a floor narrower than the body, and
        // beside the floor: it slides off or falls.
        {Check::BodyWithoutFooting,
         [](F f, D) {
             f.Object("Spawn").vertices[0].x = 19.0f;
             f.Object("Spawn").vertices[0].y = 19.0f;
         },
         "level.atr", "*PLAYERSPAWNPOINT", "slides off"},
        {Check::BodyWithoutFooting,
         [](F f, D) {
             f.Object("Floor").vertices = {{-0.8f, -0.55f, 0}, {0.8f, -0.55f, 0}, {0.8f, 0.55f, 0}, {-0.8f, 0.55f, 0}};
         },
         "level.atr", "*PLAYERSPAWNPOINT", "4 x 4"},
        {Check::BodyWithoutFooting, [](F f, D) { f.Object("Spawn").vertices[0].x = 30.0f; }, "level.atr",
         "*PLAYERSPAWNPOINT", "falls for ever"},
        {Check::BodiesInsideEachOther,
         [](F f, D) {
             f.objects.push_back(Points("Crate", {{1, 0, 6}}));
             f.attributes += "Crate\n{\n*COLLIDER\n}\n";
         },
         "level.atr", "*PLAYERSPAWNPOINT", "`Crate`", -1, 1},
    };
    return cases;
}

TEST(SceneCheckTest, EachMistakeIsFoundAtItsFileAndLine)
{
    std::set<Check> covered;
#if defined(_WIN32)
    covered.insert(Check::CaseOnlyMatch);  // Linux's alone, see its cases
#endif
    for (const Case& c : Cases()) {
        const char* id = RowOf(c.check).id;
        covered.insert(c.check);
        TempDir dir;
        Folder folder;
        c.make(folder, dir);
        folder.WriteTo(dir);
        const CheckReport report = CheckSceneFolder(dir.Path());
        const std::string& text = c.file == "settings.atr" ? folder.settings : folder.attributes;
        const int line = c.file == "settings.atr" || c.file == folder.attributeName ? LineOf(text, c.line) : 0;
        ASSERT_TRUE(c.line.empty() || line > 0) << id << ": no line holds " << c.line;
        bool found = false;
        int elsewhere = 0;
        for (const CheckFinding& f : report.findings) {
            if (f.check != c.check)
                continue;
            if (f.file == dir.File(c.file) && f.line == line &&
                (f.problem + " " + f.fix).find(c.says) != std::string::npos)
                found = true;
            else
                ++elsewhere;
        }
        EXPECT_TRUE(found) << id << " at " << c.file << ":" << line << " saying " << c.says << "; found:\n"
                           << Describe(report);
        EXPECT_EQ(elsewhere, c.elsewhere) << id << " away from " << c.file << ":" << line << ":\n" << Describe(report);
        const int exitCode = c.exitCode >= 0 ? c.exitCode : RowOf(c.check).severity == CheckSeverity::Error ? 1 : 0;
        EXPECT_EQ(CheckExitCode(report), exitCode) << id << "\n" << Describe(report);
    }
    for (const CheckRow& row : SceneCheckTable())
        EXPECT_TRUE(covered.count(row.check)) << "no case for " << row.id;
}

// Each case's folder packs into one input of the checker's fuzz target and
// unpacks to the same files; with KORVEL_CHECK_FUZZ_SEEDS naming a folder,
// the packed folders are written there as the target's seeds.
TEST(SceneCheckTest, CaseFoldersPackAsFuzzInputs)
{
    const char* seeds = std::getenv("KORVEL_CHECK_FUZZ_SEEDS");
    int number = 0;
    for (const Case& c : Cases()) {
        TempDir dir;
        Folder folder;
        c.make(folder, dir);
        folder.WriteTo(dir);
        std::vector<PackedFile> files;
        if (DIR* listing = ::opendir(dir.Path().c_str())) {
            while (const dirent* entry = ::readdir(listing)) {
                struct stat st;
                if (::stat(dir.File(entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    files.emplace_back(entry->d_name, dir.Read(entry->d_name));
            }
            ::closedir(listing);
        }
        std::sort(files.begin(), files.end());
        const std::string packed = PackFolder(files);
        EXPECT_EQ(UnpackFolder(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()), files)
            << RowOf(c.check).id;
        if (seeds) {
            char name[32];
            std::snprintf(name, sizeof name, "/case-%02d", number++);
            std::FILE* out = std::fopen((std::string(seeds) + name).c_str(), "wb");
            ASSERT_NE(out, nullptr) << seeds << name;
            std::fwrite(packed.data(), 1, packed.size(), out);
            std::fclose(out);
        }
    }
}

// A geometry file whose counts ask for more memory than there is ends the
// tool with a line naming the file, not on an uncaught std::bad_alloc. The
// file is sparse: 20 million empty objects the header announces, read under
// a limit of the address space.
TEST(SceneCheckTest, RunningOutOfMemoryNamesTheFileBeingLoaded)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Linux only: Windows gives a program no limit on its address space to run out of (ulimit -v)";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under the limit";
#endif
    TempDir dir;
    Folder folder;
    folder.WriteTo(dir);
    // One sound object of 30 million vertices, all at the origin: zeros are
    // valid coordinates, colours and designated indices, so a sparse file
    // holds it and the loader's arrays for it pass the limit.
    const int32_t vertices = 30000000;
    std::string header;
    AppendGeometryInt(header, 1);
    header += std::string(kGeometryNameBytes, '\0');
    AppendGeometryInt(header, vertices);
    dir.Write("level.bin", header);
    ASSERT_EQ(::truncate(dir.File("level.bin").c_str(),
                         off_t(4 + kGeometryObjectHeaderBytes + 2 * kGeometryTripleBytes * std::size_t(vertices))),
              0);
    const std::string tool = ShellQuoted(kTools + "/korvel-scene") + " check " + ShellQuoted(dir.Path());
    EXPECT_EQ(RunCommand("ulimit -v 1500000 && " + tool, dir.File("out.txt")), 1);
    EXPECT_EQ(WithoutCrLf(dir.Read("out.txt")),
              "korvel-scene: out of memory while loading " + dir.File("level.bin") + "\n");
}

TEST(SceneCheckTest, ExampleScenesAreClean)
{
    for (const char* name : {"demo", "splitscreen"}) {
        const CheckReport report = CheckSceneFolder(kExamples + name);
        EXPECT_TRUE(report.findings.empty()) << name << "\n" << Describe(report);
        // Five files are the settings, geometry, attributes and two textures. The count keeps the
        // test from passing on a folder of which little was read.
        EXPECT_EQ(report.filesRead.size(), 5u) << name;
    }
}

// A body resting after a fall stands about 0.01 (scaled) clear of the floor,
// where the collision stops it: a start in that gap is no mistake.
TEST(SceneCheckTest, BodyJustAboveTheFloorIsNoFinding)
{
    // The heights are 0.004, 0.02 and 0.05 above the reach of 5. The smallest guards the narrow
    // step from exactly 5.0, which is reported as touching.
    for (const float z : {5.004f, 5.02f, 5.05f}) {
        TempDir dir;
        Folder folder;
        folder.Object("Spawn").vertices[0].z = z;
        folder.WriteTo(dir);
        const CheckReport report = CheckSceneFolder(dir.Path());
        EXPECT_TRUE(report.findings.empty()) << z << "\n" << Describe(report);
    }
}

// Without the scene the player has no body or camera; that is not said
// again for every player while the scene itself is refused.
TEST(SceneCheckTest, RefusedSceneIsTheOnlyFinding)
{
    TempDir dir;
    Folder folder;
    // The count alone is changed; the floor still has its two triangles, so the file announces far
    // more than it holds.
    folder.Object("Floor").triangleCount = 1000;
    folder.WriteTo(dir);
    const CheckReport report = CheckSceneFolder(dir.Path());
    ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
    EXPECT_EQ(report.findings[0].check, Check::DamagedGeometry);
}

TEST(SceneCheckTest, ToolPrintsFileLineProblemAndFixAndExitsByErrors)
{
    TempDir dir;
    Folder folder;
    folder.Replace(folder.settings, "*RESOLUTION", "*RESOLUTON");
    folder.WriteTo(dir);
    const std::string tool = ShellQuoted(kTools + "/korvel-scene") + " check ";
    EXPECT_EQ(RunCommand(tool + ShellQuoted(dir.Path()), dir.File("out.txt")), 1);
    EXPECT_EQ(WithoutCrLf(dir.Read("out.txt")), dir.File("settings.atr") +
                                                    ":1: unknown keyword `*RESOLUTON` (did you mean `*RESOLUTION`?)\n" +
                                                    dir.Path() + ": 1 error, 0 warnings in 4 files\n");

    EXPECT_EQ(RunCommand("cd " + ShellQuoted(dir.Path()) + " && " + tool + "--json", dir.File("out.json")), 1);
    const std::string json = WithoutCrLf(dir.Read("out.json"));
    EXPECT_NE(json.find("\"errors\": 1,"), std::string::npos) << json;
    EXPECT_NE(
        json.find("{\"check\": \"unknown-keyword\", \"severity\": \"error\", \"file\": \"settings.atr\", \"line\": 1,"),
        std::string::npos)
        << json;

    Folder clean;
    TempDir cleanDir;
    clean.WriteTo(cleanDir);
    EXPECT_EQ(RunCommand(tool + ShellQuoted(cleanDir.Path()), dir.File("clean.txt")), 0);
    EXPECT_EQ(WithoutCrLf(dir.Read("clean.txt")), cleanDir.Path() + ": no problems found in 4 files\n");
    EXPECT_EQ(RunCommand(tool + "--jsn", dir.File("bad.txt")), 2);
    EXPECT_NE(WithoutCrLf(dir.Read("bad.txt")).find("not --jsn"), std::string::npos);
}

}  // namespace
