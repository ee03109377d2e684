// The author's readout: what the physics sees of each player's body, and
// what the frame cost, in English over the player's viewport.
#include "platform/GLHeaders.h"
#include "render/UnpackedPixelStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FrameTimer.h"
#include "render/PlayerCamera.h"
#include "render/WindowRasterPos.h"
#include "scene/Scene.h"

namespace {

constexpr float kMarginPixels = 6.0f;
constexpr int kLineHeightPixels = 12;   // the font's 10 pixels and a gap
constexpr int kAscentPixels = 10;       // the first baseline below the text's top
constexpr int kDescentPixels = 3;       // room below the last baseline
constexpr size_t kFontCharacters = 96;  // codes 32 to 127, as BuildFont makes them

// Two decimals, with what rounds to zero printed as 0.00 whatever its sign.
std::string Number(float value)
{
    // For example, -0.004 would otherwise come out as -0.00, while -0.006 still prints as -0.01.
    double v = value;
    if (std::fabs(v) < 0.005)
        v = 0.0;
    // The largest floats need more than 40 characters here; snprintf cuts them to the 31 that fit
    // rather than writing past the array.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string Triple(Vector3 v) { return Number(v.x) + " " + Number(v.y) + " " + Number(v.z); }

// An index outside the object table is printed as its number, such as "object 12", so a stale one
// cannot read past objects.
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
    // Rounded up, so that the steps counted cover at least the whole second: a period of 16 ms
    // gives 1015 / 16 = 63 steps, not 62.
    const int32_t periodMs = scene.frameTimer != nullptr ? scene.frameTimer->framePeriodMs : 0;
    if (periodMs <= 0)
        return PhysicsTrace::kLimitHistorySteps;
    return static_cast<uint32_t>((1000 + periodMs - 1) / periodMs);
}

// The glyph of a character; one outside 32 to 127 is drawn as a space.
const GlyphBitmap& Glyph(const std::vector<GlyphBitmap>& glyphs, char c)
{
    // Index 0 is the space, so 'A' (65) takes glyph 33 and code 200 takes glyph 0. The vector must
    // hold all 96 glyphs; DrawReadout checks that before it draws.
    const unsigned code = static_cast<unsigned char>(c);
    return glyphs[code >= 32 && code < 128 ? code - 32 : 0];
}

}  // namespace

