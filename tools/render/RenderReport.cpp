/*
 * Builds the whole JSON text in one string and only then hands it to WriteWholeFile. Write sets
 * down the fixed layout and the commas, while the helpers append single values at the end of the
 * string. VertexOf turns a pair of scene indices into a vertex or null, and PutVector writes null
 * for a missing one, so a bad index in a scene costs one value and not the report.
 */
#include "RenderReport.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/Cp1250.h"
#include "scene/Scene.h"

namespace {

// fprintf onto the end of the text.
void Printf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats twice: the first pass only measures, the second writes into the grown string. The first
// pass uses up its argument list, so the second needs the copy. Nothing is appended when the
// length is zero or an error.
void Printf(std::string& out, const char* format, ...)
{
    va_list arguments, again;
    va_start(arguments, format);
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        const std::size_t at = out.size();
        // One byte more than the text, for the zero vsnprintf ends with; the second resize drops
        // it again.
        out.resize(at + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&out[at], static_cast<std::size_t>(length) + 1, format, again);
        out.resize(at + static_cast<std::size_t>(length));
    }
    va_end(again);
}

// An infinity minus itself is NaN, which differs from 0, so the subtractions catch infinities and
// the self-comparisons NaN. One bad coordinate makes the whole vector null.
void PutVector(std::string& out, const Vector3* v)
{
    // %.9g gives every float back bit for bit; JSON has no NaN or infinity.
    if (v == nullptr || v->x != v->x || v->y != v->y || v->z != v->z || v->x - v->x != 0.0f || v->y - v->y != 0.0f ||
        v->z - v->z != 0.0f)
        out += "null";
    else
        Printf(out, "[%.9g, %.9g, %.9g]", v->x, v->y, v->z);
}

void PutString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\')
            Printf(out, "\\%c", ch);
        else if (ch < 0x20)
            Printf(out, "\\u%04x", ch);
        else
            out += ch;
    }
    out += '"';
}

// Null when the object or the vertex is not there.
const Vector3* VertexOf(const Scene& scene, int32_t objectIndex, int32_t vertexIndex)
{
    if (objectIndex < 0 || objectIndex >= scene.objectCount)
        return nullptr;
    const SceneObject& object = scene.objects[objectIndex];
    if (vertexIndex < 0 || vertexIndex >= object.VertexCount() || object.vertices == nullptr)
        return nullptr;
    return &object.vertices[vertexIndex];
}

}  // namespace

bool RenderReport::Write(const std::string& fileName, const Scene& scene, long framesRun, bool quit,
                         const std::vector<CapturedMessage>& messages)
{
    std::string out;
    Printf(out, "{\n  \"frames\": %ld,\n  \"quit\": %s,\n  \"players\": [", framesRun, quit ? "true" : "false");
    for (int32_t p = 0; p < scene.playerCount; ++p) {
        const Player& player = scene.players[p];
        const int32_t body = player.playerObjectIndex;
        Printf(out, "%s\n    {\"index\": %d, \"objectCentre\": ", p ? "," : "", p);
        // body is checked here as well because the centre's index is read from the object before
        // VertexOf can test anything.
        PutVector(out, body >= 0 && body < scene.objectCount
                           ? VertexOf(scene, body, scene.objects[body].centreVertexIndex)
                           : nullptr);
        out += ", \"cameraEye\": ";
        PutVector(out, VertexOf(scene, player.cameraObjectIndex, player.eyeVertexIndex));
        out += ", \"cameraTarget\": ";
        PutVector(out, VertexOf(scene, player.cameraObjectIndex, player.targetVertexIndex));
        out += "}";
    }
    // An empty list closes on the same line, as [].
    out += scene.playerCount ? "\n  ],\n  \"objects\": [" : "],\n  \"objects\": [";
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        Printf(out, "%s\n    {\"name\": ", i ? "," : "");
        PutString(out, Cp1250ToUtf8(object.name));
        out += ", \"centre\": ";
        PutVector(out, VertexOf(scene, i, object.centreVertexIndex));
        out += "}";
    }
    out += scene.objectCount ? "\n  ],\n  \"messages\": [" : "],\n  \"messages\": [";
    for (std::size_t m = 0; m < messages.size(); ++m) {
        out += m ? ", " : "";
        PutString(out, Cp1250ToUtf8(messages[m].text.c_str()));
    }
    out += "]\n}\n";
    std::string reason;
    if (!WriteWholeFile(fileName, out.data(), out.size(), reason)) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), reason.c_str());
        return false;
    }
    return true;
}
