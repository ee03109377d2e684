// korvel-scene run as a user runs it: models written here are imported and
// the program (through korvel-render) loads the result with the counts the
// model gives; `info` names the damage in a file and where it is; a file the
// disk has no room for fails the command and leaves no part of itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "SceneInfo.h"
#include "fuzz/FolderPack.h"
#include "platform/Cp1250.h"
#include "platform/MessageBox.h"
#include "load/GeometryFile.h"
#include "scene/Scene.h"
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
        const std::string command = ShellQuoted(kTools + "/korvel-render") + " " + ShellQuoted(dir.Path()) +
                                    " --frames " + std::to_string(frames) + " --json " +
                                    ShellQuoted(dir.File("report.json"));
        EXPECT_EQ(RunCommand(command, dir.File("render.txt")), 0) << WithoutCrLf(dir.Read("render.txt"));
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
    dir.Write("model.gltf",
              std::string(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)") +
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
    void SetUp() override
    {
        ToolRun::SetUp();
#if defined(_WIN32)
        GTEST_SKIP() << "Linux only: korvel-scene import is not built for Windows (no model library)";
#endif
    }

    // Imports the model, loads the result in the program and returns its log.
    std::vector<std::string> ImportAndLoad(const std::string& model)
    {
        const std::string command = ShellQuoted(kTools + "/korvel-scene") + " import " + ShellQuoted(dir.File(model)) +
                                    " " + ShellQuoted(dir.File("imported.bin"));
        EXPECT_EQ(RunCommand(command, dir.File("import.txt")), 0) << WithoutCrLf(dir.Read("import.txt"));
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
    EXPECT_TRUE(Contains(log, "Sc\xe9na nahr\xe1ha: 2 Objekt\xf9, 3 Polygon\xf9, 17 Vertex\xf9."))
        << WithoutCrLf(dir.Read("import.txt"));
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
    EXPECT_TRUE(Contains(log, "Sc\xe9na nahr\xe1ha: 1 Objekt\xf9, 1 Polygon\xf9, 8 Vertex\xf9."))
        << WithoutCrLf(dir.Read("import.txt"));
    EXPECT_FALSE(Contains(log,
                          "Tento objekt nem\xe1 \x9e\xe1"
                          "dn\xe9 atributy: Sail"));
}

TEST_F(ToolRun, InfoNamesTheDamageAndItsOffset)
{
    dir.Write("level.bin", ReadWholeFile(kExamples + "demo/level.bin"));
    const std::string info = ShellQuoted(kTools + "/korvel-scene") + " info ";
    EXPECT_EQ(RunCommand(info + ShellQuoted(dir.File("level.bin")), dir.File("info.txt")), 0);
    EXPECT_NE(WithoutCrLf(dir.Read("info.txt")).find("the loader accepts this file"), std::string::npos);

    // The first object's centre vertex index (byte 4 + 58) made to point past its vertices.
    std::string bytes = dir.Read("level.bin");
    bytes[62] = 0x0F;
    bytes[63] = 0x27;  // 9999
    dir.Write("damaged.bin", bytes);
    EXPECT_EQ(RunCommand(info + ShellQuoted(dir.File("damaged.bin")), dir.File("info.txt")), 1);
    const std::string out = WithoutCrLf(dir.Read("info.txt"));
    EXPECT_NE(out.find("centre 9999 is outside"), std::string::npos) << out;
    EXPECT_NE(out.find("at byte 62 (object 1)"), std::string::npos) << out;
    EXPECT_NE(out.find("loader: "), std::string::npos) << out;
}

// The geometry files of the fuzz corpus: each Geometry input after its
// attribute text (as the geometry fuzzer splits it), each .bin of a packed
// scene folder.
std::vector<std::pair<std::string, std::string>> CorpusGeometryFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    const std::string corpus = std::string(KORVEL_SOURCE_DIR) + "/tests/fuzz/corpus/";
    for (const char* target : {"Geometry", "SceneCheck"}) {
        DIR* folder = opendir((corpus + target).c_str());
        if (!folder)
            continue;
        std::vector<std::string> names;
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(folder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string input = ReadWholeFile(corpus + target + "/" + name);
            if (std::string(target) == "Geometry") {
                std::size_t attributeBytes = 0;
                if (input.size() >= 2)
                    attributeBytes =
                        (std::size_t(uint8_t(input[0])) | std::size_t(uint8_t(input[1])) << 8) % (input.size() - 1);
                files.emplace_back(name, input.substr(std::min(input.size(), 2 + attributeBytes)));
                continue;
            }
            for (const PackedFile& file : UnpackFolder(reinterpret_cast<const uint8_t*>(input.data()), input.size())) {
                if (file.first.find("bin") != std::string::npos || file.first.find("BIN") != std::string::npos)
                    files.emplace_back(name + "/" + file.first, file.second);
            }
        }
    }
    return files;
}

