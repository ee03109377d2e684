// korvel-scene import and level run as a scene author runs them, on small
// models this test writes in several formats: what is refused says why and
// leaves nothing behind, textures arrive from wherever the model looks for
// them, several models share one folder, and a level stands its players on
// the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "SceneInfo.h"
#include "e2e/RenderRun.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

const std::string kTools = KORVEL_TOOLS_DIR;

// A PNG of one colour.
std::string Png(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    std::string out;
    stbi_write_png_to_func([](void* context, void* data,
                              int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
                           &out, width, height, 3, pixels.data(), width * 3);
    return out;
}

// A picture of one colour in the format its extension names (png, tga or jpg).
std::string Picture(const std::string& extension, unsigned char r, unsigned char g, unsigned char b)
{
    if (extension == "png")
        return Png(4, 4, r, g, b);
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    std::string out;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
    };
    if (extension == "tga")
        stbi_write_tga_to_func(append, &out, 4, 4, 3, pixels.data());
    else
        stbi_write_jpg_to_func(append, &out, 4, 4, 3, pixels.data(), 100);
    return out;
}

// The first texel of a TGA the tool wrote, as red, green and blue.
std::vector<int> FirstTexel(const std::string& tga)
{
    if (tga.size() < 21)
        return {};
    return {static_cast<unsigned char>(tga[20]), static_cast<unsigned char>(tga[19]),
            static_cast<unsigned char>(tga[18])};
}

// A model in the game format whose players come in three parts joined by
// tags: each surface a square of side 2 * half at height 0 (z up), or
// empty (no vertices, no triangles).
struct Md3Surface {
    std::string name, shader;
    bool empty = false;
};
struct Md3Tag {
    std::string name;
    float origin[3];
    float axes[9];
};

