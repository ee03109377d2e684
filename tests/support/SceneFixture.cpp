/*
 * Turns plain C++ descriptions of scenes into the bytes of a geometry file, and holds text, log
 * and image helpers for tests. EncodeSceneFile writes the object count and then each object
 * through the Put functions, which all append to one string, so the order of the calls is the file
 * layout. Counts pass through CountOf, where an override can make the header disagree with the
 * data that follows. The rest are independent functions that keep no state.
 */
#include "support/SceneFixture.h"

#include <cstring>
#include <fstream>
#include <utility>

#include "load/GeometryFile.h"

namespace {

void PutVec3(std::string& out, const FixtureVec3& v)
{
    AppendGeometryFloat(out, v.x);
    AppendGeometryFloat(out, v.y);
    AppendGeometryFloat(out, v.z);
}

void PutTriangle(std::string& out, const FixtureTriangle& t)
{
    AppendGeometryInt(out, t.a);
    AppendGeometryInt(out, t.b);
    AppendGeometryInt(out, t.c);
}

// An override is written as it is, even when zero or negative, and the items themselves are still
// written in full. With three vertices and an override of 5, the file says 5 and holds three.
template <class T>
int32_t CountOf(const std::optional<int32_t>& override, const std::vector<T>& items)
{
    return override ? *override : static_cast<int32_t>(items.size());
}

void PutObject(std::string& out, const FixtureObject& o)
{
    // The name is cut first and padded second, so the field has the same width for any name.
    // Without the padding, every field after a short name would shift.
    std::string name = o.name.substr(0, kGeometryNameBytes);
    name.resize(kGeometryNameBytes, '\0');
    out += name;
    AppendGeometryInt(out, CountOf(o.vertexCount, o.vertices));
    AppendGeometryInt(out, CountOf(o.triangleCount, o.triangles));
    AppendGeometryInt(out, o.centre);
    AppendGeometryInt(out, o.scratch);
    AppendGeometryInt(out, o.xMarker);
    AppendGeometryInt(out, o.yMarker);
    AppendGeometryInt(out, o.zMarker);
    AppendGeometryInt(out, CountOf(o.texCoordCount, o.texCoords));
    AppendGeometryInt(out, CountOf(o.texTriangleCount, o.texTriangles));
    AppendGeometryInt(out, CountOf(o.trackCount, o.tracks));
    // The arrays follow the ten header integers in a fixed order with no markers between them. A
    // reader can find where one ends only from the counts above.
    for (const FixtureVec3& v : o.vertices)
        PutVec3(out, v);
    for (const FixtureTriangle& t : o.triangles)
        PutTriangle(out, t);
    for (const FixtureVec3& t : o.texCoords)
        PutVec3(out, t);
    for (const FixtureTriangle& t : o.texTriangles)
        PutTriangle(out, t);
    // White is written once per real vertex, not per overridden count, so a false vertexCount does
    // not add colours.
    if (o.colours.empty()) {
        for (std::size_t i = 0; i < o.vertices.size(); ++i)
            PutVec3(out, FixtureVec3{1.0f, 1.0f, 1.0f});
    } else {
        for (const FixtureVec3& c : o.colours)
            PutVec3(out, c);
    }
    for (const FixtureTrack& track : o.tracks) {
        AppendGeometryInt(out, CountOf(track.stepCount, track.steps));
        for (const FixtureStep& s : track.steps) {
            PutVec3(out, s.translation);
            PutVec3(out, s.axis);
            AppendGeometryFloat(out, s.angle);
            PutVec3(out, s.fourth);
        }
    }
}

}  // namespace

FixtureScene SceneOf(std::vector<FixtureObject> objects)
{
    FixtureScene scene;
    scene.objects = std::move(objects);
    return scene;
}

std::string EncodeSceneFile(const FixtureScene& scene)
{
    std::string out;
    AppendGeometryInt(out, CountOf(scene.objectCount, scene.objects));
    for (const FixtureObject& o : scene.objects)
        PutObject(out, o);
    return out;
}

FixtureObject TriangleObject(const std::string& name)
{
    FixtureObject o;
    o.name = name;
    o.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.triangles = {{0, 1, 2}};
    return o;
}

FixtureObject TexturedQuadObject(const std::string& name)
{
    FixtureObject o;
    o.name = name;
    o.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    o.triangles = {{0, 1, 2}, {0, 2, 3}};
    // Each triangle has three coordinates of its own, so the corners (0,0) and (1,1), which both
    // triangles share, appear twice.
    o.texCoords = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    o.texTriangles = {{0, 1, 2}, {3, 4, 5}};
    return o;
}

std::string AttributeBlock(const std::string& name, const std::string& entries)
{
    return name + " {\n" + entries + "\n}\n";
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Each LF gets a CR whatever stands before it, so text that already has CR LF would come out
    // with CR CR LF.
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string AsLogged(const std::string& text)
{
#if defined(_WIN32)
    return WithCrLf(text);
#else
    return text;
#endif
}

std::string WithoutCrLf(const std::string& logged)
{
    std::string out;
    out.reserve(logged.size());
    for (std::size_t i = 0; i < logged.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR, or one at the very end, is kept.
        if (logged[i] == '\r' && i + 1 < logged.size() && logged[i + 1] == '\n')
            continue;
        out += logged[i];
    }
    return out;
}

std::vector<std::string> LogEntries(const std::string& logFileName)
{
    std::ifstream in(logFileName, std::ios::binary);
    std::vector<std::string> entries;
    std::string line;
    while (std::getline(in, line)) {
        // Windows's log ends its lines with CR LF (it is written in text mode).
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // "d.m.y h:m:s " comes first: two blanks end it.
        const std::size_t first = line.find(' ');
        // When there is no first blank, npos is passed on and the line is skipped below. For "DATE
        // TIME text" the second blank is the one after TIME, and the entry is "text".
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos)
            continue;  // the blank line after the logger's own entries
        std::string text = line.substr(second + 1);
        if (text == "Logging started..." || text == "Logging ended...")
            continue;
        entries.push_back(text);
    }
    return entries;
}

std::string TgaFile(int width, int height, int bits)
{
    // The header is 18 bytes, zero except for the fields set here. Sizes are stored low byte
    // first: a width of 300 gives 44 and then 1, since 300 = 1 * 256 + 44.
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(width & 0xff);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xff);
    out[15] = static_cast<char>(height >> 8);
    out[16] = static_cast<char>(bits);
    const char pixel[4] = {10, 20, 30, 40};
    for (int i = 0; i < width * height; ++i)
        out.append(pixel, bits / 8);
    return out;
}