TEST_F(ToolRun, InfoCheckAndLoaderReportTheSameFaultForEachDamagedCorpusFile)
{
    const std::string tool = ShellQuoted(kTools + "/korvel-scene");
    const std::string level = dir.File("level.bin");
    dir.Write("settings.atr", "*LOADMESH level.bin\n}\n");
    int damaged = 0;
    for (const auto& file : CorpusGeometryFiles()) {
        GeometryFileFault fault;
        if (CheckGeometryFile(reinterpret_cast<const unsigned char*>(file.second.data()), file.second.size(), fault))
            continue;
        ++damaged;
        dir.Write("level.bin", file.second);
        const std::string at = "at byte " + std::to_string(fault.offset);
        const std::string english = DescribeGeometryFault(fault);

        Scene scene;
        BeginMessageCapture();
        CapturedMessages().clear();
        EXPECT_FALSE(scene.LoadScene(level.c_str())) << file.first;
        const std::vector<CapturedMessage> boxes = CapturedMessages();
        EndMessageCapture();
        ASSERT_EQ(boxes.size(), 1u) << file.first;
        EXPECT_EQ(boxes[0].text, GeometryDamageText(level.c_str(), fault)) << file.first;

        EXPECT_EQ(RunCommand(tool + " info " + ShellQuoted(level), dir.File("info.txt")), 1) << file.first;
        const std::string info = WithoutCrLf(dir.Read("info.txt"));
        EXPECT_NE(info.find("refused: " + english + ", " + at), std::string::npos) << file.first << "\n" << info;
        EXPECT_NE(info.find("loader: " + Cp1250ToUtf8(GeometryFaultText(fault).c_str()) + "\n"), std::string::npos)
            << file.first << "\n"
            << info;

        EXPECT_EQ(RunCommand(tool + " check " + ShellQuoted(dir.Path()), dir.File("check.txt")), 1) << file.first;
        std::string where = at;
        if (fault.objectNumber > 0)
            where += ", object " + std::to_string(fault.objectNumber) + " (" + fault.objectName + ")";
        const std::string check = WithoutCrLf(dir.Read("check.txt"));
        EXPECT_NE(check.find(level + ": the loader refuses the file " + where + ": " + english + " ("),
                  std::string::npos)
            << file.first << "\n"
            << check;
    }
    // Every kind of fault has a file: cut-off fields, negative counts, counts
    // past the end, indices outside their arrays, too few texture records.
    EXPECT_GE(damaged, 10);
}

