#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/FrameTimer.h"
#include "render/RenderTestScene.h"
#include "scene/Scene.h"

using namespace render_test;

namespace {

using Renderer = void (Scene::*)();

struct NamedRenderer {
    const char* name;
    Renderer draw;
};

const NamedRenderer kRenderers[] = {
    {"vertex arrays", &Scene::DrawFrame},
    {"immediate", &Scene::DrawFrameImmediate},
};

// A scene in a context in its start-up state, with its font built and a
// frame timer that has measured no frame yet.
class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetContext(scene);
        scene.BuildFont(nullptr, scene.fontName);
        scene.SetTimer(&timer);
        timer.frameIntervalMs = 0;
    }
    void TearDown() override
    {
        if (scene.fontListBase != 0)
            scene.DeleteFont();
    }

    Frame Draw(Renderer draw)
    {
        (scene.*draw)();
        return ReadFrame();
    }

    // The readout of a frame with no interval measured yet.
    static void AddReadout(Expected& expected, const std::string& text = "0.000000")
    {
        expected.Text(text, 10, 10, kWhite);
    }

    Scene scene;
    FrameTimer timer;
};

const GLint kFullViewport[4] = {0, 0, kWidth, kHeight};

// Where a facing quad of half-size h at (x, yPlane, z) shows from eye towards target.
void ExpectQuad(Expected& expected, float x, float yPlane, float z, float h, Vector3 eye, Vector3 target,
                const GLint viewport[4], Rgb colour)
{
    double x0, y0, x1, y1;
    ProjectedRect({Vector3(x - h, yPlane, z - h), Vector3(x + h, yPlane, z + h)}, eye, target, viewport, &x0, &y0, &x1,
                  &y1);
    expected.Rect(x0, y0, x1, y1, colour);
}

}  // namespace

TEST_F(FrameRendererTest, WithoutPlayersOnlyClears)
{
    AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 0, 0));
    for (const NamedRenderer& r : kRenderers) {
        EXPECT_TRUE(Expected(kClear).Matches(Draw(r.draw))) << r.name;
    }
}

TEST_F(FrameRendererTest, LitQuadCoversExactlyItsProjection)
{
    // Lit head-on by a white light: the diffuse term alone saturates red.
    AddLightFromFront(scene);
    AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 0, 0));
    const Vector3 eye(0, -10, 0), target(0, 0, 0);
    AddPlayer(scene, AddCamera(scene, eye, target), 0, 0, kWidth, kHeight);

    Expected expected(kClear);
    ExpectQuad(expected, 0, 0, 0, 1, eye, target, kFullViewport, kRed);
    AddReadout(expected);
    // A 2 x 2 quad 10 away under 60 degrees: about a sixth of the height.
    double x0, y0, x1, y1;
    ProjectedRect({Vector3(-1, 0, -1), Vector3(1, 0, 1)}, eye, target, kFullViewport, &x0, &y0, &x1, &y1);
    EXPECT_NEAR(y1 - y0, kHeight / (10 * std::tan(M_PI / 6)), 1e-6);
    EXPECT_NEAR(x1 - x0, y1 - y0, 1e-6);  // square pixels at the window's aspect

    for (const NamedRenderer& r : kRenderers) {
        EXPECT_TRUE(expected.Matches(Draw(r.draw))) << r.name;
    }
}

TEST_F(FrameRendererTest, TwoPlayersDrawTheirOwnViewIntoTheirHalf)
{
    AddLightFromFront(scene);
    AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 0, 0));
    AddFacingQuad(scene, 50, 0, 0, 1, Vector3(0, 1, 0));
    const Vector3 eye0(0, -10, 0), target0(0, 0, 0);
    const Vector3 eye1(50, -10, 0), target1(50, 0, 0);
    AddPlayer(scene, AddCamera(scene, eye0, target0), 0, 0, kWidth / 2, kHeight);
    AddPlayer(scene, AddCamera(scene, eye1, target1), kWidth / 2, 0, kWidth / 2, kHeight);

    // The whole window's projection squeezed into half the width.
    const GLint left[4] = {0, 0, kWidth / 2, kHeight};
    const GLint right[4] = {kWidth / 2, 0, kWidth / 2, kHeight};
    Expected expected(kClear);
    ExpectQuad(expected, 0, 0, 0, 1, eye0, target0, left, kRed);
    ExpectQuad(expected, 50, 0, 0, 1, eye1, target1, right, kGreen);
    AddReadout(expected);
    double x0, y0, x1, y1;
    ProjectedRect({Vector3(-1, 0, -1), Vector3(1, 0, 1)}, eye0, target0, left, &x0, &y0, &x1, &y1);
    EXPECT_NEAR(2 * (x1 - x0), y1 - y0, 1e-6);

    for (const NamedRenderer& r : kRenderers) {
        EXPECT_TRUE(expected.Matches(Draw(r.draw))) << r.name;
    }
}

