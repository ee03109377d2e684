#include "RenderReport.h"

#include <cstdint>
#include <cstdio>

#include "platform/Cp1250.h"
#include "scene/Scene.h"

namespace {

void PutVector(FILE* out, const Vector3* v)
{
    // %.9g gives every float back bit for bit; JSON has no NaN or infinity.
    if (v == nullptr || v->x != v->x || v->y != v->y || v->z != v->z ||
        v->x - v->x != 0.0f || v->y - v->y != 0.0f || v->z - v->z != 0.0f)
        std::fputs("null", out);
    else
        std::fprintf(out, "[%.9g, %.9g, %.9g]", v->x, v->y, v->z);
}

void PutString(FILE* out, const std::string& text)
{
    std::fputc('"', out);
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\')
            std::fprintf(out, "\\%c", ch);
        else if (ch < 0x20)
            std::fprintf(out, "\\u%04x", ch);
        else
            std::fputc(ch, out);
    }
    std::fputc('"', out);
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
    FILE* out = std::fopen(fileName.c_str(), "w");
    if (out == nullptr) {
        std::perror(fileName.c_str());
        return false;
    }
    std::fprintf(out, "{\n  \"frames\": %ld,\n  \"quit\": %s,\n  \"players\": [", framesRun,
                 quit ? "true" : "false");
    for (int32_t p = 0; p < scene.playerCount; ++p) {
        const Player& player = scene.players[p];
        const int32_t body = player.playerObjectIndex;
        std::fprintf(out, "%s\n    {\"index\": %d, \"objectCentre\": ", p ? "," : "", p);
        PutVector(out, body >= 0 && body < scene.objectCount
                           ? VertexOf(scene, body, scene.objects[body].centreVertexIndex)
                           : nullptr);
        std::fputs(", \"cameraEye\": ", out);
        PutVector(out, VertexOf(scene, player.cameraObjectIndex, player.eyeVertexIndex));
        std::fputs(", \"cameraTarget\": ", out);
        PutVector(out, VertexOf(scene, player.cameraObjectIndex, player.targetVertexIndex));
        std::fputs("}", out);
    }
    std::fputs(scene.playerCount ? "\n  ],\n  \"objects\": [" : "],\n  \"objects\": [", out);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        std::fprintf(out, "%s\n    {\"name\": ", i ? "," : "");
        PutString(out, Cp1250ToUtf8(object.name));
        std::fputs(", \"centre\": ", out);
        PutVector(out, VertexOf(scene, i, object.centreVertexIndex));
        std::fputs("}", out);
    }
    std::fputs(scene.objectCount ? "\n  ],\n  \"messages\": [" : "],\n  \"messages\": [", out);
    for (std::size_t m = 0; m < messages.size(); ++m) {
        std::fputs(m ? ", " : "", out);
        PutString(out, Cp1250ToUtf8(messages[m].text.c_str()));
    }
    std::fputs("]\n}\n", out);
    return std::fclose(out) == 0;
}