// Builds the text from the scene's current state, one fact a line. Each line ends in a newline,
// the last one too, and DrawReadout's splitting depends on it. A player index out of range gives
// an empty string.
std::string Scene::ReadoutText(int32_t playerIndex) const
{
    std::string text;
    if (playerIndex < 0 || playerIndex >= playerCount)
        return text;
    const Player& player = players[playerIndex];
    // A player may have no body; b is checked before it indexes objects, and the frame and drawing
    // lines below are written either way.
    const int32_t b = player.playerObjectIndex;
    text += "player " + std::to_string(playerIndex + 1);
    if (b < 0 || b >= objectCount) {
        text += ": no player object\n";
    } else {
        const SceneObject& body = objects[b];
        text += ": " + std::string(body.name) + "\n";
        text += "position " +
                (body.HasVertex(body.centreVertexIndex) ? Triple(body.VertexAt(body.centreVertexIndex))
                                                        : std::string("none")) +
                "\n";
        text += "velocity " +
                (body.physicsBody != nullptr ? Triple(body.physicsBody->velocity) + " per frame"
                                             : std::string("none (no physics)")) +
                "\n";
        const CollisionPacket* packet = body.collisionPacket;
        if (packet == nullptr)
            text += "no collider\n";
        else if (packet->groundObject >= 0)
            text += "on ground: " + ObjectName(*this, packet->groundObject) + "\n";
        else
            text += "in the air\n";
        // The trace can hold fewer moves than there are objects. A body without an entry reads as
        // no contact and 0 slide steps. The cast is sound because b is known not to be negative
        // here.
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
    // The two positions are not used for anything else: the calls only tell whether this player
    // has both camera vertices. Without them the totals stay 0. With them the totals cover the
    // whole scene except invisible objects, including those outside the view.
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

// Splits ReadoutText into lines, sets their glyphs into one bitmap and draws that twice near the
// viewport's top left corner. The index must name an existing player, since players is read before
// ReadoutText does its range check.
void Scene::DrawReadout(int32_t playerIndex)
{
    const Player& player = players[playerIndex];
    if (player.viewportWidth <= 0 || player.viewportHeight <= 0 || fontGlyphs.size() < kFontCharacters)
        return;
    const std::string text = ReadoutText(playerIndex);
    std::vector<std::string> lines;
    // find always succeeds because the text ends in a newline: "a\nb\n" gives "a" and "b", and
    // from then equals the size, with no empty line after them.
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    // The whole text as one bitmap, its first row the bottom one: a bitmap a
    // character costs some GLs more than the rest of the frame.
    int width = 0;
    for (const std::string& line : lines) {
        int pen = 0;
        for (char c : line)
            pen += Glyph(fontGlyphs, c).advanceX;
        width = std::max(width, pen);
    }
    // Eight lines make 8 * 12 + 3 = 99 rows.
    const int height = static_cast<int>(lines.size()) * kLineHeightPixels + kDescentPixels;
    // Rows are padded to whole bytes, so 201 pixels take 26 bytes. PushUnpackedPixelStore's
    // alignment of 1 makes GL read them with no further padding.
    const int rowBytes = (width + 7) / 8;
    if (rowBytes == 0)
        return;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height, 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        // Rows count upwards, so later lines get smaller values: with 99 rows the first baseline
        // is row 89 and the eighth is row 5.
        const int baseline = height - kAscentPixels - static_cast<int>(l) * kLineHeightPixels;
        int pen = 0;
        for (char c : lines[l]) {
            const GlyphBitmap& glyph = Glyph(fontGlyphs, c);
            const int glyphRowBytes = (glyph.width + 7) / 8;
            for (int row = 0; row < glyph.height; ++row) {
                // Glyph rows also run from the bottom up, and originY of them lie below the
                // baseline. What falls outside the bitmap is dropped.
                const int y = baseline - glyph.originY + row;
                if (y < 0 || y >= height)
                    continue;
                for (int column = 0; column < glyph.width; ++column) {
                    // The highest bit is the leftmost pixel: column 10 is bit 0x20 of the row's
                    // second byte. The size test skips pixels a glyph has no bytes for.
                    const size_t at = static_cast<size_t>(row) * glyphRowBytes + column / 8;
                    if (at >= glyph.bits.size() || !(glyph.bits[at] & (0x80 >> (column % 8))))
                        continue;
                    // The width sums advances only, so a glyph's picture can stick out on either
                    // side of it; such pixels are clipped to keep the write inside its row.
                    const int x = pen - glyph.originX + column;
                    if (x >= 0 && x < width)
                        bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
            pen += glyph.advanceX;
        }
    }
    // The bitmap is placed by its lower left corner. In a viewport at 0 that is 600 high, 99 rows
    // start at 600 - 6 - 99 = 495.
    const float left = static_cast<float>(player.viewportX) + kMarginPixels;
    const float bottom =
        static_cast<float>(player.viewportY + player.viewportHeight) - kMarginPixels - static_cast<float>(height);
    // Saves the colour, the raster position and the enables changed below. The two pops at the end
    // must match this push and the one inside PushUnpackedPixelStore.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    PushUnpackedPixelStore();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // A dark copy a pixel down and right keeps the text readable on any
    // picture.
    glColor3f(0.0f, 0.0f, 0.0f);
    // GL takes a bitmap's colour from the moment the raster position is set, so glColor3f has to
    // come before this call, both here and for the bright copy.
    SetWindowRasterPos(left + 1.0f, bottom - 1.0f);
    glBitmap(width, height, 0.0f, 0.0f, 0.0f, 0.0f, bits.data());
    glColor3f(1.0f, 1.0f, 0.6f);
    SetWindowRasterPos(left, bottom);
    glBitmap(width, height, 0.0f, 0.0f, 0.0f, 0.0f, bits.data());
    glPopClientAttrib();
    glPopAttrib();
}
