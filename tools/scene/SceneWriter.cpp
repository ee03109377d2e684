/*
 * Encodes a scene as the bytes of a geometry file and the text of its attribute file, and writes
 * bytes to disk. The two files are matched by object name alone, so names have to be made safe
 * before either is encoded: the geometry record cuts a long name, while the attribute block writes
 * it whole. The encoders only build strings in memory, and no file is touched until those are
 * handed to the writing function.
 */
#include "SceneWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/AttributeKeywords.h"
#include "platform/FileSystem.h"
#include "load/GeometryFile.h"

namespace {

// The last byte of the name field stays zero to end the string.
constexpr std::size_t kLongestStoredName = kGeometryNameBytes - 1;
// Room left for the digits a duplicate name gets.
constexpr std::size_t kLongestBaseName = kLongestStoredName - 6;
// The name the loader gives objects before they are read: a raw name equal to
// it never survives, so it is renamed here the way the loader would.
const char kUnreadObjectName[] = "NoName";

void PutVector(std::string& out, const Vector3& v)
{
    AppendGeometryFloat(out, v.x);
    AppendGeometryFloat(out, v.y);
    AppendGeometryFloat(out, v.z);
}

void PutTriangles(std::string& out, const std::vector<MeshTriangle>& triangles)
{
    for (const MeshTriangle& t : triangles) {
        AppendGeometryInt(out, t.a);
        AppendGeometryInt(out, t.b);
        AppendGeometryInt(out, t.c);
    }
}

// Appends one object's record. Its arrays carry no markers of their own, so the counts written
// first must agree exactly with what follows, in this order.
void EncodeObject(std::string& out, const MeshObject& object)
{
    // Zero-filled, so a short name is padded and the full field is written every time.
    char name[kGeometryNameBytes] = {};
    std::memcpy(name, object.name.data(), std::min(object.name.size(), kLongestStoredName));
    out.append(name, sizeof name);

    const int32_t meshVertexCount = static_cast<int32_t>(object.positions.size());
    const DesignatedVertices designated = DesignatedVerticesOf(meshVertexCount);
    // The five designated vertices follow the mesh's own: a mesh of 4 positions is stored with 9.
    const int32_t vertexCount = meshVertexCount + 5;
    const int32_t triangleCount = static_cast<int32_t>(object.triangles.size());
    const bool textured = object.WritesTexCoords();
    // One spare coordinate puts the renumbered array's four extra slots on
    // the scratch and marker vertices, and the centre on the spare itself,
    // which no texture triangle names: all five keep their places.
    const int32_t texCoordCount = textured ? meshVertexCount + 1 : 0;
    // Texture triangles repeat the mesh triangles, so there are as many of them.
    const int32_t texTriangleCount = textured ? triangleCount : 0;

    AppendGeometryInt(out, vertexCount);
    AppendGeometryInt(out, triangleCount);
    AppendGeometryInt(out, designated.centre);
    AppendGeometryInt(out, designated.scratch);
    AppendGeometryInt(out, designated.xMarker);
    AppendGeometryInt(out, designated.yMarker);
    AppendGeometryInt(out, designated.zMarker);
    AppendGeometryInt(out, texCoordCount);
    AppendGeometryInt(out, texTriangleCount);
    AppendGeometryInt(out, static_cast<int32_t>(object.tracks.size()));

    const Vector3 c = object.Centre();
    for (const Vector3& p : object.positions)
        PutVector(out, p);
    // Centre, scratch, then the x, y and z markers, behind the mesh vertices. A centre of (2, 3,
    // 4) gives that point twice, then (3, 3, 4), (2, 4, 4) and (2, 3, 5).
    PutVector(out, c);
    PutVector(out, c);
    PutVector(out, Vector3(c.x + 1.0f, c.y, c.z));
    PutVector(out, Vector3(c.x, c.y + 1.0f, c.z));
    PutVector(out, Vector3(c.x, c.y, c.z + 1.0f));

    PutTriangles(out, object.triangles);
    if (textured) {
        // The count written above promises one coordinate per position plus the spare, so
        // texCoords must be as long as positions.
        for (const Vector3& t : object.texCoords)
            PutVector(out, t);
        PutVector(out, Vector3());
        // Each coordinate belongs to the vertex of the same index, so the same triples serve
        // again.
        PutTriangles(out, object.triangles);
    }

    const Vector3 white(1.0f, 1.0f, 1.0f);
    // Colours have no count of their own in the record: every vertex needs one, and vertices past
    // the end of the list become white.
    for (int32_t i = 0; i < meshVertexCount; ++i)
        PutVector(out, std::size_t(i) < object.colours.size() ? object.colours[i] : white);
    for (int i = 0; i < 5; ++i)
        PutVector(out, white);

    // A step is ten floats: translation, axis, angle and three zeros. A track without steps is
    // just a count of 0.
    for (const std::vector<MeshTrackStep>& track : object.tracks) {
        AppendGeometryInt(out, static_cast<int32_t>(track.size()));
        for (const MeshTrackStep& step : track) {
            PutVector(out, step.translation);
            PutVector(out, step.axis);
            AppendGeometryFloat(out, step.angle);
            PutVector(out, Vector3());
        }
    }
}

void AppendBlock(std::string& out, const std::string& name, const std::vector<std::string>& entries)
{
    out += name + "\n{\n";
    for (const std::string& entry : entries)
        out += entry + "\n";
    out += "}\n\n";
}

}  // namespace

