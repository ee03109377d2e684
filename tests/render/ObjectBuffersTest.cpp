// DrawFrame from the buffer copies of the objects' arrays: a copy follows
// every change of its object, and the variable that asks for client arrays
// is obeyed.
#include "platform/GLHeaders.h"
#include "support/Environment.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "render/RenderTestScene.h"
#include "scene/Scene.h"

using namespace render_test;

namespace {

const GLint kFullViewport[4] = {0, 0, kWidth, kHeight};
const Vector3 kEye(0, -10, 0);
const Vector3 kTarget(0, 0, 0);

class ObjectBuffersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetContext(scene);
        if (!scene.objectBuffers.Available())
            GTEST_SKIP() << "this GL offers no buffer objects";
        AddLightFromFront(scene);
        AddPlayer(scene, AddCamera(scene, kEye, kTarget), 0, 0, kWidth, kHeight);
    }
    void TearDown() override { scene.objectBuffers.Release(); }

    Frame Draw()
    {
        scene.DrawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadFrame();
    }

    Scene scene;
};

// Where a facing quad of half-size h centred at (x, 0, z) shows; no readout
// is drawn since the scene has no font.
Expected QuadAt(float x, float z, float h, Rgb colour)
{
    Expected expected(kClear);
    double x0, y0, x1, y1;
    ProjectedRect({Vector3(x - h, 0, z - h), Vector3(x + h, 0, z + h)}, kEye, kTarget, kFullViewport, &x0, &y0, &x1,
                  &y1);
    expected.Rect(x0, y0, x1, y1, colour);
    return expected;
}

// Moves the quad's four corners by (dx, 0, dz) by writing them.
void ShiftCorners(SceneObject& quad, float dx, float dz)
{
    for (int i = 0; i < 4; ++i)
        quad.vertices[i] = quad.vertices[i] + Vector3(dx, 0, dz);
}

}  // namespace

TEST_F(ObjectBuffersTest, EveryChangeOfAnObjectsArraysShowsInTheNextFrame)
{
    struct Change {
        const char* name;
        std::function<void(SceneObject&)> apply;
        float x, z, h;  // where the quad is afterwards
        Rgb colour;
    };
    const Change changes[] = {
        {"baked translation",
         [](SceneObject& q) {
             q.transform.Translate(2, 0, 1);
             q.BakeTransform();
         },
         2, 1, 1, kRed},
        {"written corners, marked",
         [](SceneObject& q) {
             ShiftCorners(q, -2, 0);
             q.MarkArraysChanged();
         },
         -2, 0, 1, kRed},
        {"written colours, marked",
         [](SceneObject& q) {
             for (int i = 0; i < 4; ++i)
                 q.colours[i] = Vector3(0, 1, 0);
             q.MarkArraysChanged();
         },
         0, 0, 1, kGreen},
        // Drawn hidden for a frame, moved while hidden, then shown again.
        {"moved while hidden",
         [this](SceneObject& q) {
             q.attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
             EXPECT_TRUE(Expected(kClear).Matches(Draw()));
             q.transform.Translate(0, 0, 1.5f);
             q.BakeTransform();
             q.attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kSlotUnset;
         },
         0, 1.5f, 1, kRed},
        // Grown to eight vertices, the second four a bigger quad in front,
        // drawn by two more triangles.
        {"resized arrays",
         [](SceneObject& q) {
             q.ResizeVertices(8);
             q.ResizeTriangles(4);
             const float h = 2;
             const Vector3 corners[4] = {Vector3(-h, -1, -h), Vector3(h, -1, -h), Vector3(h, -1, h),
                                         Vector3(-h, -1, h)};
             for (int i = 0; i < 4; ++i) {
                 q.vertices[4 + i] = corners[i];
                 q.colours[4 + i] = Vector3(0, 1, 0);
                 q.normals[4 + i] = Vector3(0, -1, 0);
             }
             const int32_t triangles[6] = {4, 5, 6, 4, 6, 7};
             for (int i = 0; i < 6; ++i)
                 q.indices[6 + i] = triangles[i];
         },
         0, 0, 0, kGreen},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const int quad = AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 0, 0));
        EXPECT_TRUE(QuadAt(0, 0, 1, kRed).Matches(Draw()));
        c.apply(scene.objects[quad]);
        Expected after = c.h > 0 ? QuadAt(c.x, c.z, c.h, c.colour) : Expected(kClear);
        if (c.h == 0) {
            // The bigger quad 9 away covers the first one.
            double x0, y0, x1, y1;
            ProjectedRect({Vector3(-2, -1, -2), Vector3(2, -1, 2)}, kEye, kTarget, kFullViewport, &x0, &y0, &x1, &y1);
            after.Rect(x0, y0, x1, y1, c.colour);
        }
        EXPECT_TRUE(after.Matches(Draw()));
        // Out of the way of the next change.
        scene.objects[quad].attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
    }
}

TEST_F(ObjectBuffersTest, AMovingObjectBesideStillOnesIsDrawnWhereItIsEachFrame)
{
    AddFacingQuad(scene, -3, 0, 0, 1, Vector3(0, 1, 0));
    const int mover = AddFacingQuad(scene, 0, 0, 0, 1, Vector3(1, 0, 0));
    AddFacingQuad(scene, 3, 0, 0, 1, Vector3(0, 1, 0));
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const float z = -1.5f + frame;
        Expected expected = QuadAt(-3, 0, 1, kGreen);
        double x0, y0, x1, y1;
        for (float x : {0.0f, 3.0f}) {
            const float at = x == 0.0f ? z : 0.0f;
            ProjectedRect({Vector3(x - 1, 0, at - 1), Vector3(x + 1, 0, at + 1)}, kEye, kTarget, kFullViewport, &x0,
                          &y0, &x1, &y1);
            expected.Rect(x0, y0, x1, y1, x == 0.0f ? kRed : kGreen);
        }
        SceneObject& quad = scene.objects[mover];
        quad.transform.Translate(0, 0, frame == 0 ? -1.5f : 1.0f);
        scene.PhysicsStep();
        EXPECT_TRUE(expected.Matches(Draw()));
    }
}

TEST(ObjectBuffersChoice, TheVariableKeepsTheClientArrays)
{
    Scene probe;
    ResetContext(probe);
    if (!probe.objectBuffers.Available())
        GTEST_SKIP() << "this GL offers no buffer objects";
    struct Case {
        const char* value;  // null: unset
        bool buffers;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"0", true}, Case{"1", false}, Case{"yes", false}}) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            SetTestEnvironment(ObjectBuffers::kClientArraysVariable, c.value);
        else
            UnsetTestEnvironment(ObjectBuffers::kClientArraysVariable);
        Scene scene;
        EXPECT_EQ(scene.objectBuffers.Available(), c.buffers);
        // Asked once: later changes of the variable do not switch a scene's path.
        SetTestEnvironment(ObjectBuffers::kClientArraysVariable, c.buffers ? "1" : "0");
        EXPECT_EQ(scene.objectBuffers.Available(), c.buffers);
    }
    UnsetTestEnvironment(ObjectBuffers::kClientArraysVariable);
}