std::string Md3(const std::vector<Md3Surface>& surfaces, const std::vector<Md3Tag>& tags, float half = 1.0f)
{
    std::string out;
    const auto i32 = [&](int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto f32 = [&](float v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto text = [&](const std::string& t, std::size_t size) {
        out += t.substr(0, size - 1) + std::string(size - std::min(t.size(), size - 1), '\0');
    };
    constexpr int32_t kHeader = 108, kFrame = 56, kTag = 112, kSurfaceHeader = 108, kShader = 68;
    const int32_t ofsTags = kHeader + kFrame, ofsSurfaces = ofsTags + kTag * static_cast<int32_t>(tags.size());
    int32_t surfaceBytes = 0;
    for (const Md3Surface& surface : surfaces)
        surfaceBytes += kSurfaceHeader + kShader + (surface.empty ? 0 : 2 * 12 + 4 * 8 + 4 * 8);
    out += "IDP3";
    i32(15);
    text("", 64);
    for (int32_t v : {0, 1, static_cast<int32_t>(tags.size()), static_cast<int32_t>(surfaces.size()), 0, kHeader,
                      ofsTags, ofsSurfaces, ofsSurfaces + surfaceBytes})
        i32(v);
    for (float v : {-half, -half, 0.0f, half, half, 0.0f, 0.0f, 0.0f, 0.0f, half})
        f32(v);
    text("frame", 16);
    for (const Md3Tag& tag : tags) {
        text(tag.name, 64);
        for (float v : tag.origin)
            f32(v);
        for (float v : tag.axes)
            f32(v);
    }
    for (const Md3Surface& surface : surfaces) {
        const int32_t vertices = surface.empty ? 0 : 4, triangles = surface.empty ? 0 : 2;
        const int32_t ofsTriangles = kSurfaceHeader + kShader, ofsSt = ofsTriangles + 12 * triangles,
                      ofsXyz = ofsSt + 8 * vertices, ofsEnd = ofsXyz + 8 * vertices;
        out += "IDP3";
        text(surface.name, 64);
        for (int32_t v : {0, 1, 1, vertices, triangles, ofsTriangles, kSurfaceHeader, ofsSt, ofsXyz, ofsEnd})
            i32(v);
        text(surface.shader, 64);
        i32(0);
        if (surface.empty)
            continue;
        for (int32_t v : {0, 1, 2, 0, 2, 3})
            i32(v);
        for (float v : {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f})
            f32(v);
        // Positions in 64ths of a unit, then a packed normal.
        const int16_t h = static_cast<int16_t>(half * 64.0f);
        const int16_t corners[4][2] = {{int16_t(-h), int16_t(-h)}, {h, int16_t(-h)}, {h, h}, {int16_t(-h), h}};
        for (const auto& corner : corners) {
            const int16_t xyzNormal[4] = {corner[0], corner[1], 0, 0};
            out.append(reinterpret_cast<const char*>(xyzNormal), sizeof xyzNormal);
        }
    }
    return out;
}

std::string Base64(const std::string& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// A textured square of side 2 * half at height 0 (y up: the x-z plane),
// its material naming `texture`; `upwards` turns its face to +y.
std::string SquareObj(const std::string& object, const std::string& material, float half, bool upwards = true)
{
    const std::string h = std::to_string(half);
    return "mtllib " + material + ".mtl\no " + object + "\nv -" + h + " 0 " + h + "\nv " + h + " 0 " + h + "\nv " + h +
           " 0 -" + h + "\nv -" + h + " 0 -" + h + "\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl " + material + "\n" +
           (upwards ? "f 1/1 2/2 3/3 4/4\n" : "f 4/4 3/3 2/2 1/1\n");
}

class SceneRun : public ::testing::Test {
protected:
    // The tool's exit code; its output in `output`.
    int Scene(const std::string& arguments)
    {
        const int code = RunCommand(
            "cd " + ShellQuoted(dir.Path()) + " && " + ShellQuoted(kTools + "/korvel-scene") + " " + arguments,
            dir.File("output.txt"));
        output = dir.Read("output.txt");
        return code;
    }
    // Runs the program's first frame on a folder and returns its log; any
    // message box it would have shown fails the test.
    std::vector<std::string> Load(const std::string& folder, int frames = 1)
    {
        const std::string path = dir.File(folder);
        const std::string command = ShellQuoted(kTools + "/korvel-render") + " " + ShellQuoted(path) + " --frames " +
                                    std::to_string(frames) + " --json " + ShellQuoted(dir.File("report.json"));
        EXPECT_EQ(RunCommand(command, dir.File("render.txt")), 0) << dir.Read("render.txt");
        EXPECT_NE(dir.Read("report.json").find("\"messages\": []"), std::string::npos) << dir.Read("report.json");
        return LogEntries(path + "/defaultlog.txt");
    }
    bool Exists(const std::string& name) const { return !ReadWholeFile(dir.File(name)).empty(); }

    TempDir dir;
    std::string output;
};

bool Logged(const std::vector<std::string>& log, const std::string& text)
{
    for (const std::string& entry : log) {
        if (entry == text)
            return true;
    }
    return false;
}

const char kLoadedTexture[] = "Nahr\xe1na textura: ";
const char kNoAttributes[] =
    "Tento objekt nem\xe1 \x9e\xe1"
    "dn\xe9 atributy: ";

// One triangle in the ASCII export of a modelling tool.
const char kTriangleAse[] =
    "*3DSMAX_ASCIIEXPORT 200\r\n*GEOMOBJECT {\r\n*NODE_NAME \"Tri\"\r\n*MESH {\r\n"
    "*MESH_NUMVERTEX 3\r\n*MESH_NUMFACES 1\r\n*MESH_VERTEX_LIST {\r\n*MESH_VERTEX 0 0 0 0\r\n"
    "*MESH_VERTEX 1 1 0 0\r\n*MESH_VERTEX 2 0 1 0\r\n}\r\n*MESH_FACE_LIST {\r\n"
    "*MESH_FACE 0: A: 0 B: 1 C: 2\r\n}\r\n}\r\n}\r\n";

// ASCII text as UTF-16, little-endian, with its byte order mark.
std::string Utf16(const std::string& text)
{
    std::string out = "\xff\xfe";
    for (char ch : text) {
        out += ch;
        out += '\0';
    }
    return out;
}

TEST_F(SceneRun, UselessOrHostileModelsAreRefusedInPlainWordsAndNothingIsWritten)
{
    const struct {
        const char* file;
        std::string bytes;  // empty: the file is not written
        const char* says;
        const char* options = "";
    } cases[] = {
        {"lines.obj", "o Wire\nv 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\n", "holds only points and lines, no triangles"},
        {"points.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\nend_header\n"
         "0 0 0\n1 0 0\n0 1 0\n",
         "holds only points and lines, no triangles"},
        {"nan.obj", "o Bad\nv 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", "is not a finite position"},
        {"far.stl",
         "solid far\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 3e38 0 0\nvertex 0 1 0\nendloop\n"
         "endfacet\nendsolid far\n",
         "past the float range", " --scale 10"},
        // Counts no file of this size can hold: refused before the memory is taken.
        {"huge.ply",
         "ply\nformat ascii 1.0\nelement vertex 2000000000\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         "claims more data than it holds"},
        {"huge.dae",
         "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
         "<library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"2000000000\">"
         "0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" count=\"666666666\" stride=\"3\">"
         "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
         "</accessor></technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/>"
         "</vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p>"
         "</triangles></mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"s\">"
         "<node id=\"n\"><instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes>"
         "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>",
         "claims more data than it holds"},
        {"notes.txt", "these are not the models you are looking for\n", "no format the model library reads"},
        // Bones, lights and cameras alone: no stick figure is made up for them.
        {"bones.bvh",
         "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n End Site\n {\n  OFFSET 0 "
         "5 0\n"
         " }\n}\nMOTION\nFrames: 1\nFrame Time: 0.04\n0 0 0\n",
         "holds no meshes"},
        {"lamp.dae",
         "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
         "<library_lights><light id=\"l\"><technique_common><point><color>1 1 1</color></point></technique_common>"
         "</light></library_lights><library_visual_scenes><visual_scene id=\"s\"><node id=\"n\"><instance_light "
         "url=\"#l\"/></node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene>"
         "</COLLADA>",
         "holds no meshes"},
        {"wide.ase", Utf16(kTriangleAse), "the file is UTF-16 text"},
        // A game's hand model: a tag to hold a weapon by, no surface.
        {"hand.md3", Md3({}, {{"tag_weapon", {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}}}), "holds no surfaces"},
        {"missing.obj", "", "cannot be opened"},
    };
    dir.Write("fine.obj", "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_EQ(Scene("import fine.obj my_model.bin"), 1);
    EXPECT_NE(output.find("my_model.bin: a settings file can only name files of letters, digits and dots"),
              std::string::npos)
        << output;
    for (const auto& c : cases) {
        if (!c.bytes.empty())
            dir.Write(c.file, c.bytes);
        EXPECT_EQ(Scene(std::string("import ") + c.file + " out.bin" + c.options), 1) << c.file << ": " << output;
        EXPECT_NE(output.find(std::string(c.file) + ": "), std::string::npos) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.file << ": " << output;
        EXPECT_FALSE(Exists("out.bin") || Exists("out.atr")) << c.file;
    }
}

TEST_F(SceneRun, TexturesArriveFromWhereverTheModelLooksForThem)
{
    // Five materials: one names its picture with Windows separators and in
    // capitals, one names a picture kept deep in a subfolder, two name theirs
    // as URIs (an escaped space beside the model, a file URI to a folder
    // elsewhere), and one names a picture that is nowhere.
    TempDir elsewhere;
    dir.Write("model.obj",
              "mtllib model.mtl\n"
              "o Grass\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl grass\nf 1/1 2/2 3/3\n"
              "o Rock\nv 2 0 0\nv 3 0 0\nv 3 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl rock\nf 4/4 5/5 6/6\n"
              "o Gone\nv 4 0 0\nv 5 0 0\nv 5 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl gone\nf 7/7 8/8 9/9\n"
              "o Wall\nv 6 0 0\nv 7 0 0\nv 7 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl wall\nf 10/10 11/11 12/12\n"
              "o Tile\nv 8 0 0\nv 9 0 0\nv 9 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl tile\nf 13/13 14/14 15/15\n");
    dir.Write("model.mtl",
              "newmtl grass\nmap_Kd Textures\\GRASS.PNG\nnewmtl rock\nmap_Kd C:\\work\\rock.png\n"
              "newmtl gone\nmap_Kd gone.png\nnewmtl wall\nmap_Kd my%20wall.png\n"
              "newmtl tile\nmap_Kd file://" +
                  elsewhere.Path() + "/blue%2dtile%2Epng\n");
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(dir.File("textures")) + " " + ShellQuoted(dir.File("art/stone")) +
                             " " + ShellQuoted(dir.File("level")),
                         dir.File("mkdir.txt")),
              0);
    dir.Write("textures/grass.png", Png(4, 4, 0, 200, 0));
    dir.Write("art/stone/rock.png", Png(8, 2, 120, 120, 120));
    dir.Write("my wall.png", Png(2, 2, 200, 100, 0));
    elsewhere.Write("blue-tile.png", Png(2, 4, 0, 0, 255));
    ASSERT_EQ(Scene("import model.obj level/model.bin"), 0) << output;
    EXPECT_NE(output.find("texture gone.png not found"), std::string::npos) << output;
    EXPECT_NE(output.find("1 textures named by the model were not found"), std::string::npos) << output;
    EXPECT_TRUE(Exists("level/model.grass.tga") && Exists("level/model.rock.tga")) << output;
    // Pictures named with escapes are named after the file they are.
    EXPECT_TRUE(Exists("level/model.mywall.tga") && Exists("level/model.bluetile.tga")) << output;

    dir.Write("level/settings.atr", "*LOADMESH model.bin\n}\n");
    const std::vector<std::string> log = Load("level");
    EXPECT_TRUE(Logged(log, std::string(kLoadedTexture) + "model.grass.tga"));
    EXPECT_TRUE(Logged(log, std::string(kLoadedTexture) + "model.rock.tga"));
    int loaded = 0;
    for (const std::string& entry : log)
        loaded += entry.rfind(kLoadedTexture, 0) == 0 ? 1 : 0;
    EXPECT_EQ(loaded, 4);  // the two named as URIs as well

    // Game content: pictures named without their extension or with another
    // one, by a path from the content's root, or kept in a folder beside the
    // models'. A picture of the same name in the wrong place (white) must not
    // be taken for the right one.
    const struct {
        const char* model;
        const char* names;
        std::vector<std::pair<std::string, unsigned char>> pictures;  // file, red channel (0: white decoy)
        int red;                                                      // of the texture kept; -1: none is kept
    } layouts[] = {
        {"bare/box.obj", "crate", {{"bare/crate.tga", 200}}, 200},
        {"other/box.obj", "skin.tga", {{"other/skin.jpg", 100}}, 100},
        {"root/models/a/b/box.obj",
         "models/shared/metal.tga",
         {{"root/models/shared/metal.tga", 60}, {"root/models/other/metal.tga", 0}},
         60},
        {"side/models/crate/box.obj",
         "crate.png",
         {{"side/textures/crate/crate.png", 30}, {"side/textures/a/crate.png", 0}},
         30},
        // Beyond the folders searched: six folders above the model.
        {"far/1/2/3/4/5/6/box.obj", "far.png", {{"far/far.png", 80}}, -1},
    };
    for (const auto& layout : layouts) {
        const std::string folder = std::string(layout.model).substr(0, std::string(layout.model).rfind('/'));
        std::string folders = ShellQuoted(dir.File(folder));
        for (const auto& picture : layout.pictures)
            folders += " " + ShellQuoted(dir.File(picture.first.substr(0, picture.first.rfind('/'))));
        ASSERT_EQ(RunCommand("mkdir -p " + folders, dir.File("mkdir.txt")), 0);
        dir.Write(layout.model, SquareObj("Box", "box", 1.0f));
        dir.Write(folder + "/box.mtl", std::string("newmtl box\nmap_Kd ") + layout.names + "\n");
        for (const auto& picture : layout.pictures) {
            const unsigned char red = picture.second;
            dir.Write(picture.first, Picture(picture.first.substr(picture.first.rfind('.') + 1), red == 0 ? 255 : red,
                                             255, red == 0 ? 255 : 0));
        }
        ASSERT_EQ(Scene(std::string("import ") + layout.model + " game.bin"), 0) << layout.model << ": " << output;
        const std::string atr = dir.Read("game.atr");
        const std::size_t named = atr.find("*TEXTURE ");
        const std::string kept =
            named == std::string::npos ? "" : atr.substr(named + 9, atr.find('\n', named) - named - 9);
        const std::vector<int> texel = kept.empty() ? std::vector<int>() : FirstTexel(dir.Read(kept));
        if (layout.red < 0) {
            EXPECT_TRUE(texel.empty()) << layout.model;
            EXPECT_NE(output.find("texture far.png not found"), std::string::npos) << output;
            continue;
        }
        if (texel.size() != 3u) {
            ADD_FAILURE() << layout.model << " kept no texture: " << output;
            continue;
        }
        EXPECT_NEAR(texel[0], layout.red, 8) << layout.model;
        EXPECT_NEAR(texel[2], 0, 8) << layout.model << ": the wrong picture was taken";
    }
}

TEST_F(SceneRun, APartOfAMultiPartModelImportsAsThatPartWithItsSkin)
{
    // A player in three parts in a game's folders: the head names no picture
    // and one of its surfaces is empty; its skin file names the face's
    // picture by a path from the content's root, as a TGA kept as a JPEG.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Md3Tag torso{"tag_torso", {0, 0, 5}, {}};
    Md3Tag head{"tag_head", {0, 0, 10}, {}};
    for (int i = 0; i < 9; ++i) {
        torso.axes[i] = identity[i];
        head.axes[i] = 5 * identity[i];  // not of unit length
    }
    const std::string bob = "game/models/players/bob/";
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(dir.File(bob)), dir.File("mkdir.txt")), 0);
    dir.Write(bob + "lower.md3", Md3({{"l_legs", "models/players/bob/legs.tga"}}, {torso}));
    dir.Write(bob + "upper.md3", Md3({{"u_body", "models/players/bob/body.tga"}}, {torso, head}));
    dir.Write(bob + "head.md3", Md3({{"h_face", ""}, {"h_gone", "", true}}, {head}));
    dir.Write(bob + "head_red.skin", "tag_head,\nh_face,models/players/bob/face.tga\n");
    dir.Write(bob + "face.jpg", Picture("jpg", 250, 200, 0));

    ASSERT_EQ(Scene("import " + bob + "head.md3 head.bin"), 0) << output;
    EXPECT_NE(output.find("surface \"h_gone\" holds no triangles"), std::string::npos) << output;
    EXPECT_NE(output.find("size 2 x 2 x 0,"), std::string::npos) << output;
    EXPECT_EQ(InspectGeometry(dir.Read("head.bin")).objects.size(), 1u) << output;
    const std::vector<int> face = FirstTexel(dir.Read("head.face.tga"));
    ASSERT_EQ(face.size(), 3u) << output;
    EXPECT_NEAR(face[0], 250, 8);

    // The whole, joined at the tags, each part its own size.
    dir.Write(bob + "head.md3", Md3({{"h_face", ""}}, {head}));
    ASSERT_EQ(Scene("import " + bob + "head.md3 whole.bin --all-parts"), 0) << output;
    EXPECT_EQ(InspectGeometry(dir.Read("whole.bin")).objects.size(), 3u) << output;
    EXPECT_NE(output.find("size 2 x 2 x 15,"), std::string::npos) << output;
    EXPECT_EQ(Scene("import --help"), 2);
    EXPECT_NE(output.find("--all-parts"), std::string::npos) << output;
}

TEST_F(SceneRun, APictureInAnotherFolderOfTheTemporaryFolderIsNotTaken)
{
    // The search climbs from the model and looks beside the folders above
    // it, but not through the system's temporary folder, where this test's
    // folder and another program's lie side by side.
    TempDir elsewhere;
    elsewhere.Write("pictures/stray.tga", Picture("tga", 200, 0, 0));
    dir.Write("near/box.obj", SquareObj("Box", "box", 1.0f));
    dir.Write("near/box.mtl", "newmtl box\nmap_Kd stray.tga\n");
    ASSERT_EQ(Scene("import near/box.obj box.bin"), 0) << output;
    EXPECT_NE(output.find("texture stray.tga not found"), std::string::npos) << output;
    EXPECT_EQ(dir.Read("box.atr").find("*TEXTURE "), std::string::npos) << dir.Read("box.atr");
}

TEST_F(SceneRun, AGameMaterialScriptGivesASurfaceItsPicture)
{
    // Surfaces named by material scripts under the content's root: the
    // crate's first stage is a reflection, its own picture (planks) the second; the
    // lamp's first stage is a lightmap. A script of another folder defines
    // a "crate" too (white), earlier in name order.
    dir.Write("game/scripts/a.shader", "models/other/crate\n{\n\t{\n\t\tmap models/other/white.tga\n\t}\n}\n");
    dir.Write("game/scripts/items.shader",
              "// items\nmodels/items/crate\n{\n\tsurfaceparm metalsteps\n\t{\n\t\tmap models/items/chrome.tga\n"
              "\t\ttcGen environment\n\t}\n\t{\n\t\tmap models/items/planks.tga\n\t\tblendFunc filter\n\t}\n}\n"
              "models/items/lamp\n{\n\t{ map $lightmap }\n\t{ animMap 2 textures/lamp.tga textures/lamp2.tga }\n}\n");
    dir.Write("game/models/items/box.md3",
              Md3({{"crate", "models/items/crate"}, {"lamp", "models/items/lamp"}, {"wire", "models/items/wire"}}, {}));
    dir.Write("game/models/items/planks.jpg", Picture("jpg", 200, 0, 0));
    dir.Write("game/models/items/chrome.tga", Picture("tga", 255, 255, 255));
    dir.Write("game/models/other/white.tga", Picture("tga", 255, 255, 255));
    dir.Write("game/textures/lamp.tga", Picture("tga", 0, 200, 0));
    ASSERT_EQ(Scene("import game/models/items/box.md3 box.bin"), 0) << output;
    EXPECT_NE(output.find("texture wire not found"), std::string::npos) << output;
    const struct {
        const char* file;
        int red, green;
    } kept[] = {{"box.planks.tga", 200, 0}, {"box.lamp.tga", 0, 200}};
    for (const auto& k : kept) {
        EXPECT_NE(dir.Read("box.atr").find(std::string("*TEXTURE ") + k.file), std::string::npos) << output;
        const std::vector<int> texel = FirstTexel(dir.Read(k.file));
        ASSERT_EQ(texel.size(), 3u) << k.file << ": " << output;
        EXPECT_NEAR(texel[0], k.red, 8) << k.file;
        EXPECT_NEAR(texel[1], k.green, 8) << k.file;
    }
}

TEST_F(SceneRun, EmbeddedAndGivenTexturesArrive)
{
    // A glTF square whose picture is a PNG inside the file, and a PLY with
    // no texture coordinates given a picture on the command line.
    const std::string png = Png(2, 2, 255, 0, 0);
    // Positions (4 x VEC3), texture coordinates (4 x VEC2), indices (6 x u16).
    std::string buffer;
    const float data[] = {0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, -1, 0, 0, 1, 0, 1, 1, 0, 1};
    buffer.append(reinterpret_cast<const char*>(data), sizeof data);
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    buffer.append(reinterpret_cast<const char*>(indices), sizeof indices);
    dir.Write(
        "flag.gltf",
        std::string(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)") +
            R"("meshes":[{"name":"Flag","primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2,"material":0}]}],)" +
            R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)" +
            R"("textures":[{"source":0}],"images":[{"uri":"data:image/png;base64,)" + Base64(png) + R"("}],)" +
            R"("buffers":[{"byteLength":92,"uri":"data:application/octet-stream;base64,)" + Base64(buffer) + R"("}],)" +
            R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":32},)" +
            R"({"buffer":0,"byteOffset":80,"byteLength":12}],)" +
            R"("accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[0,0,-1],"max":[1,0,0]},)" +
            R"({"bufferView":1,"componentType":5126,"count":4,"type":"VEC2"},)" +
            R"({"bufferView":2,"componentType":5123,"count":6,"type":"SCALAR"}]})");
    ASSERT_EQ(Scene("import flag.gltf flag.bin"), 0) << output;
    EXPECT_NE(output.find("1 textures"), std::string::npos) << output;
    const std::string tga = dir.Read("flag.embedded0.tga");
    ASSERT_EQ(tga.size(), 18u + 2 * 2 * 3) << output;
    EXPECT_EQ(tga.substr(18, 3), std::string("\x00\x00\xff", 3));  // blue, green, red

    // A material in a form the library does not read: the picture it names
    // is said to be left out.
    std::string techniques = dir.Read("flag.gltf");
    const std::size_t materials = techniques.find("\"materials\"");
    const std::size_t textures = techniques.find("\"textures\"");
    techniques.replace(
        materials, textures - materials,
        R"("materials":[{"extensions":{"KHR_techniques_webgl":{"technique":0,"values":{"u_diffuse":{"index":0}}}}}],)");
    const std::size_t images = techniques.find("\"images\"");
    const std::size_t buffers = techniques.find("\"buffers\"");
    techniques.replace(images, buffers - images, R"("images":[{"uri":"logo.png"}],)");
    dir.Write("logo.gltf", techniques);
    dir.Write("logo.png", png);
    ASSERT_EQ(Scene("import logo.gltf logo.bin"), 0) << output;
    EXPECT_NE(output.find("the picture logo.png beside it is named in the file, but the model library hands over no "
                          "material that uses it"),
              std::string::npos)
        << output;

    dir.Write("wall.ply",
              "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
              "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
              "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
    dir.Write("bricks.png", Png(4, 4, 150, 60, 40));
    ASSERT_EQ(Scene("import wall.ply wall.bin --texture bricks.png"), 0) << output;
    EXPECT_TRUE(Exists("wall.bricks.tga"));
    EXPECT_NE(dir.Read("wall.atr").find("*TEXTURE wall.bricks.tga"), std::string::npos);
    const InfoReport report = InspectGeometry(dir.Read("wall.bin"));
    ASSERT_EQ(report.objects.size(), 1u);
    EXPECT_GT(report.objects[0].texCoordCount, 0) << "no coordinates were made for the given texture";
}

