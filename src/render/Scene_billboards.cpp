#include "platform/GLHeaders.h"

#include <algorithm>
#include <cmath>

#include "render/PlayerCamera.h"
#include "scene/Scene.h"

namespace {

// Turns the blending of an additive billboard on, or the alpha test of an
// alpha-tested one, only when it is not on already, so runs of one mode set
// their function once.
void SwitchBlendMode(int32_t blendMode)
{
    if (blendMode == Billboard::kBlendAdditive) {
        if (!glIsEnabled(GL_BLEND)) {
            if (glIsEnabled(GL_ALPHA_TEST)) {
                glDisable(GL_ALPHA_TEST);
            }
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
    } else if (blendMode == Billboard::kBlendAlphaTest) {
        if (!glIsEnabled(GL_ALPHA_TEST)) {
            if (glIsEnabled(GL_BLEND)) {
                glDisable(GL_BLEND);
            }
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
        }
    }
    // Any other mode keeps what the billboard before it left.
}

void SendVertex(Vector3 v) { glVertex3f(v.x, v.y, v.z); }

// Far to near; a NaN distance (a camera or billboard gone astray) counts as
// nearest, so the order stays a strict weak one and the sort stays in bounds.
bool FartherFirst(float a, float b) { return a > b || (!std::isnan(a) && std::isnan(b)); }

}  // namespace

void Scene::DrawBillboards(int32_t playerIndex)
{
    Vector3 eye;
    const bool hasEye = playerIndex >= 0 && playerIndex < playerCount &&
                        CameraVertex(*this, players[playerIndex], players[playerIndex].eyeVertexIndex, &eye);
    // Without an eye nothing is drawn, but the state is left as after any pass.
    const int32_t count = hasEye ? billboardCount : 0;

    // Scratch for this pass only: distances in billboard order and the draw
    // order, far to near. The sort is stable, so equal distances draw in
    // increasing index order, and NaN ones last, also by index.
    float* distances = new float[count];
    int32_t* drawOrder = new int32_t[count];
    for (int32_t i = 0; i < count; ++i) {
        distances[i] = static_cast<float>(eye.DistanceTo(billboards[i].position));
        drawOrder[i] = i;
    }
    std::stable_sort(drawOrder, drawOrder + count,
                     [distances](int32_t a, int32_t b) { return FartherFirst(distances[a], distances[b]); });

    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const Vector3 right(modelview[0], modelview[4], modelview[8]);
    const Vector3 up(modelview[1], modelview[5], modelview[9]);

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // Textures are modulated by the current colour, which the object pass
    // leaves undefined after colour arrays; white shows them as they are.
    glColor3f(1.0f, 1.0f, 1.0f);

    for (int32_t k = 0; k < count; ++k) {
        const Billboard& billboard = billboards[drawOrder[k]];
        SwitchBlendMode(billboard.blendMode);

        const float size = billboard.size;
        const Vector3 half = (right * size) * 0.5f;
        const Vector3 rise = up * size;
        const Vector3 p = billboard.position;
        const Vector3 c0 = p - half;
        const Vector3 c1 = p + half;
        const Vector3 c2 = (p + half) + rise;
        const Vector3 c3 = (p - half) + rise;

        if (billboard.textureIndex >= 0 && billboard.textureIndex < textureCount) {
            glBindTexture(GL_TEXTURE_2D, textures[billboard.textureIndex].glTextureName);
        }
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        SendVertex(c0);
        glTexCoord2f(1.0f, 0.0f);
        SendVertex(c1);
        glTexCoord2f(1.0f, 1.0f);
        SendVertex(c2);
        glTexCoord2f(0.0f, 1.0f);
        SendVertex(c3);
        glEnd();
    }

    if (glIsEnabled(GL_BLEND)) {
        glDisable(GL_BLEND);
    }
    if (glIsEnabled(GL_ALPHA_TEST)) {
        glDisable(GL_ALPHA_TEST);
    }
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);

    delete[] distances;
    delete[] drawOrder;
}
