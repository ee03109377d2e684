// Writes the seed corpora of the fuzz targets into the folder given (one
// sub-folder per target). The scene seeds come from the fixture writer, so
// they follow the file formats exactly as the tests write them.
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "SceneFiles.h"
#include "support/SceneFixture.h"

namespace {

// Adds one file to a target's sub-folder. The result of mkdir is ignored because the folder
// already exists from the second seed on. Only one level is made, so main has to create the root
// first. A file that can't be opened is reported and the remaining seeds are still written.
void WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes)
{
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Low byte first, as TGA headers and the length prefix of a geometry seed need it; bits above the
// sixteenth are dropped.
void PutLe16(std::string& s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// High byte first, the order of all multi-byte fields in an SGI file.
void PutBe16(std::string& s, unsigned v)
{
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}

void PutBe32(std::string& s, unsigned v)
{
    PutBe16(s, v >> 16);
    PutBe16(s, v & 0xFFFF);
}

// A square image: an 18-byte header, then the pixels with nothing between. Tga(4, 24, false) gives
// 18 + 4 * 4 * 3 = 66 bytes.
std::string Tga(int side, int bits, bool topLeft)
{
    std::string s;
    s += char(0);  // no image ID
    s += char(0);  // no colour map
    s += char(2);  // uncompressed true colour
    s += std::string(5, '\0');
    PutLe16(s, 0);
    PutLe16(s, 0);
    PutLe16(s, side);
    PutLe16(s, side);
    s += char(bits);
    // Bit 0x20 puts the first row at the top, and the low four bits count the alpha bits. A 32-bit
    // image from the top gets 0x28, a 24-bit one from the bottom gets 0.
    s += char(topLeft ? 0x20 | (bits == 32 ? 8 : 0) : (bits == 32 ? 8 : 0));
    for (int i = 0; i < side * side * bits / 8; ++i)
        s += char(i * 37);
    return s;
}

// The SGI header opens with its magic number 474, a storage byte (1 for run-length) and one byte
// per channel value. The fields written here are followed by zeros up to 512 bytes, the fixed
// header size, so whatever is appended starts at the right offset.
std::string SgiHeader(bool runLength, int side, int channels)
{
    std::string s;
    PutBe16(s, 474);
    s += char(runLength ? 1 : 0);
    s += char(1);
    PutBe16(s, 3);
    PutBe16(s, side);
    PutBe16(s, side);
    PutBe16(s, channels);
    PutBe32(s, 0);
    PutBe32(s, 255);
    s.resize(512, '\0');
    return s;
}

std::string SgiVerbatim(int side, int channels)
{
    std::string s = SgiHeader(false, side, channels);
    for (int i = 0; i < side * side * channels; ++i)
        s += char(i * 11);
    return s;
}

// Builds the rows first, because the offset table ahead of them needs their sizes. With side 8 and
// 4 channels there are 32 rows, so the tables take 256 bytes and the first row starts at 768.
std::string SgiRunLength(int side, int channels)
{
    // Each row: a run of the row's value for half the row, then the rest as literals.
    std::vector<std::string> rows;
    // Channel outside, row inside: the tables are indexed by y + z * side, so swapping the loops
    // would mix up rows and channels.
    for (int z = 0; z < channels; ++z)
        for (int y = 0; y < side; ++y) {
            std::string row;
            const int run = side / 2, literal = side - run;
            // A count byte without the high bit repeats the next byte; with it, that many bytes
            // follow as they are. For side 8 a row is 4, value, 0x84, four literals and the
            // closing 0, 8 bytes in all.
            row += char(run);
            row += char(y * 16 + z);
            row += char(0x80 | literal);
            for (int x = 0; x < literal; ++x)
                row += char(x + z);
            row += char(0);
            rows.push_back(row);
        }
    std::string s = SgiHeader(true, side, channels);
    // Two tables, offsets and then lengths, each with one 4-byte entry per row.
    const unsigned tables = 2 * 4 * rows.size();
    unsigned offset = 512 + tables;
    std::string offsets, lengths, data;
    for (const std::string& row : rows) {
        PutBe32(offsets, offset);
        // The length counts the closing zero byte too.
        PutBe32(lengths, row.size());
        offset += row.size();
        data += row;
    }
    return s + offsets + lengths + data;
}

const char kSettings[] =
    "*RESOLUTION 800 600 32\n*FULLSCREEN 0\n*NEARCLIPPINGPLANE 0.5\n*FARCLIPPINGPLANE 800\n"
    "*SAFE\n*FRAMERATELIMIT 30\n*REFFERENCESPEED 30\n*FONT Courier\n*MOUSESENSITIVITY 0.2\n"
    "*JOYSTICKSENSITIVITY 0.00001\n*PLAYERCOUNT 2\n*PLAYERCONTROLLER 0 1\n*PLAYERCONTROLLER 1 2\n"
    "*PLAYERKEYBOARDCONTROLS 0 38 40 37 39 33 34 32 17\n*PLAYERHEADLIMIT 0 -1.2 1.2\n"
    "*PLAYERVIEWPORT 0 0 0 400 600\n*PLAYERVIEWPORT 1 400 0 400 600\n*LOADMESH level.bin\n}\n";

// Each block but GLOBALS bears a name from kSeedObjectNames, so a renamed seed object must be
// renamed here too. The groups pair up by number: Camera is a member of group 0 under Box, Rider
// of group 1 under Platform.
const char kAttributes[] =
    "GLOBALS {\n*TEXTURE wall.tga\n*LIGHT 0.1 0.1 0.1 1 1 1 1 1 1 1 1 1 0 0 10 1 0 0 -1 0 180 1 0 0\n}\n"
    "Floor {\n*TEXTURE wall.tga\n*NOCOLLIDER\n}\n"
    "Player {\n*PLAYEROBJECT 0\n*PHYSICS 0.5 0.2 0.9\n*COLLIDER\n}\n"
    "Camera {\n*CAMERAOBJECT 0 0 1\n*GROUPMEMBER 0\n*INVISIBLE\n}\n"
    "Box {\n*PLAYERSPAWNPOINT 0\n*GROUPPARENT 0\n*TEXTURE sky.rgb\n}\n"
    "Platform {\n*GROUPPARENT 1\n}\nRider {\n*GROUPMEMBER 1\n}\n";

// Lays out an input as GeometryFuzz.cpp takes it apart: a 16-bit length, the attribute text, the
// geometry. The target reduces the length modulo one more than the bytes after the prefix, which
// leaves a true length unchanged. The text must stay below 65536 bytes to fit the prefix.
std::string GeometrySeed(const std::string& attributes, const std::string& geometry)
{
    std::string s;
    PutLe16(s, attributes.size());
    return s + attributes + geometry;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : "corpus";
    ::mkdir(root.c_str(), 0755);

    WriteSeed(root + "/Tga", "rgb-4", Tga(4, 24, false));
    WriteSeed(root + "/Tga", "rgba-8-top", Tga(8, 32, true));
    WriteSeed(root + "/Sgi", "verbatim-3", SgiVerbatim(4, 3));
    WriteSeed(root + "/Sgi", "rle-4", SgiRunLength(8, 4));
    WriteSeed(root + "/Sgi", "rle-1", SgiRunLength(4, 1));
    WriteSeed(root + "/Settings", "two-players", kSettings);
    WriteSeed(root + "/Attribute", "all-keywords", kAttributes);
    WriteSeed(root + "/Attribute", "crlf", WithCrLf(kAttributes));

    FixtureScene two;
    two.objects.push_back(TriangleObject("Floor"));
    two.objects.push_back(TexturedQuadObject("Box"));
    WriteSeed(root + "/Geometry", "two-objects",
              GeometrySeed(AttributeBlock("Box", "*TEXTURE wall.tga\n*COLLIDER"), EncodeSceneFile(two)));
    WriteSeed(root + "/Geometry", "all-roles", GeometrySeed(kAttributes, SeedGeometryFile()));

    // Damaged files, one for each kind of fault the loader reports, so the
    // fuzzer starts from every refusal and the corpus test has each to compare.
    FixtureObject tracked = TexturedQuadObject("Box");
    FixtureTrack track;
    track.steps.resize(2);
    tracked.tracks = {track};
    const FixtureScene sound = SceneOf({TriangleObject("Floor"), tracked});
    const std::string soundBytes = EncodeSceneFile(sound);
    const std::string boxAttributes = AttributeBlock("Box", "*TEXTURE wall.tga\n*COLLIDER");
    // The edits pick objects by place in the sound scene: 0 is the Floor triangle, 1 the Box quad
    // with its track of two steps. None of them captures anything, which lets them convert to
    // plain function pointers.
    const struct {
        const char* name;
        void (*damage)(FixtureScene&);
    } damages[] = {
        {"damaged-negative-vertex-count", [](FixtureScene& s) { s.objects[1].vertexCount = -5; }},
        {"damaged-triangles-past-end", [](FixtureScene& s) { s.objects[0].triangleCount = 40; }},
        {"damaged-object-count", [](FixtureScene& s) { s.objectCount = 3; }},
        {"damaged-triangle-vertex", [](FixtureScene& s) { s.objects[0].triangles[0].c = 3; }},
        {"damaged-fewer-texture-triangles", [](FixtureScene& s) { s.objects[1].texTriangles.pop_back(); }},
        {"damaged-step-count", [](FixtureScene& s) { s.objects[1].tracks[0].stepCount = -2; }},
        {"damaged-marker", [](FixtureScene& s) { s.objects[0].zMarker = 7; }},
    };
    for (const auto& d : damages) {
        // A fresh copy each time, so that damage from one seed does not carry over into the next.
        FixtureScene s = sound;
        d.damage(s);
        WriteSeed(root + "/Geometry", d.name, GeometrySeed(boxAttributes, EncodeSceneFile(s)));
    }
    // Cut inside the second object's header, and two bytes into the step
    // count of a second, empty track, which ends the file.
    WriteSeed(root + "/Geometry", "damaged-cut-header", GeometrySeed(boxAttributes, soundBytes.substr(0, 200)));
    FixtureScene twoTracks = sound;
    twoTracks.objects[1].tracks.emplace_back();
    const std::string twoTrackBytes = EncodeSceneFile(twoTracks);
    WriteSeed(root + "/Geometry", "damaged-cut-step-count",
              GeometrySeed(boxAttributes, twoTrackBytes.substr(0, twoTrackBytes.size() - 2)));
    return 0;
}
