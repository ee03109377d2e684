#pragma once
// The scene geometry file (.bin) as Scene::LoadScene reads it, and the parts of
// reading it that need no Scene: the attribute file's name and the check that
// a file is sound before anything of it is appended.
//
// The file is a flat run of little-endian int32 and float32 fields with no
// header: the object count, then per object a 50-byte name, the counts and
// designated vertex indices, and the arrays they announce. Nothing in it marks
// damage, so everything it claims is measured against the bytes that follow.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

// What CheckGeometryFile found first.
struct GeometryFileFault {
    int32_t objectNumber = 0;  // 1 for the first object of the file; 0: the object count itself
    std::string objectName;    // as read from the file; empty when its header was cut off
    std::string problem;       // Windows-1250 text naming the field and what is wrong with it
    // Byte offset of the field found faulty: the count or index itself, the
    // texture triangle or coordinate count that is too small, or the end of
    // the file where a header or step count is cut off.
    std::size_t offset = 0;
};

// Walks the whole file without keeping any of it. True when every count is
// 0 or more and fits the bytes that follow it, every triangle, texture
// triangle and designated vertex index addresses its array - as the arrays
// stand after renumbering by texture coordinates - texture triangles are at
// least as many as triangles, and texture coordinates without texture
// triangles at least as many as vertices. Bytes after the last object are
// not read. False with the first fault otherwise.
bool CheckGeometryFile(const unsigned char* bytes, std::size_t size, GeometryFileFault& fault);