TEST_F(SceneRun, ModelsWithTheSameNamesShareOneFolder)
{
    // Two exports with the same object, material and picture names, in
    // folders of their own, imported side by side.
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(dir.File("red")) + " " + ShellQuoted(dir.File("blue")) + " " +
                             ShellQuoted(dir.File("level")),
                         dir.File("mkdir.txt")),
              0);
    for (const char* colour : {"red", "blue"}) {
        const std::string folder = colour;
        dir.Write(folder + "/model.obj", SquareObj("Mesh", "diffuse", 5.0f));
        dir.Write(folder + "/diffuse.mtl", "newmtl diffuse\nmap_Kd diffuse.png\n");
        dir.Write(folder + "/diffuse.png", folder == "red" ? Png(2, 2, 255, 0, 0) : Png(2, 2, 0, 0, 255));
    }
    ASSERT_EQ(Scene("import red/model.obj level/red.bin"), 0) << output;
    ASSERT_EQ(Scene("import blue/model.obj level/blue.bin --translate 20 0 0"), 0) << output;
    EXPECT_NE(dir.Read("level/red.diffuse.tga"), dir.Read("level/blue.diffuse.tga"));
    const InfoReport red = InspectGeometry(dir.Read("level/red.bin"));
    const InfoReport blue = InspectGeometry(dir.Read("level/blue.bin"));
    ASSERT_EQ(red.objects.size(), 1u);
    ASSERT_EQ(blue.objects.size(), 1u);
    EXPECT_NE(red.objects[0].name, blue.objects[0].name);

    dir.Write("level/settings.atr", "*LOADMESH red.bin\n*LOADMESH blue.bin\n}\n");
    const std::vector<std::string> log = Load("level");
    for (const std::string& name : {red.objects[0].name, blue.objects[0].name})
        EXPECT_FALSE(Logged(log, kNoAttributes + name)) << name << "'s block is not found";
    EXPECT_TRUE(Logged(log, std::string(kLoadedTexture) + "red.diffuse.tga"));
    EXPECT_TRUE(Logged(log, std::string(kLoadedTexture) + "blue.diffuse.tga")) << "the second picture is shared";

    // The attribute file goes where the program looks: beside the geometry,
    // named from the file's own name, whatever the folders are called.
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(dir.File("binaries")), dir.File("mkdir.txt")), 0);
    ASSERT_EQ(Scene("import red/model.obj binaries/duck.bin"), 0) << output;
    EXPECT_TRUE(Exists("binaries/duck.atr")) << output;
}

