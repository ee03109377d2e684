#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "render/RenderTestScene.h"
#include "scene/Scene.h"

using namespace render_test;

namespace {

// One player looking from eye to target with the window's projection; the
// pass is drawn under that camera the way a frame calls it.
class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override { ResetContext(scene); }

    void SetCamera(Vector3 eyePoint, Vector3 targetPoint)
    {
        eye = eyePoint;
        target = targetPoint;
        if (scene.playerCount == 0) {
            AddPlayer(scene, AddCamera(scene, eye, target), 0, 0, kWidth, kHeight);
        }
        SceneObject& camera = scene.objects[scene.players[0].cameraObjectIndex];
        camera.vertices[0] = eye;
        camera.vertices[1] = target;
    }

    int AddBillboard(Vector3 position, float size, int32_t blendMode, int32_t textureIndex)
    {
        scene.AddBillboards(1);
        Billboard& billboard = scene.billboards[scene.billboardCount - 1];
        billboard.position = position;
        billboard.size = size;
        billboard.blendMode = blendMode;
        billboard.textureIndex = textureIndex;
        return scene.billboardCount - 1;
    }

    Frame DrawPass()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 0, 1);
        scene.DrawBillboards(0);
        glLoadIdentity();
        return ReadFrame();
    }

    // The window rectangle of a billboard whose right axis is +x (the camera
    // looks along +y): s wide centred on P, s tall rising from P.
    void ExpectBillboard(Expected& expected, Vector3 p, float size, Rgb colour)
    {
        double x0, y0, x1, y1;
        ProjectedRect({Vector3(p.x - size / 2, p.y, p.z), Vector3(p.x + size / 2, p.y, p.z + size)}, eye, target,
                      kViewport, &x0, &y0, &x1, &y1);
        expected.Rect(x0, y0, x1, y1, colour);
    }

    Rgb PixelAt(const Frame& frame, Vector3 world)
    {
        double x, y;
        ProjectToWindow(world, eye, target, kViewport, &x, &y);
        return frame.At(static_cast<int>(x), static_cast<int>(y));
    }

    static constexpr GLint kViewport[4] = {0, 0, kWidth, kHeight};
    Scene scene;
    Vector3 eye, target;
};

constexpr GLint BillboardTest::kViewport[4];

Rgb Add(Rgb a, Rgb b) { return Rgb{std::min(a.r + b.r, 255), std::min(a.g + b.g, 255), std::min(a.b + b.b, 255)}; }

}  // namespace

TEST_F(BillboardTest, CoversItsWidthAboutThePositionAndItsHeightAboveIt)
{
    const int32_t white = AddTexture(scene, MakeTexture(1, 1, {255, 255, 255, 255}));
    AddBillboard(Vector3(0, 0, 0), 2.0f, Billboard::kBlendAlphaTest, white);
    // Seen from the front (right +x, up +z) it spans x -1..1 and z 0..2.
    SetCamera(Vector3(0, -10, 1), Vector3(0, 0, 1));
    Expected front(kClear);
    ExpectBillboard(front, Vector3(0, 0, 0), 2.0f, kWhite);
    EXPECT_TRUE(front.Matches(DrawPass()));

    // Seen from +x it turns to face that eye: right is now +y.
    SetCamera(Vector3(10, 0, 1), Vector3(0, 0, 1));
    Expected side(kClear);
    double x0, y0, x1, y1;
    ProjectedRect({Vector3(0, -1, 0), Vector3(0, 1, 2)}, eye, target, kViewport, &x0, &y0, &x1, &y1);
    side.Rect(x0, y0, x1, y1, kWhite);
    EXPECT_TRUE(side.Matches(DrawPass()));
}

TEST_F(BillboardTest, FartherDrawnFirstAndEqualDistancesInIndexOrder)
{
    SetCamera(Vector3(0, -10, 0), Vector3(0, 0, 0));
    const Rgb red{128, 0, 0}, green{0, 128, 0};
    const int32_t redTexture = AddTexture(scene, MakeTexture(1, 1, {128, 0, 0, 255}));
    const int32_t greenTexture = AddTexture(scene, MakeTexture(1, 1, {0, 128, 0, 255}));

    // Additive: the near one (distance 5, index 0) must land on top of the
    // far one (distance 9, index 1); drawn the other way round the far one
    // fails the depth test where they overlap.
    const Vector3 nearPosition(0, -5, 0), farPosition(0.6f, -1, 0);
    AddBillboard(nearPosition, 1.0f, Billboard::kBlendAdditive, greenTexture);
    AddBillboard(farPosition, 1.0f, Billboard::kBlendAdditive, redTexture);
    const Frame frame = DrawPass();
    EXPECT_EQ(PixelAt(frame, Vector3(0.2f, -5, 0.5f)), Add(Add(kClear, red), green));  // overlap
    EXPECT_EQ(PixelAt(frame, Vector3(-0.4f, -5, 0.5f)), Add(kClear, green));
    EXPECT_EQ(PixelAt(frame, Vector3(1.0f, -1, 0.5f)), Add(kClear, red));

    // A billboard gone astray (NaN position) upsets neither the order nor the pass.
    AddBillboard(Vector3(std::nanf(""), 0, 0), 1.0f, Billboard::kBlendAdditive, redTexture);
    EXPECT_TRUE(frame.rgb == DrawPass().rgb);
    scene.billboardCount = 2;

    // Two at one position, opaque: the first drawn keeps the depth test, so
    // the lower index shows.
    scene.billboards[0].position = scene.billboards[1].position = Vector3(0, -2, 0);
    scene.billboards[0].blendMode = scene.billboards[1].blendMode = Billboard::kBlendAlphaTest;
    scene.billboards[0].textureIndex = redTexture;
    scene.billboards[1].textureIndex = greenTexture;
    EXPECT_EQ(PixelAt(DrawPass(), Vector3(0, -2, 0.5f)), red);
    std::swap(scene.billboards[0].textureIndex, scene.billboards[1].textureIndex);
    EXPECT_EQ(PixelAt(DrawPass(), Vector3(0, -2, 0.5f)), green);
}