// A sparse file of 2 GB costs the tools and the program what its headers
// describe, whether they describe nothing or more than the file holds.
TEST_F(ToolRun, SparseFileCostsWhatItsHeadersDescribe)
{
    const std::uintmax_t size = std::uintmax_t(2) << 30;
    std::string noObjects;
    AppendGeometryInt(noObjects, 0);
    std::string tooManyVertices;
    AppendGeometryInt(tooManyVertices, 1);
    tooManyVertices += std::string(kGeometryNameBytes, '\0');
    AppendGeometryInt(tooManyVertices, 200000000);  // 2.4 GB of vertices
    const struct {
        const char* what;
        std::string header;
        const char* info;    // what info says of it
        const char* loader;  // what the program's box says, UTF-8; empty: none
    } cases[] = {
        {"no objects", noObjects, "bytes 4 to 2147483647, after the last object, are not read", ""},
        {"more vertices than the file holds", tooManyVertices,
         "refused: vertex count 200000000: the file ends at byte 2147483648, before all vertices (from byte 94), "
         "at byte 54 (object 1)",
         "Po\u0161kozen\u00fd soubor sc\u00e9ny: level.bin, objekt 1 (): vrcholy 200000000: soubor je "
         "zkr\u00e1cen\u00fd"},
    };
    // On Windows the peaks read -1 (RunCommandMeasured: no peak over a tree
    // of processes there), under every bound: there the outputs are checked.
    const long kBoundKiB = 256 * 1024;
    dir.Write("settings.atr", "*LOADMESH level.bin\n}\n");
    const std::string tool = ShellQuoted(kTools + "/korvel-scene");
    for (const auto& c : cases) {
        dir.Write("level.bin", c.header);
        // resize_file takes 64 bits on every system (truncate's off_t is 32 on Windows).
        std::error_code error;
        std::filesystem::resize_file(dir.File("level.bin"), size, error);
        ASSERT_FALSE(error) << error.message();
        long peak = 0;
        RunCommandMeasured(tool + " info " + ShellQuoted(dir.File("level.bin")), dir.File("info.txt"), peak);
        EXPECT_NE(WithoutCrLf(dir.Read("info.txt")).find(c.info), std::string::npos)
            << c.what << "\n"
            << WithoutCrLf(dir.Read("info.txt"));
        EXPECT_LT(peak, kBoundKiB) << c.what << ": info";

        RunCommandMeasured(tool + " check " + ShellQuoted(dir.Path()), dir.File("check.txt"), peak);
        EXPECT_EQ(WithoutCrLf(dir.Read("check.txt")).find("out of memory"), std::string::npos) << c.what;
        EXPECT_LT(peak, kBoundKiB) << c.what << ": check";

        const std::string render = ShellQuoted(kTools + "/korvel-render") + " " + ShellQuoted(dir.Path()) +
                                   " --frames 1 --json " + ShellQuoted(dir.File("report.json"));
        RunCommandMeasured(render, dir.File("render.txt"), peak);
        const std::string report = dir.Read("report.json");
        if (c.loader[0] == '\0')
            EXPECT_NE(report.find("\"messages\": []"), std::string::npos) << c.what << "\n" << report;
        else
            EXPECT_NE(report.find(c.loader), std::string::npos) << c.what << "\n" << report;
        EXPECT_LT(peak, kBoundKiB) << c.what << ": the program";
    }
}

// An SGI texture whose header gives 65535 channels has row tables of 2 GB
// (a sparse file here); the reader keeps only the entries of the four
// channels it reads, so the program's load costs what those need.
TEST_F(ToolRun, SgiTablesOfChannelsNeverReadCostNothing)
{
    std::string header(512, '\0');
    const auto put16 = [&header](std::size_t at, unsigned value) {
        header[at] = static_cast<char>(value >> 8);
        header[at + 1] = static_cast<char>(value & 0xff);
    };
    put16(0, 474);                        // magic
    header[2] = 1;                        // run-length encoded
    header[3] = 1;                        // a byte a channel
    put16(4, 3);                          // dimensions
    put16(6, 4);                          // xsize
    put16(8, 4096);                       // ysize
    put16(10, 65535);                     // zsize: tables of 4096 x 65535 entries each
    header[19] = static_cast<char>(255);  // pixmax
    dir.Write("sparse.rgb", header);
    const off_t tables = off_t(2) * 4 * 4096 * 65535;
    ASSERT_EQ(::truncate(dir.File("sparse.rgb").c_str(), 512 + tables), 0);
    std::string noObjects;
    AppendGeometryInt(noObjects, 0);
    dir.Write("level.bin", noObjects);
    dir.Write("level.atr", "GLOBALS\n{\n*TEXTURE sparse.rgb\n}\n");
    dir.Write("settings.atr", "*LOADMESH level.bin\n}\n");
    const std::string render = ShellQuoted(kTools + "/korvel-render") + " " + ShellQuoted(dir.Path()) +
                               " --frames 1 --json " + ShellQuoted(dir.File("report.json"));
    long peak = 0;  // -1 on Windows, under the bound: there the log is checked
    EXPECT_EQ(RunCommandMeasured(render, dir.File("render.txt"), peak), 0) << WithoutCrLf(dir.Read("render.txt"));
    EXPECT_LT(peak, 256 * 1024) << "KiB";
    EXPECT_NE(dir.Read("defaultlog.txt").find("sparse.rgb"), std::string::npos) << dir.Read("defaultlog.txt");
}

}  // namespace