TEST_F(FrameRendererTest, InvisibleObjectDrawsNothing)
{
    AddLightFromFront(scene);
    const int quad = AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 0, 0));
    scene.objects[quad].attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
    AddPlayer(scene, AddCamera(scene, Vector3(0, -10, 0), Vector3(0, 0, 0)), 0, 0, kWidth, kHeight);

    Expected expected(kClear);
    AddReadout(expected);
    for (const NamedRenderer& r : kRenderers) {
        EXPECT_TRUE(expected.Matches(Draw(r.draw))) << r.name;
    }
}

TEST_F(FrameRendererTest, ImmediateMatchesVertexArraysOnATexturedScene)
{
    AddLightFromFront(scene);
    // A 2 x 2 checker of red and green, and a 1 x 1 grey texture.
    const int32_t checker =
        AddTexture(scene, MakeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255}));
    const int32_t grey = AddTexture(scene, MakeTexture(1, 1, {128, 128, 128, 255}));
    AddFacingQuad(scene, -1.5f, 0, 0, 1, Vector3(1, 1, 1), true, checker);
    AddFacingQuad(scene, 1.5f, 0, 0, 1, Vector3(0.5f, 0.8f, 1), true, grey);
    // Untextured and turned away from the light: lit by the ambient part only.
    const int dim = AddQuad(scene, Vector3(-1, -1, 1.5f), Vector3(1, -1, 1.5f), Vector3(1, -1, 2.5f),
                            Vector3(-1, -1, 2.5f), Vector3(1, 1, 0), Vector3(0, 1, 0), false);
    // A stray index past the last whole triangle draws nothing in either.
    SceneObject& withStray = scene.objects[dim];
    withStray.ResizeTriangles(3);
    withStray.indexCount = 7;
    withStray.indices[6] = 1;
    scene.AddBillboards(2);
    scene.billboards[0].position = Vector3(0, 1, -2.5f);
    scene.billboards[0].textureIndex = grey;
    scene.billboards[1].position = Vector3(0.3f, 0.5f, -2.4f);
    scene.billboards[1].blendMode = Billboard::kBlendAdditive;
    scene.billboards[1].textureIndex = checker;
    AddPlayer(scene, AddCamera(scene, Vector3(0, -8, 0), Vector3(0, 0, 0)), 0, 0, kWidth, kHeight);

    const Frame arrays = Draw(&Scene::DrawFrame);
    const Frame immediate = Draw(&Scene::DrawFrameImmediate);
    EXPECT_TRUE(arrays.rgb == immediate.rgb);

    // The checker really is on the left quad, in the order of its coordinates:
    // red at texture (0, 0), the lower left, green to its right.
    GLint viewport[4] = {0, 0, kWidth, kHeight};
    double x, y;
    ProjectToWindow(Vector3(-2.0f, 0, -0.5f), Vector3(0, -8, 0), Vector3(0, 0, 0), viewport, &x, &y);
    EXPECT_EQ(arrays.At(static_cast<int>(x), static_cast<int>(y)), kRed);
    ProjectToWindow(Vector3(-1.0f, 0, -0.5f), Vector3(0, -8, 0), Vector3(0, 0, 0), viewport, &x, &y);
    EXPECT_EQ(arrays.At(static_cast<int>(x), static_cast<int>(y)), kGreen);
}

TEST_F(FrameRendererTest, TextureWithoutCoordinatesIsTheOneDifference)
{
    AddLightFromFront(scene);
    // Texel (0, 0) red, the rest blue; the current coordinate stays (0, 0).
    const int32_t texture = AddTexture(scene, MakeTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}));
    AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 1, 1), false, texture);
    const Vector3 eye(0, -10, 0), target(0, 0, 0);
    AddPlayer(scene, AddCamera(scene, eye, target), 0, 0, kWidth, kHeight);

    struct Case {
        Renderer draw;
        Rgb colour;
    };
    for (const Case& c : {Case{&Scene::DrawFrame, kWhite}, Case{&Scene::DrawFrameImmediate, kRed}}) {
        glTexCoord2f(0.0f, 0.0f);
        Expected expected(kClear);
        ExpectQuad(expected, 0, 0, 0, 1, eye, target, kFullViewport, c.colour);
        AddReadout(expected);
        EXPECT_TRUE(expected.Matches(Draw(c.draw)));
    }
}