TEST_F(SceneRun, AnEditedAttributeFileIsKeptUnlessForced)
{
    dir.Write("box.obj", SquareObj("Box", "plain", 1.0f));
    dir.Write("plain.mtl", "newmtl plain\nKd 0.5 0.5 0.5\n");
    ASSERT_EQ(Scene("import box.obj box.bin"), 0) << output;
    ASSERT_EQ(Scene("import box.obj box.bin --scale 2"), 0) << "its own unchanged file is replaced: " << output;

    const std::string edited = dir.Read("box.atr") + "Box\n{\n*COLLIDER\n}\n";
    dir.Write("box.atr", edited);
    EXPECT_EQ(Scene("import box.obj box.bin"), 1);
    EXPECT_NE(output.find("--force"), std::string::npos) << output;
    EXPECT_EQ(dir.Read("box.atr"), edited);
    EXPECT_EQ(Scene("import box.obj box.bin --force"), 0) << output;
    EXPECT_NE(dir.Read("box.atr"), edited);
}

TEST_F(SceneRun, LevelStandsPlayersOnTheFloorAndNamesADownFacingTerrain)
{
    // A Collada terrain whose faces point down, the way some exports come.
    const auto terrain = [](bool down) {
        return std::string(
                   "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                   "version=\"1.4.1\"><asset><up_axis>Z_UP</up_axis></asset><library_geometries><geometry id=\"g\" "
                   "name=\"Terrain\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"12\">"
                   "-30 -30 2 30 -30 2 30 30 2 -30 30 2</float_array><technique_common><accessor source=\"#pa\" "
                   "count=\"4\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
                   "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices id=\"v\">"
                   "<input semantic=\"POSITION\" source=\"#p\"/></vertices><triangles count=\"2\"><input "
                   "semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>") +
               (down ? "0 2 1 0 3 2" : "0 1 2 0 2 3") +
               "</p></triangles></mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"s\">"
               "<node id=\"n\"><instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes>"
               "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
    };
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(dir.File("level")), dir.File("mkdir.txt")), 0);
    dir.Write("terrain.dae", terrain(true));
    ASSERT_EQ(Scene("import terrain.dae level/terrain.bin"), 0) << output;
    EXPECT_EQ(Scene("level level"), 1);
    EXPECT_NE(output.find("--flip-winding"), std::string::npos) << output;
    EXPECT_FALSE(Exists("level/settings.atr"));

    // A flat z-up triangle imported as y-up stands on its edge.
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(dir.File("upright")), dir.File("mkdir.txt")), 0);
    dir.Write("flat.stl",
              "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 10 0\n"
              "endloop\nendfacet\nendsolid t\n");
    ASSERT_EQ(Scene("import flat.stl upright/flat.bin"), 0) << output;
    EXPECT_EQ(Scene("level upright"), 1);
    EXPECT_NE(output.find("--up z"), std::string::npos) << output;
    EXPECT_NE(output.find("--rotate-x"), std::string::npos) << output;

    ASSERT_EQ(Scene("import terrain.dae level/terrain.bin --flip-winding"), 0) << output;
    // The size printed leaves the designated vertices (a unit off the middle) out.
    EXPECT_NE(output.find("size 60 x 60 x 0, bounds (-30, -30, 2) to (30, 30, 2)"), std::string::npos) << output;
    ASSERT_EQ(Scene("level level --players 2 --controllers keyboard,mouse"), 0) << output;
    const std::string levelOutput = output;
    // What the tools wrote checks clean, their own stamp lines included.
    EXPECT_EQ(Scene("check level"), 0) << output;
    EXPECT_NE(output.find("no problems found"), std::string::npos) << output;
    output = levelOutput;
    const std::string settings = dir.Read("level/settings.atr");
    for (const char* entry :
         {"*PLAYERCOUNT 2\n", "*PLAYERVIEWPORT 0 0 0 400 600\n", "*PLAYERVIEWPORT 1 400 0 400 600\n",
          "*PLAYERCONTROLLER 1 1\n", "*FRAMERATELIMIT 60\n", "*LOADMESH terrain.bin\n*LOADMESH players.bin\n"})
        EXPECT_NE(settings.find(entry), std::string::npos) << entry << " is not in\n" << settings;
    // The middle of the terrain, two players side by side, a clear gap below each body.
    EXPECT_NE(output.find("player 0 starts at (-3, 0, 7.5)"), std::string::npos) << output;
    EXPECT_NE(output.find("player 1 starts at (3, 0, 7.5)"), std::string::npos) << output;

    // The players settle on the terrain when the program runs: the body
    // reaches 5 below its centre.
    Load("level", 60);
    const std::string report = dir.Read("report.json");
    for (int p = 0; p < 2; ++p) {
        const Point3 centre = PlayerCentre(report, p);
        ASSERT_TRUE(centre.present) << report;
        EXPECT_NEAR(centre.x, p == 0 ? -3.0 : 3.0, 1e-3) << report;
        EXPECT_NEAR(centre.y, 0.0, 1e-3) << report;
        EXPECT_GT(centre.z, 6.9) << report;
        EXPECT_LE(centre.z, 7.5) << report;
    }

    // A platform over part of the terrain: a spot on it stands the player on
    // its top, a spot beside it on the terrain.
    dir.Write("platform.stl",
              "solid p\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 10 0\n"
              "endloop\nendfacet\nendsolid p\n");
    ASSERT_EQ(Scene("import platform.stl level/platform.bin --up z --translate 10 10 12"), 0) << output;
    const struct {
        const char* at;
        const char* start;
    } spots[] = {{"12 12", "player 0 starts at (12, 12, 17.5)"}, {"-12 -12", "player 0 starts at (-12, -12, 7.5)"}};
    for (const auto& spot : spots) {
        ASSERT_EQ(Scene(std::string("level level --at ") + spot.at), 0) << output;
        EXPECT_NE(output.find(spot.start), std::string::npos) << output;
    }
    EXPECT_NE(
        dir.Read("level/settings.atr").find("*LOADMESH platform.bin\n*LOADMESH terrain.bin\n*LOADMESH players.bin\n"),
        std::string::npos);
    EXPECT_EQ(Scene("level level --at 100 100"), 1);
    EXPECT_NE(output.find("does not fit at (100, 100): there is no floor under it"), std::string::npos) << output;
}

