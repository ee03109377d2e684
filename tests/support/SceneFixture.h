#pragma once
// Builds scene geometry files (.bin) and attribute texts (.atr) from plain C++
// descriptions, for tests, fuzzers and tools. Every count written to the file
// comes from its array unless the description overrides it, so a fixture can
// lie about a count (or leave bytes out) exactly where a test wants it to.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FixtureVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct FixtureTriangle {
    int32_t a = 0, b = 0, c = 0;
};

struct FixtureStep {
    FixtureVec3 translation;
    FixtureVec3 axis;
    float angle = 0.0f;
    FixtureVec3 fourth;
};

struct FixtureTrack {
    std::vector<FixtureStep> steps;
    std::optional<int32_t> stepCount;  // written instead of steps.size()
};

struct FixtureObject {
    // Written into the 50-byte name field, zero-padded; 50 bytes or more fill
    // the field without a terminator (the rest is cut).
    std::string name = "Object";
    std::vector<FixtureVec3> vertices;
    std::vector<FixtureTriangle> triangles;
    int32_t centre = 0, scratch = 0, xMarker = 0, yMarker = 0, zMarker = 0;
    std::vector<FixtureVec3> texCoords;
    std::vector<FixtureTriangle> texTriangles;
    // One per vertex; when empty, white is written for every entry of vertices.
    std::vector<FixtureVec3> colours;
    std::vector<FixtureTrack> tracks;

    // Counts written instead of the array sizes.
    std::optional<int32_t> vertexCount, triangleCount, texCoordCount, texTriangleCount, trackCount;
};

struct FixtureScene {
    std::vector<FixtureObject> objects;
    std::optional<int32_t> objectCount;  // written instead of objects.size()
};

// A scene of these objects, with the true object count.
FixtureScene SceneOf(std::vector<FixtureObject> objects);

// The file's bytes: little-endian fields in file order, no padding.
std::string EncodeSceneFile(const FixtureScene& scene);

// A right triangle (0,0,0) (1,0,0) (0,1,0) with its centre at vertex 0 and
// five designated vertices all 0: the smallest object a loader accepts.
FixtureObject TriangleObject(const std::string& name);

// A quad of four corners, two triangles (0,1,2) (0,2,3), six texture
// coordinates and texture triangles (0,1,2) (3,4,5).
FixtureObject TexturedQuadObject(const std::string& name);

// "name {" line end, the entries, line end, "}" line end.
std::string AttributeBlock(const std::string& name, const std::string& entries);

// The text with every LF turned into CR LF, as a Windows editor saves it.
std::string WithCrLf(const std::string& text);

// The text as the log writes it: with CR LF line ends on Windows, where the
// log is opened in text mode, and as it is elsewhere.
std::string AsLogged(const std::string& text);

// The bytes with each CR LF read as LF: what a log, or a program's output
// (text mode on Windows), says on either system.
std::string WithoutCrLf(const std::string& logged);

// The entries of a log file in order, each without its time stamp and line
// break, leaving out the logger's own start and end entries.
std::vector<std::string> LogEntries(const std::string& logFileName);

// An uncompressed true-colour TGA of the given size and depth (24 or 32),
// every pixel the same blue, green, red (and alpha) bytes.
std::string TgaFile(int width, int height, int bits);