TEST_F(FrameRendererTest, ReadoutShowsWholeFramesPerSecondAtTheWindowCorner)
{
    // The viewport starts at (5, 5), so a readout placed in the viewport
    // would land at (15, 15); and the quad filling it is drawn after the
    // readout, which must stay in front.
    AddLightFromFront(scene);
    AddFacingQuad(scene, 0, 0, 0, 50, Vector3(1, 0, 0));
    AddPlayer(scene, AddCamera(scene, Vector3(0, -10, 0), Vector3(0, 0, 0)), 5, 5, kWidth - 5, kHeight - 5);
    struct Case {
        uint32_t intervalMs;
        const char* text;
    };
    for (const Case& c : {Case{0, "0.000000"}, Case{40, "25.000000"}, Case{7, "142.000000"}, Case{30, "33.000000"}}) {
        timer.frameIntervalMs = c.intervalMs;
        Expected expected(kClear);
        expected.Rect(5, 5, kWidth, kHeight, kRed);
        AddReadout(expected, c.text);
        for (const NamedRenderer& r : kRenderers) {
            EXPECT_TRUE(expected.Matches(Draw(r.draw))) << r.name << " " << c.text;
        }
    }
}

TEST_F(FrameRendererTest, PlayerWithoutCameraGetsOnlyTheReadout)
{
    AddLightFromFront(scene);
    AddFacingQuad(scene, 50, 0, 0, 1, Vector3(1, 0, 0));
    // Right in front of an identity view: shows if a pass drew objects
    // without a camera. Player 1 looks past it.
    AddQuad(scene, Vector3(-1, -1, -5), Vector3(1, -1, -5), Vector3(1, 1, -5), Vector3(-1, 1, -5), Vector3(0, 1, 0),
            Vector3(0, 0, 1), false);
    const Vector3 eye(50, -10, 0), target(50, 0, 0);
    const int camera = AddCamera(scene, eye, target);
    // Player 0 in the left half has the broken binding; player 1 sees fine.
    AddPlayer(scene, camera, 0, 0, kWidth / 2, kHeight);
    AddPlayer(scene, camera, kWidth / 2, 0, kWidth / 2, kHeight);
    scene.AddBillboards(1);
    scene.billboards[0].position = Vector3(47, 0, 0);
    scene.billboards[0].textureIndex = AddTexture(scene, MakeTexture(1, 1, {255, 255, 255, 255}));

    struct Case {
        const char* what;
        int32_t cameraObject, eyeVertex, targetVertex;
    };
    const Case cases[] = {
        {"no camera object", -1, 0, 1},
        {"camera object past the last", scene.objectCount, 0, 1},
        {"no eye vertex", camera, -1, 1},
        {"eye past the last vertex", camera, 2, 1},
        {"target past the last vertex", camera, 0, 1000000},
        {"no target vertex", camera, 0, -1},
    };
    const GLint right[4] = {kWidth / 2, 0, kWidth / 2, kHeight};
    for (const Case& c : cases) {
        Player& broken = scene.players[0];
        broken.cameraObjectIndex = c.cameraObject;
        broken.eyeVertexIndex = c.eyeVertex;
        broken.targetVertexIndex = c.targetVertex;

        Expected expected(kClear);
        ExpectQuad(expected, 50, 0, 0, 1, eye, target, right, kRed);
        double x0, y0, x1, y1;
        ProjectedRect({Vector3(46.5f, 0, 0), Vector3(47.5f, 0, 1)}, eye, target, right, &x0, &y0, &x1, &y1);
        expected.Rect(x0, y0, x1, y1, kWhite);
        AddReadout(expected);
        for (const NamedRenderer& r : kRenderers) {
            EXPECT_TRUE(expected.Matches(Draw(r.draw))) << r.name << ": " << c.what;
        }
        // Called alone for such a player, the billboard pass draws nothing
        // but still leaves texturing off and lighting on.
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        scene.DrawBillboards(0);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << c.what;
    }
}