std::string EncodeGeometry(const SceneDescription& scene)
{
    std::string out;
    AppendGeometryInt(out, static_cast<int32_t>(scene.objects.size()));
    for (const MeshObject& object : scene.objects)
        EncodeObject(out, object);
    return out;
}

// The global block is written even when it has no entries; an object without attributes gets a
// block only when blocksForAll is set.
std::string EncodeAttributes(const SceneDescription& scene, bool blocksForAll)
{
    struct Block {
        const std::string* name;
        const std::vector<std::string>* entries;
    };
    const std::string globalName = kGlobalBlockName;
    // Blocks only point at the names and entries, so sorting moves no text, and the scene and
    // globalName must outlast them. The text "BigWall" before a brace also ends in "Wall" before a
    // brace, so "Wall" has to come first. The global block is sorted by length like the others and
    // need not lead the file.
    std::vector<Block> blocks;
    blocks.push_back({&globalName, &scene.globals});
    for (const MeshObject& object : scene.objects) {
        if (blocksForAll || !object.attributes.empty())
            blocks.push_back({&object.name, &object.attributes});
    }
    // A block is found as the first place its name is followed by "{"; with
    // shorter names first no earlier block can end in a later one's name.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.name->size() < b.name->size(); });
    std::string out;
    for (const Block& block : blocks)
        AppendBlock(out, *block.name, *block.entries);
    return out;
}

void MakeObjectNamesSafe(SceneDescription& scene) { MakeObjectNamesSafe(scene, {}); }

// Gives every object a name of letters and digits that is neither in taken nor used earlier in the
// scene. Earlier objects keep the plain name and later ones get the number.
void MakeObjectNamesSafe(SceneDescription& scene, const std::set<std::string>& taken)
{
    std::set<std::string> used = taken;
    // Reserved so that no object's block can be mistaken for the global one.
    used.insert(kGlobalBlockName);
    for (MeshObject& object : scene.objects) {
        std::string base;
        for (char ch : object.name) {
            if (std::isalnum(static_cast<unsigned char>(ch)) && base.size() < kLongestBaseName)
                base.push_back(ch);
        }
        if (base.empty())
            base = "Object";
        std::string candidate = base;
        // "NoName" starts at 1 and becomes "NoName1" even when nobody else uses it.
        int n = candidate == kUnreadObjectName ? 1 : 0;
        if (n > 0)
            candidate = base + std::to_string(n);
        // Three objects called "Wall" become "Wall", "Wall1" and "Wall2". The number is always put
        // after the base, so a later "Wall 1" becomes "Wall11".
        while (used.count(candidate) != 0)
            candidate = base + std::to_string(++n);
        used.insert(candidate);
        object.name = candidate;
    }
}

// On failure the path and the reason go to stderr, so callers need only pass on the false.
bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::string reason;
    if (!WriteWholeFile(path, bytes.data(), bytes.size(), reason)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

// The same derivation ReadOutputFolder uses to recognise attribute files, so both agree on which
// file belongs to a geometry file.
std::string AttributeFileNameFor(const std::string& geometryFileName)
{
    std::string name;
    DeriveAttributeFileName(geometryFileName.c_str(), name);
    return name;
}