TEST_F(BillboardTest, BlendModesAddTestOrKeepWhatThePreviousLeft)
{
    SetCamera(Vector3(0, -10, 0), Vector3(0, 0, 0));
    // Left texel transparent red, right texel opaque green.
    const int32_t texture = AddTexture(scene, MakeTexture(2, 1, {200, 0, 0, 0, 0, 200, 0, 255}));
    const Vector3 left(-0.5f, 0, 0.5f), right(0.5f, 0, 0.5f);
    struct Case {
        const char* what;
        int32_t mode;
        Rgb left, right;
    };
    const Case cases[] = {
        {"additive", Billboard::kBlendAdditive, kClear, Add(kClear, Rgb{0, 200, 0})},
        {"alpha test", Billboard::kBlendAlphaTest, kClear, Rgb{0, 200, 0}},
        {"other mode first: neither", 2, Rgb{200, 0, 0}, Rgb{0, 200, 0}},
    };
    AddBillboard(Vector3(0, 0, 0), 2.0f, 0, texture);
    for (const Case& c : cases) {
        scene.billboards[0].blendMode = c.mode;
        const Frame frame = DrawPass();
        EXPECT_EQ(PixelAt(frame, left), c.left) << c.what;
        EXPECT_EQ(PixelAt(frame, right), c.right) << c.what;
    }

    // An additive one behind, then an alpha-tested one in front: the second
    // replaces, so blending was switched off for it.
    scene.billboards[0].blendMode = Billboard::kBlendAdditive;
    scene.billboards[0].position = Vector3(0, 2, 0);
    AddBillboard(Vector3(0, -2, 0), 1.0f, Billboard::kBlendAlphaTest, texture);
    const Frame frame = DrawPass();
    EXPECT_EQ(PixelAt(frame, Vector3(0.25f, -2, 0.5f)), (Rgb{0, 200, 0}));
    // Its dropped texel shows the transparent half of the one behind: nothing.
    EXPECT_EQ(PixelAt(frame, Vector3(-0.25f, -2, 0.5f)), kClear);
    GLint source = 0, destination = 0, alphaFunction = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunction);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(alphaFunction, GL_GREATER);
}

TEST_F(BillboardTest, WithoutTextureOfItsOwnTheBoundOneIsUsed)
{
    SetCamera(Vector3(0, -10, 0), Vector3(0, 0, 0));
    const GLuint green = MakeTexture(1, 1, {0, 200, 0, 255});
    AddBillboard(Vector3(0, 0, 0), 2.0f, Billboard::kBlendAlphaTest, -1);
    glBindTexture(GL_TEXTURE_2D, green);
    EXPECT_EQ(PixelAt(DrawPass(), Vector3(0, 0, 1)), (Rgb{0, 200, 0}));
}

TEST_F(BillboardTest, PassLeavesBlendAndAlphaTestOffTexturingOffLightingOn)
{
    SetCamera(Vector3(0, -10, 0), Vector3(0, 0, 0));
    const int32_t texture = AddTexture(scene, MakeTexture(1, 1, {255, 255, 255, 255}));
    AddBillboard(Vector3(0, 2, 0), 1.0f, Billboard::kBlendAlphaTest, texture);
    AddBillboard(Vector3(0, 1, 0), 1.0f, Billboard::kBlendAdditive, texture);
    struct Case {
        const char* what;
        int32_t count;    // the first this many billboards take part
        int32_t nearest;  // blend mode of the last one drawn
    };
    for (const Case& c : {Case{"no billboards", 0, 0}, Case{"additive last", 2, 0}, Case{"alpha test last", 2, 1}}) {
        scene.billboardCount = c.count;
        if (c.count > 0)
            scene.billboards[1].blendMode = c.nearest;
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        DrawPass();
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << c.what;
    }
    scene.billboardCount = 2;  // the array is released with its full count
}
