#pragma once
// The scene geometry file (.bin): its one walk, which the loader, and the
// tools' info and check, read a file by, the faults it reports, and the
// attribute file's name.
//
// The file is a flat run of little-endian int32 and float32 fields with no
// header: the object count, then per object a 50-byte name, the counts and
// designated vertex indices, and the arrays they announce. Nothing in it marks
// damage, so everything it claims is measured against the bytes that follow.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Bytes of an object record before its arrays: name, ten int32 fields.
inline constexpr std::size_t kGeometryNameBytes = 50;
inline constexpr std::size_t kGeometryObjectHeaderBytes = kGeometryNameBytes + 10 * 4;
// One vertex, colour, texture coordinate or triangle: three 4-byte fields.
inline constexpr std::size_t kGeometryTripleBytes = 12;
// One track step: translation, axis, angle, fourth vector.
inline constexpr std::size_t kGeometryStepBytes = 40;

inline int32_t GeometryInt(const unsigned char* p)
{
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(bits);
}

inline float GeometryFloat(const unsigned char* p)
{
    const int32_t bits = GeometryInt(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The same fields as writers of geometry files append them.
inline void AppendGeometryInt(std::string& out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

inline void AppendGeometryFloat(std::string& out, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendGeometryInt(out, bits);
}

// The object name of a 50-byte field: the bytes before the first zero, all
// 50 when there is none.
std::string GeometryObjectName(const unsigned char* field);

// The attribute file of a geometry file: the name up to its first "bin",
// then "atr" ("level1.bin" gives "level1.atr", "cabin.bin" gives "caatr").
// The search is case-sensitive: "LEVEL1.BIN" holds no "bin", so scenes
// named that way load without attributes.
// False, with an empty result, when the name holds no "bin".
bool DeriveAttributeFileName(const char* geometryFileName, std::string& attributeFileName);

// The fields a fault can name, in the order they stand in an object record.
enum class GeometryField {
    ObjectCount,
    ObjectHeader,
    VertexCount,
    TriangleCount,
    TexCoordCount,
    TexTriangleCount,
    TrackCount,
    StepCount,
    TriangleVertex,         // an index of a triangle
    TexTriangleCoordinate,  // an index of a texture triangle
    CentreVertex,
    ScratchVertex,
    XMarker,
    YMarker,
    ZMarker,
};

// What is wrong with the field.
enum class GeometryProblem {
    CutOff,             // the file ends inside the field
    Negative,           // a count below 0
    DoesNotFit,         // a count whose elements the bytes after it cannot hold
    OutOfRange,         // an index outside 0 to limit - 1
    FewerTexTriangles,  // texture triangles, but fewer than triangles
    FewerTexCoords,     // texture coordinates without texture triangles, fewer than vertices
};

// The run of elements a DoesNotFit count announces.
enum class GeometryArray { None, Objects, Vertices, Triangles, TexCoords, TexTriangles, Colours, Tracks, Steps };

// The first fault of a geometry file, as facts: the loader's Czech text
// (GeometryFaultText) and the tools' English line are both made from it.
struct GeometryFileFault {
    GeometryProblem problem = GeometryProblem::CutOff;
    GeometryField field = GeometryField::ObjectCount;
    GeometryArray array = GeometryArray::None;
    // Byte offset of the field found faulty: the count or index itself, the
    // texture triangle or coordinate count that is too small, or the end of
    // the file where a header or step count is cut off.
    std::size_t offset = 0;
    int64_t value = 0;  // the count or index read
    // OutOfRange: the indices 0 to limit - 1 were expected (none when 0);
    // FewerTexTriangles, FewerTexCoords: the count that was to be reached.
    int64_t limit = 0;
    bool renumbered = false;   // the limit is that of the arrays renumbered by texture coordinates
    std::size_t arrayAt = 0;   // DoesNotFit: where the elements would start
    std::size_t fileSize = 0;  // the bytes the file was found to hold
    int32_t objectNumber = 0;  // 1 for the first object of the file; 0: the object count itself
    std::string objectName;    // as read from the file; empty when its header was cut off
    int32_t trackNumber = 0;   // StepCount and its steps: 0 for the object's first track
};

// Where the parts of one object record stand, as the walk found them.
struct GeometryObjectLayout {
    std::size_t offset = 0;  // first byte of the record
    std::string name;
    int32_t vertexCount = 0, triangleCount = 0, texCoordCount = 0, texTriangleCount = 0, trackCount = 0;
    int32_t designated[5] = {};  // centre, scratch, x, y and z marker, as stored
    std::size_t verticesAt = 0, trianglesAt = 0, texCoordsAt = 0, texTrianglesAt = 0, coloursAt = 0;
    std::size_t tracksAt = 0;         // the first track's step count
    std::vector<int32_t> trackSteps;  // of each track walked
    bool complete = false;            // every array was there; the index checks may still refuse it
};

struct GeometryFileLayout {
    int32_t objectCount = 0;
    std::vector<GeometryObjectLayout> objects;  // up to the one at fault, when there is one
    std::size_t end = 0;                        // the byte after the last object of a sound file
    std::size_t fileSize = 0;                   // the file's length; bytes from end on are not read
};

// The part of a geometry file its headers describe, read from a stream.
// Uninitialised until read: a scene of millions of triangles would otherwise
// be written twice.
struct GeometryFileBytes {
    struct Free {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char, Free> data;
    std::size_t size = 0;  // bytes read
    std::size_t capacity = 0;
};

// The one walk of a geometry file. True when every count is 0 or more and
// fits the bytes that follow it, every triangle, texture triangle and
// designated vertex index addresses its array - as the arrays stand after
// renumbering by texture coordinates - texture triangles are at least as
// many as triangles, and texture coordinates without texture triangles at
// least as many as vertices. Bytes after the last object are not read: a
// file may carry anything there. False with the first fault otherwise; the
// layout then holds the objects up to the one at fault.
bool WalkGeometryFile(const unsigned char* bytes, std::size_t size, GeometryFileLayout& layout,
                      GeometryFileFault& fault);

// The same walk over a stream from its current position, reading only what
// the headers describe, each count measured against the stream's length
// before anything is allocated for it. bytes receives what was read; the
// layout's offsets index it.
bool ReadGeometryFile(std::FILE* file, GeometryFileBytes& bytes, GeometryFileLayout& layout, GeometryFileFault& fault);

// The walk, keeping only the verdict.
bool CheckGeometryFile(const unsigned char* bytes, std::size_t size, GeometryFileFault& fault);

// The loader's words for the fault (Windows-1250): the field and what is
// wrong with it.
std::string GeometryFaultText(const GeometryFileFault& fault);

// The loader's whole message for a damaged file (Windows-1250), as logged
// and shown: the file, the object and GeometryFaultText.
std::string GeometryDamageText(const char* fileName, const GeometryFileFault& fault);
