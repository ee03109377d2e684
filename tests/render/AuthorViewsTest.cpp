// The author's debug views and readout, drawn by each renderer into the test
// context: each view changes the picture where its lines belong, the buffer
// objects and the client arrays draw them alike, and with everything off
// the picture is the plain one.
#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/FrameTimer.h"
#include "render/RenderTestScene.h"
#include "scene/Scene.h"

using namespace render_test;

namespace {

// Where the camera looks from, down onto a floor of 20 x 20 at z = 0 with
// a collider standing on it; its player's view fills the lower right
// quarter of the window.
const Vector3 kEye(0.0f, -25.0f, 25.0f);
const Vector3 kTarget(0.0f, 0.0f, 0.0f);
const Vector3 kBodyCentre(0.0f, 0.0f, 5.0f);
const Vector3 kContact(0.0f, 0.0f, 0.0f);
constexpr int kViewX = 80, kViewY = 0, kViewWidth = 80, kViewHeight = 60;

struct ViewScene {
    Scene scene;
    FrameTimer timer;

    explicit ViewScene(bool clientArrays)
    {
        ResetContext(scene);
        scene.BuildFont(nullptr, scene.fontName);
        scene.SetTimer(&timer);
        if (clientArrays)
            scene.objectBuffers.UseClientArrays();
        AddQuad(scene, Vector3(-10, -10, 0), Vector3(10, -10, 0), Vector3(10, 10, 0), Vector3(-10, 10, 0),
                Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 1), false);
        const int body = AddObject(scene);
        SceneObject& b = scene.objects[body];
        b.ResizeVertices(1);
        b.ResizeTriangles(0);
        b.vertices[0] = kBodyCentre;
        b.centreVertexIndex = 0;
        b.AddCollisionPacket();
        b.attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
        const int camera = AddCamera(scene, kEye, kTarget);
        scene.objects[camera].attributeSlots[SceneObject::kColliderFlagSlot] = SceneObject::kNotCollider;
        AddPlayer(scene, camera, kViewX, kViewY, kViewWidth, kViewHeight);
        scene.players[0].playerObjectIndex = body;
        // The body's last move touched the floor below it, sliding along +z.
        scene.physicsTrace.moves.resize(static_cast<size_t>(scene.objectCount));
        PhysicsTrace::Move& move = scene.physicsTrace.moves[static_cast<size_t>(body)];
        move.contactObject = 0;
        move.contactPoint = kContact;
        move.contactNormal = Vector3(0, 0, 1);
        for (int32_t i = 0; i < scene.objectCount; ++i)
            scene.physicsTrace.moves[static_cast<size_t>(i)].arrayStampBefore = scene.objects[i].arrayStamp;
    }
    ~ViewScene() { scene.ReleaseGL(); }

    Frame Draw(bool immediate, bool readout, int32_t view)
    {
        scene.authorViews.readout = readout;
        scene.authorViews.view = view;
        if (immediate)
            scene.DrawFrameImmediate();
        else
            scene.DrawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadFrame();
    }
};

// Window pixel of a world point through the player's camera.
bool Project(Vector3 p, double* x, double* y)
{
    GLdouble model[16], projection[16];
    const GLint viewport[4] = {kViewX, kViewY, kViewWidth, kViewHeight};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(kEye.x, kEye.y, kEye.z, kTarget.x, kTarget.y, kTarget.z, 0, 0, 1);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble z;
    return gluProject(p.x, p.y, p.z, model, projection, viewport, x, y, &z) == GL_TRUE;
}

struct Changes {
    int count = 0;
    int outsideView = 0;  // outside the player's viewport
};

Changes Compare(const Frame& plain, const Frame& drawn)
{
    Changes c;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (plain.At(x, y) == drawn.At(x, y))
                continue;
            ++c.count;
            if (x < kViewX || x >= kViewX + kViewWidth || y < kViewY || y >= kViewY + kViewHeight)
                ++c.outsideView;
        }
    return c;
}

TEST(AuthorViewsTest, EachViewDrawsInThePlayersViewAndBothArrayPathsDrawItAlike)
{
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "arrays");
        ViewScene buffers(false);
        const Frame plain = buffers.Draw(immediate, false, AuthorViews::kNoView);
        for (int32_t view = AuthorViews::kWireframe; view < AuthorViews::kViewCount; ++view) {
            SCOPED_TRACE(view);
            const Frame drawn = buffers.Draw(immediate, false, view);
            const Changes changes = Compare(plain, drawn);
            EXPECT_GT(changes.count, 20);
            EXPECT_EQ(changes.outsideView, 0);
        }
        // Off again, the plain picture.
        const Frame off = buffers.Draw(immediate, false, AuthorViews::kNoView);
        EXPECT_EQ(Compare(plain, off).count, 0);
    }
    // The client arrays draw every view as the buffer objects do.
    for (int32_t view = AuthorViews::kNoView; view < AuthorViews::kViewCount; ++view) {
        SCOPED_TRACE(view);
        Frame fromBuffers, fromArrays;
        {
            ViewScene buffers(false);
            fromBuffers = buffers.Draw(false, true, view);
        }
        {
            ViewScene arrays(true);
            fromArrays = arrays.Draw(false, true, view);
        }
        EXPECT_EQ(Compare(fromBuffers, fromArrays).count, 0);
    }
}

// The wireframe outlines the floor's two triangles: the floor's corners and
// its diagonal are drawn in the wire colour.
TEST(AuthorViewsTest, TheWireframeLiesOnTheTrianglesEdges)
{
    ViewScene s(false);
    const Frame wire = s.Draw(false, false, AuthorViews::kWireframe);
    double x, y;
    // The middle of the diagonal from (10, -10) to (-10, 10) is the origin.
    ASSERT_TRUE(Project(Vector3(0, 0, 0), &x, &y));
    bool green = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Rgb c = wire.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            green = green || (c.g > 200 && c.r < 60 && c.b < 60);
        }
    EXPECT_TRUE(green);
}

// The collision view marks the last contact with a red point where it was.
TEST(AuthorViewsTest, TheCollisionWorldShowsTheContactPointWhereItWas)
{
    ViewScene s(false);
    const Frame world = s.Draw(false, false, AuthorViews::kCollisionWorld);
    double x, y;
    ASSERT_TRUE(Project(kContact, &x, &y));
    const Rgb c = world.At(static_cast<int>(x), static_cast<int>(y));
    EXPECT_EQ(c, kRed) << "at " << x << ", " << y;
}

// The readout changes the picture only at its text, from the viewport's top
// left corner: within its lines' height below the top and nowhere left of it.
TEST(AuthorViewsTest, TheReadoutDrawsOnlyWhereItsTextIs)
{
    ViewScene s(false);
    const Frame plain = s.Draw(false, false, AuthorViews::kNoView);
    const Frame readout = s.Draw(false, true, AuthorViews::kNoView);
    int changed = 0, misplaced = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (plain.At(x, y) == readout.At(x, y))
                continue;
            ++changed;
            if (x < kViewX || y >= kViewY + kViewHeight)
                ++misplaced;
        }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(misplaced, 0);
}

}  // namespace
