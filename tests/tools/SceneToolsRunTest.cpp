// korvel-scene run as a user runs it: models written here are imported and
// the program (through korvel-render) loads the result with the counts the
// model gives; `info` names the damage in a file and where it is; a file the
// disk has no room for fails the command and leaves no part of itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

const std::string kTools = KORVEL_TOOLS_DIR;
const std::string kExamples = std::string(KORVEL_SOURCE_DIR) + "/examples/";


class ToolRun : public ::testing::Test {
protected:
    // Runs the program's frames on the folder; any message box it would have
    // shown fails the test.
    void Render(int frames)
    {
        const std::string command = ShellQuoted(kTools + "/korvel-render") + " " + ShellQuoted(dir.Path()) + " --frames " +
                                    std::to_string(frames) + " --json " + ShellQuoted(dir.File("report.json"));
        EXPECT_EQ(RunCommand(command, dir.File("render.txt")), 0) << dir.Read("render.txt");
        const std::string report = ReadWholeFile(dir.File("report.json"));
        EXPECT_NE(report.find("\"messages\": []"), std::string::npos) << report;
    }

    TempDir dir;
};

// An OBJ with a textured quad and a plain triangle, its material file and a
// 3 x 5 texture in a format the program cannot read.
void WriteObjModel(const TempDir& dir)
{
    dir.Write("model.obj",
              "mtllib model.mtl\n"
              "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
              "usemtl checker\nf 1/1 2/2 3/3 4/4\n"
              "o Tri\nv 3 0 0\nv 4 0 0\nv 3 0 1\nusemtl plain\nf 5 6 7\n");
    dir.Write("model.mtl", "newmtl checker\nKd 1 1 1\nmap_Kd Checker_Map.ppm\n\nnewmtl plain\nKd 0.5 0.2 0.1\n");
    std::string ppm = "P6\n3 5\n255\n";
    for (int i = 0; i < 15; ++i)
        ppm += i % 2 ? std::string("\xff\x00\x00", 3) : std::string("\x00\x00\xff", 3);
    dir.Write("Checker_Map.ppm", ppm);
}

// One triangle, positions and indices in an embedded buffer.
void WriteGltfModel(const TempDir& dir)
{
    // Three float positions (0,0,0) (1,0,0) (0,1,0), then indices 0 1 2 as
    // unsigned shorts and two bytes of padding: 44 bytes in base64.
    const char buffer[] = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";
    dir.Write("model.gltf", std::string(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)") +
                                R"("nodes":[{"mesh":0,"name":"Sail"}],)" +
                                R"("meshes":[{"name":"Sail","primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)" +
                                R"("buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,)" + buffer +
                                R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)" +
                                R"({"buffer":0,"byteOffset":36,"byteLength":6}],)" +
                                R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)" +
                                R"("min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5123,"count":3,)" +
                                R"("type":"SCALAR"}]})");
}

class ImportRun : public ToolRun {
protected:
    // Imports the model, loads the result in the program and returns its log.
    std::vector<std::string> ImportAndLoad(const std::string& model)
    {
        const std::string command =
            ShellQuoted(kTools + "/korvel-scene") + " import " + ShellQuoted(dir.File(model)) + " " + ShellQuoted(dir.File("imported.bin"));
        EXPECT_EQ(RunCommand(command, dir.File("import.txt")), 0) << dir.Read("import.txt");
        dir.Write("settings.atr", "*LOADMESH imported.bin\n}\n");
        Render(1);
        return LogEntries(dir.File("defaultlog.txt"));
    }
};

bool Contains(const std::vector<std::string>& entries, const std::string& text)
{
    for (const std::string& e : entries) {
        if (e == text)
            return true;
    }
    return false;
}