// An STL of quads (a, b, c, d), each two triangles facing (b - a) x (c - a).
std::string StlQuads(const std::vector<std::vector<float>>& quads)
{
    std::string out = "solid s\n";
    const auto vertex = [](const std::vector<float>& q, int k) {
        return "vertex " + std::to_string(q[3 * k]) + " " + std::to_string(q[3 * k + 1]) + " " +
               std::to_string(q[3 * k + 2]) + "\n";
    };
    static const int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const std::vector<float>& q : quads)
        for (const auto& t : kTriangles)
            out += "facet normal 0 0 0\nouter loop\n" + vertex(q, t[0]) + vertex(q, t[1]) + vertex(q, t[2]) +
                   "endloop\nendfacet\n";
    return out + "endsolid s\n";
}

// A level stands each player where its body fits, and checks clean: on a
// floor under its whole footprint, clear of what hangs over it; where no
// floor is wide enough it is refused with what to do; and the level, not
// each import, gives the lights.
TEST_F(SceneRun, LevelStandsEachPlayerWhereItsBodyFits)
{
    const std::vector<float> floor = {-20, -20, 0, 20, -20, 0, 20, 20, 0, -20, 20, 0};
    // Facing down, 6 over the floor's middle: no body stands under it.
    const std::vector<float> lowCeiling = {-6, -6, 6, -6, 6, 6, 6, 6, 6, 6, -6, 6};
    const struct Case {
        const char* name;
        std::vector<std::vector<float>> quads;
        const char* options;
        const char* says;  // a refusal; empty where the level is made
    } cases[] = {
        {"a floor smaller than the body",
         {{-0.8f, -0.55f, 0, 0.8f, -0.55f, 0, 0.8f, 0.55f, 0, -0.8f, 0.55f, 0}},
         "",
         "the largest floor is 1.6 x 1.1, smaller than the body (4 x 4): import with --scale 5 or add a floor"},
        {"a low ceiling over the floor's middle", {floor, lowCeiling}, "", ""},
        {"two players beside a low ceiling", {floor, lowCeiling}, "--players 2", ""},
        {"a spot given under the low ceiling", {floor, lowCeiling}, "--at 0 0", "something reaches into the body"},
        {"a spot given on the floor's edge", {floor}, "--at 19.5 0", "smaller than the body (4 x 4) or not level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunCommand("rm -rf " + ShellQuoted(dir.File("level")) + " && mkdir " + ShellQuoted(dir.File("level")),
                             dir.File("mkdir.txt")),
                  0);
        dir.Write("model.stl", StlQuads(c.quads));
        ASSERT_EQ(Scene("import model.stl level/model.bin --up z"), 0) << output;
        EXPECT_EQ(dir.Read("level/model.atr").find("*LIGHT"), std::string::npos) << "the import lights nothing";
        const int code = Scene(std::string("level level ") + c.options);
        if (*c.says) {
            EXPECT_EQ(code, 1) << output;
            EXPECT_NE(output.find(c.says), std::string::npos) << output;
            EXPECT_FALSE(Exists("level/settings.atr"));
            continue;
        }
        ASSERT_EQ(code, 0) << output;
        const std::string lights = dir.Read("level/players.atr");
        EXPECT_NE(lights.find("*LIGHT"), std::string::npos) << lights;
        EXPECT_NE(lights.find("*LIGHT", lights.find("*LIGHT") + 1), std::string::npos) << "a key and a fill light";
        EXPECT_EQ(Scene("check level"), 0) << output;
        EXPECT_NE(output.find("no problems found"), std::string::npos) << output;
        // After 300 frames without input every body still stands on the floor.
        Load("level", 300);
        const std::string report = dir.Read("report.json");
        const int players = std::strstr(c.options, "--players 2") != nullptr ? 2 : 1;
        for (int p = 0; p < players; ++p) {
            const Point3 centre = PlayerCentre(report, p);
            ASSERT_TRUE(centre.present) << report;
            EXPECT_NEAR(centre.z, 5.0, 0.1) << report;
            EXPECT_GT(std::max(std::fabs(centre.x), std::fabs(centre.y)), 6.0 + 2.0 - 1e-3) << "clear of the ceiling";
        }
    }
}

}  // namespace
