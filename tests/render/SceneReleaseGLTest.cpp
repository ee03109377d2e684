// A scene that drew gives back every GL object it held when released, so a
// run that replaces its scene again and again (a reload) keeps the context's
// objects flat.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/GLContext.h"
#include "platform/GLHeaders.h"
#if !defined(_WIN32)
#include <GL/glext.h>
#endif
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/RenderTestScene.h"
#include "scene/Scene.h"

using namespace render_test;

namespace {

// The context's live buffer objects among the first names it hands out.
// glIsBuffer is GL 1.5, which Windows's GL library does not export: there
// it is asked for as the engine asks for its buffer calls.
int LiveBuffers()
{
#if defined(_WIN32)
    typedef GLboolean(APIENTRY * IsBufferCall)(GLuint);
    const IsBufferCall isBuffer = reinterpret_cast<IsBufferCall>(GetGLProcedureAddress("glIsBuffer"));
    EXPECT_NE(isBuffer, nullptr) << "no glIsBuffer";
    if (!isBuffer)
        return 0;
#else
    const auto isBuffer = glIsBuffer;
#endif
    int live = 0;
    for (GLuint name = 1; name <= 4096; ++name)
        live += isBuffer(name) == GL_TRUE;
    return live;
}

// A scene of shared and own buffer copies, a texture and font lists, drawn
// twice so that the moved object has stores of its own.
std::unique_ptr<Scene> DrawnScene(GLuint* texture, GLuint* lists)
{
    auto scene = std::make_unique<Scene>();
    ResetContext(*scene);
    AddLightFromFront(*scene);
    AddPlayer(*scene, AddCamera(*scene, Vector3(0, -10, 0), Vector3(0, 0, 0)), 0, 0, kWidth, kHeight);
    *texture = MakeTexture(1, 1, {255, 255, 255, 255});
    const int32_t textureIndex = AddTexture(*scene, *texture);
    AddTexture(*scene, *texture);  // a recycled texture shares the name
    AddFacingQuad(*scene, -3, 0, 0, 1, Vector3(0, 1, 0), true, textureIndex);
    const int mover = AddFacingQuad(*scene, 0, 0, 0, 1, Vector3(1, 0, 0));
    scene->fontListBase = glGenLists(96);
    *lists = scene->fontListBase;
    scene->DrawFrame();
    scene->objects[mover].transform.Translate(0, 0, 1);
    scene->PhysicsStep();
    scene->DrawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return scene;
}

}  // namespace

TEST(SceneReleaseGLTest, AReleasedSceneLeavesNoBufferTextureOrListBehind)
{
    Scene probe;
    ResetContext(probe);
    if (!probe.objectBuffers.Available())
        GTEST_SKIP() << "this GL offers no buffer objects";
    const int before = LiveBuffers();
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        GLuint texture = 0;
        GLuint lists = 0;
        std::unique_ptr<Scene> scene = DrawnScene(&texture, &lists);
        ASSERT_GT(LiveBuffers(), before) << "the scene drew from no buffer objects";
        scene->ReleaseGL();
        scene->ReleaseGL();
        EXPECT_EQ(LiveBuffers(), before);
        EXPECT_EQ(glIsTexture(texture), GL_FALSE);
        EXPECT_EQ(glIsList(lists), GL_FALSE);
        EXPECT_EQ(glIsEnabled(GL_LIGHT0), GL_FALSE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