TEST_F(ImportRun, ObjModelLoadsWithItsCountsAndConvertedTexture)
{
    WriteObjModel(dir);
    const std::vector<std::string> log = ImportAndLoad("model.obj");
    // Each object carries its five designated vertices besides its mesh.
    EXPECT_TRUE(Contains(log, "Sc\xe9na nahr\xe1ha: 2 Objekt\xf9, 3 Polygon\xf9, 17 Vertex\xf9.")) << dir.Read("import.txt");
    EXPECT_TRUE(Contains(log, "Nahr\xe1na textura: imported.checkermap.tga"));
    // The 3 x 5 picture becomes a 4 x 4 true-colour TGA.
    const std::string tga = dir.Read("imported.checkermap.tga");
    ASSERT_GE(tga.size(), 18u);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12], 4);
    EXPECT_EQ(tga[14], 4);
    EXPECT_EQ(tga.size(), 18u + 4 * 4 * 3);
}

TEST_F(ImportRun, GltfModelLoadsWithItsCounts)
{
    WriteGltfModel(dir);
    const std::vector<std::string> log = ImportAndLoad("model.gltf");
    EXPECT_TRUE(Contains(log, "Sc\xe9na nahr\xe1ha: 1 Objekt\xf9, 1 Polygon\xf9, 8 Vertex\xf9.")) << dir.Read("import.txt");
    EXPECT_FALSE(Contains(log, "Tento objekt nem\xe1 \x9e\xe1" "dn\xe9 atributy: Sail"));
}

TEST_F(ToolRun, InfoNamesTheDamageAndItsOffset)
{
    dir.Write("level.bin", ReadWholeFile(kExamples + "demo/level.bin"));
    const std::string info = ShellQuoted(kTools + "/korvel-scene") + " info ";
    EXPECT_EQ(RunCommand(info + ShellQuoted(dir.File("level.bin")), dir.File("info.txt")), 0);
    EXPECT_NE(dir.Read("info.txt").find("the loader accepts this file"), std::string::npos);

    // The first object's centre vertex index (byte 4 + 58) made to point past its vertices.
    std::string bytes = dir.Read("level.bin");
    bytes[62] = 0x0F;
    bytes[63] = 0x27;  // 9999
    dir.Write("damaged.bin", bytes);
    EXPECT_EQ(RunCommand(info + ShellQuoted(dir.File("damaged.bin")), dir.File("info.txt")), 1);
    const std::string out = dir.Read("info.txt");
    EXPECT_NE(out.find("centre 9999 is outside"), std::string::npos) << out;
    EXPECT_NE(out.find("at byte 62 (object 1)"), std::string::npos) << out;
    EXPECT_NE(out.find("loader: "), std::string::npos) << out;
}

// Each command that writes files, on a disk that fills up at once: exit 1
// with the file and the system's reason, the file that was there before
// kept, and no temporary file left.
TEST_F(ToolRun, AFileTheDiskHasNoRoomForFailsTheCommandAndLeavesNoPart)
{
    WriteObjModel(dir);
    dir.Write("level/level.bin", ReadWholeFile(kExamples + "demo/level.bin"));
    dir.Write("imported.bin", "old");
    dir.Write("level/settings.atr", "old");
    const struct {
        std::string arguments;
        std::string kept;  // a file that was there before, "" for none
    } cases[] = {
        {"import " + ShellQuoted(dir.File("model.obj")) + " " + ShellQuoted(dir.File("imported.bin")), "imported.bin"},
        {"level " + ShellQuoted(dir.File("level")) + " --force", "level/settings.atr"},
        {"examples " + ShellQuoted(dir.File("examples")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        int exitCode = 0;
        {
            FileSizeLimit full(100);
            exitCode = RunCommand(ShellQuoted(kTools + "/korvel-scene") + " " + c.arguments, dir.File("out.txt"));
        }
        const std::string out = dir.Read("out.txt");
        EXPECT_EQ(exitCode, 1) << out;
        EXPECT_NE(out.find(": File too large\n"), std::string::npos) << out;
        if (!c.kept.empty()) {
            EXPECT_EQ(dir.Read(c.kept), "old");
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
