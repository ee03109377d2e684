// The author's readout: what the physics sees of each player's body, and
// what the frame cost, in English over the player's viewport.
#include "platform/GLHeaders.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/FrameTimer.h"
#include "render/PlayerCamera.h"
#include "render/WindowRasterPos.h"
#include "scene/Scene.h"

namespace {

constexpr float kMarginPixels = 6.0f;
constexpr float kLineHeightPixels = 12.0f;  // the font's 10 pixels and a gap
constexpr float kFirstBaselinePixels = 14.0f;  // below the viewport's top

// Two decimals, with what rounds to zero printed as 0.00 whatever its sign.
std::string Number(float value)
{
    double v = value;
    if (std::fabs(v) < 0.005)
        v = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string Triple(Vector3 v)
{
    return Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
}

std::string ObjectName(const Scene& scene, int32_t index)
{
    if (index < 0 || index >= scene.objectCount)
        return "object " + std::to_string(index);
    return scene.objects[index].name;
}

bool IsInvisible(const SceneObject& object)
{
    return object.attributeSlots[SceneObject::kInvisibleFlagSlot] == SceneObject::kInvisible;
}

// The steps of a second at the settings' frame period; a run without a
// limit counts the steps the trace keeps.
uint32_t StepsPerSecond(const Scene& scene)
{
    const int32_t periodMs = scene.frameTimer != nullptr ? scene.frameTimer->framePeriodMs : 0;
    if (periodMs <= 0)
        return PhysicsTrace::kLimitHistorySteps;
    return static_cast<uint32_t>((1000 + periodMs - 1) / periodMs);
}

}  // namespace

std::string Scene::ReadoutText(int32_t playerIndex) const
{
    std::string text;
    if (playerIndex < 0 || playerIndex >= playerCount)
        return text;
    const Player& player = players[playerIndex];
    const int32_t b = player.playerObjectIndex;
    text += "player " + std::to_string(playerIndex + 1);
    if (b < 0 || b >= objectCount) {
        text += ": no player object\n";
    } else {
        const SceneObject& body = objects[b];
        text += ": " + std::string(body.name) + "\n";
        text += "position " + (body.HasVertex(body.centreVertexIndex) ? Triple(body.VertexAt(body.centreVertexIndex))
                                                                       : std::string("none")) + "\n";
        text += "velocity " + (body.physicsBody != nullptr ? Triple(body.physicsBody->velocity) + " per frame"
                                                           : std::string("none (no physics)")) + "\n";
        const CollisionPacket* packet = body.collisionPacket;
        if (packet == nullptr)
            text += "no collider\n";
        else if (packet->groundObject >= 0)
            text += "on ground: " + ObjectName(*this, packet->groundObject) + "\n";
        else
            text += "in the air\n";
        const bool traced = static_cast<size_t>(b) < physicsTrace.moves.size();
        const PhysicsTrace::Move* move = traced ? &physicsTrace.moves[static_cast<size_t>(b)] : nullptr;
        if (move != nullptr && move->contactObject >= 0)
            text += "last contact: " + ObjectName(*this, move->contactObject) + ", normal " +
                    Triple(move->contactNormal) + "\n";
        else
            text += "last contact: none\n";
        text += "slide steps " + std::to_string(move != nullptr ? move->slideSteps : 0) + " this frame, limit hits " +
                std::to_string(physicsTrace.LimitHitsWithin(b, StepsPerSecond(*this))) + " in the last second\n";
    }
    const AuthorViews& views = authorViews;
    text += "frame ms: input " + std::to_string(views.inputMs) + ", physics " + std::to_string(views.physicsMs) +
            ", drawing " + std::to_string(views.drawMs) + "\n";
    int32_t drawn = 0;
    int64_t triangles = 0;
    Vector3 eye, target;
    if (CameraVertex(*this, player, player.eyeVertexIndex, &eye) &&
        CameraVertex(*this, player, player.targetVertexIndex, &target)) {
        for (int32_t i = 0; i < objectCount; ++i) {
            if (IsInvisible(objects[i]))
                continue;
            ++drawn;
            triangles += objects[i].TriangleCount();
        }
    }
    text += "drawn: " + std::to_string(drawn) + " objects, " + std::to_string(triangles) + " triangles\n";
    return text;
}

void Scene::DrawReadout(int32_t playerIndex)
{
    const Player& player = players[playerIndex];
    if (player.viewportWidth <= 0 || player.viewportHeight <= 0)
        return;
    const std::string text = ReadoutText(playerIndex);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    const float left = static_cast<float>(player.viewportX) + kMarginPixels;
    float baseline = static_cast<float>(player.viewportY + player.viewportHeight) - kFirstBaselinePixels;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        // A dark copy a pixel down and right keeps the text readable on
        // any picture.
        glColor3f(0.0f, 0.0f, 0.0f);
        SetWindowRasterPos(left + 1.0f, baseline - 1.0f);
        PrintText("%s", line.c_str());
        glColor3f(1.0f, 1.0f, 0.6f);
        SetWindowRasterPos(left, baseline);
        PrintText("%s", line.c_str());
        baseline -= kLineHeightPixels;
        from = end + 1;
    }
    glPopAttrib();
}
