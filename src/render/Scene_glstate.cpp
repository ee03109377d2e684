#include "platform/GLHeaders.h"

#include <cstdio>
#include <string>

#include "base/Logger.h"
#include "scene/Scene.h"

void Scene::InitGLState()
{
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    // Cull mode and front-face winding stay at their defaults: back faces go,
    // counter-clockwise is front. Nothing changes them later.
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Default colour-material mode: vertex colours drive ambient and diffuse.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glClearColor(0.2f, 0.2f, 1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // These reach only the default texture 0; every loaded texture sets its own.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_NEAREST));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_NEAREST));
    glPointSize(10.0f);
}

namespace {

// "Objects drawn: from GL buffer objects / from client vertex arrays / in
// immediate mode (*SAFE)", Windows-1250.
constexpr char kTextDrawPath[] = "Kreslen\xed objekt\xf9: ";
constexpr char kTextDrawnFromBuffers[] = "z buffer objekt\xf9 OpenGL";
constexpr char kTextDrawnFromClientArrays[] = "z pol\xed vrchol\xf9 v pam\xecti programu";
constexpr char kTextDrawnImmediate[] = "v p\xf8\xedm\xe9m re\x9eimu (*SAFE)";

void LogValue(Logger* logger, const char* label, int value)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s%d", label, value);
    Logger::Log(logger, line);
}

void LogInteger(Logger* logger, GLenum query, const char* label)
{
    GLint value = 0;
    glGetIntegerv(query, &value);
    LogValue(logger, label, value);
}

void LogBoolean(Logger* logger, GLenum query, const char* label)
{
    GLboolean value = GL_FALSE;
    glGetBooleanv(query, &value);
    LogValue(logger, label, value);
}

}  // namespace

void Scene::LogGLCapabilities()
{
    LogInteger(logger, GL_DEPTH_BITS, "Number of Depth bits: ");
    LogInteger(logger, GL_BLUE_BITS, "Number of Blue bits: ");
    LogInteger(logger, GL_GREEN_BITS, "Number of Green bits: ");
    LogInteger(logger, GL_RED_BITS, "Number of Red bits: ");
    LogInteger(logger, GL_ACCUM_BLUE_BITS, "Number of Blue bits in Accumulation Buffer: ");
    LogInteger(logger, GL_ACCUM_GREEN_BITS, "Number of Green bits in Accumulation Buffer: ");
    LogInteger(logger, GL_ACCUM_RED_BITS, "Number of Red bits in Accumulation Buffer: ");
    LogInteger(logger, GL_STENCIL_BITS, "Number of bits in Stencil Buffer: ");
    LogBoolean(logger, GL_DEPTH_TEST, "Depth test: ");
    LogBoolean(logger, GL_CULL_FACE, "Backface cull: ");
    LogInteger(logger, GL_MAX_LIGHTS, "Number of lights supported by implementation: ");
}

void Scene::LogDrawPath(bool safeRendering)
{
    // Asked even when safe rendering draws, so the choice is made while the
    // context is surely current.
    const bool buffers = objectBuffers.Available();
    const char* path = safeRendering ? kTextDrawnImmediate
                       : buffers     ? kTextDrawnFromBuffers
                                     : kTextDrawnFromClientArrays;
    Logger::Log(logger, (std::string(kTextDrawPath) + path).c_str());
}
