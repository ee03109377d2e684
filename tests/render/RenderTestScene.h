#pragma once
// Small scenes drawn into the test GL context and the pictures expected of
// them, worked out from projections, colours and glyph shapes rather than
// from earlier renderings.

#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "math/Vector3.h"
#include "platform/FontFace.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"

namespace render_test {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kClear{51, 51, 255};  // clear colour 0.2, 0.2, 1.0
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// The window's projection as the application window sets it: 60 degrees
// vertically, the window's aspect.
inline void SetWindowProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(kWidth) / kHeight, 0.1, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Makes the shared context current and puts it back into the start-up state,
// whatever an earlier test in this process left.
inline void ResetContext(Scene& scene)
{
    ASSERT_TRUE(EnsureGlTestContext(kWidth, kHeight)) << GlTestContextError();
    GLint lights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    for (int i = 0; i < lights; ++i)
        glDisable(GL_LIGHT0 + i);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glViewport(0, 0, kWidth, kHeight);
    glDepthRange(0.0, 1.0);
    scene.InitGLState();
    SetWindowProjection();
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

inline int AddObject(Scene& scene)
{
    scene.AddObjects(1);
    return scene.objectCount - 1;
}

// A quad of two counter-clockwise triangles (c0 c1 c2, c0 c2 c3), one colour
// and normal, texture coordinates (0,0) (1,0) (1,1) (0,1) when asked.
inline int AddQuad(Scene& scene, Vector3 c0, Vector3 c1, Vector3 c2, Vector3 c3, Vector3 colour, Vector3 normal,
                   bool withTexCoords, int32_t textureIndex = -1)
{
    const int index = AddObject(scene);
    SceneObject& quad = scene.objects[index];
    quad.ResizeVertices(4);
    quad.ResizeTriangles(2);
    const Vector3 corners[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i) {
        quad.vertices[i] = corners[i];
        quad.colours[i] = colour;
        quad.normals[i] = normal;
    }
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        quad.indices[i] = triangles[i];
    if (withTexCoords) {
        quad.ResizeTexCoords(4);
        quad.texCoords[0] = Vector3(0, 0, 0);
        quad.texCoords[1] = Vector3(1, 0, 0);
        quad.texCoords[2] = Vector3(1, 1, 0);
        quad.texCoords[3] = Vector3(0, 1, 0);
    }
    quad.textureIndex = textureIndex;
    return index;
}

// A square of half-size h in the plane y = yPlane, centred at (x, z), facing -y.
inline int AddFacingQuad(Scene& scene, float x, float yPlane, float z, float h, Vector3 colour,
                         bool withTexCoords = false, int32_t textureIndex = -1)
{
    return AddQuad(scene, Vector3(x - h, yPlane, z - h), Vector3(x + h, yPlane, z - h), Vector3(x + h, yPlane, z + h),
                   Vector3(x - h, yPlane, z + h), colour, Vector3(0, -1, 0), withTexCoords, textureIndex);
}

// An object with no triangles whose vertices 0 and 1 are eye and target.
inline int AddCamera(Scene& scene, Vector3 eye, Vector3 target)
{
    const int index = AddObject(scene);
    SceneObject& camera = scene.objects[index];
    camera.ResizeVertices(2);
    camera.ResizeTriangles(0);
    camera.vertices[0] = eye;
    camera.vertices[1] = target;
    return index;
}

inline int AddPlayer(Scene& scene, int cameraObject, int x, int y, int width, int height)
{
    scene.AddPlayers(1);
    Player& player = scene.players[scene.playerCount - 1];
    player.cameraObjectIndex = cameraObject;
    player.eyeVertexIndex = 0;
    player.targetVertexIndex = 1;
    player.viewportX = x;
    player.viewportY = y;
    player.viewportWidth = width;
    player.viewportHeight = height;
    return scene.playerCount - 1;
}

// A white directional light shining along +y, towards quads that face -y.
// Its position is set under an unrelated modelview matrix on purpose: the
// frame must send it again under the camera.
inline void AddLightFromFront(Scene& scene)
{
    scene.AddLights(1);
    Light& light = scene.lights[scene.lightCount - 1];
    light.SwitchOn();
    glPushMatrix();
    glLoadIdentity();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    light.SetPosition(0.0f, -1.0f, 0.0f, 0.0f);
    glPopMatrix();
}

// A nearest-filtered RGBA texture, rows bottom first.
inline GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgba)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

inline int32_t AddTexture(Scene& scene, GLuint glName)
{
    scene.AddTextures(1);
    scene.textures[scene.textureCount - 1].glTextureName = glName;
    return scene.textureCount - 1;
}

// The back buffer, bottom row first.
struct Frame {
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const
    {
        const size_t i = 3 * (static_cast<size_t>(y) * kWidth + x);
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Frame ReadFrame()
{
    Frame frame;
    frame.rgb.resize(3 * kWidth * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}

// What each pixel must show; pixels on an edge, where rasterisation may go
// either way, are left open.
class Expected {
public:
    explicit Expected(Rgb background) : colours(kWidth * kHeight, background), known(kWidth * kHeight, true) {}

    // Paints a window-space rectangle: pixels whose centres lie more than half
    // a pixel inside get the colour, those within half a pixel of the edge
    // become open.
    void Rect(double x0, double y0, double x1, double y1, Rgb colour)
    {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const bool inside = cx > x0 + 0.5 && cx < x1 - 0.5 && cy > y0 + 0.5 && cy < y1 - 0.5;
                const bool outside = cx < x0 - 0.5 || cx > x1 + 0.5 || cy < y0 - 0.5 || cy > y1 + 0.5;
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                if (inside) {
                    colours[i] = colour;
                    known[i] = true;
                } else if (!outside) {
                    known[i] = false;
                }
            }
        }
    }

    void Pixel(int x, int y, Rgb colour)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return;
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        colours[i] = colour;
        known[i] = true;
    }

    // Exact bits of the text as the font face draws it, pen starting at
    // window pixel (x, y) on the baseline: bitmap pixels that are set take
    // the colour, the others keep what lies beneath.
    void Text(const std::string& text, int x, int y, Rgb colour)
    {
        FontFace face;
        ASSERT_TRUE(face.Open("Courier New", FontFace::kWeightBold));
        ASSERT_TRUE(face.SetCharacterHeight(10));
        int pen = x;
        for (unsigned char c : text) {
            FontGlyph glyph;
            ASSERT_TRUE(face.RenderGlyph(c, &glyph));
            const int rowBytes = (glyph.width + 7) / 8;
            for (int row = 0; row < glyph.height; ++row) {
                for (int col = 0; col < glyph.width; ++col) {
                    if ((glyph.bits[row * rowBytes + col / 8] >> (7 - col % 8)) & 1) {
                        Pixel(pen - glyph.originX + col, y - glyph.originY + row, colour);
                    }
                }
            }
            pen += glyph.advanceX;
        }
    }

    // Every known pixel matches; reports the first few that do not.
    ::testing::AssertionResult Matches(const Frame& frame) const
    {
        int wrong = 0;
        std::string report;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                if (!known[i] || frame.At(x, y) == colours[i])
                    continue;
                if (++wrong <= 8) {
                    std::ostringstream line;
                    line << " (" << x << ", " << y << ") got " << frame.At(x, y) << " want " << colours[i] << ";";
                    report += line.str();
                }
            }
        }
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ:" << report;
    }

private:
    std::vector<Rgb> colours;
    std::vector<bool> known;
};

// Window position of a world point seen from eye towards target with up +z,
// through the window projection and the given viewport.
inline void ProjectToWindow(Vector3 point, Vector3 eye, Vector3 target, const GLint viewport[4], double* windowX,
                            double* windowY, Vector3 up = Vector3(0, 0, 1))
{
    GLdouble modelview[16], projection[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble z = 0;
    gluProject(point.x, point.y, point.z, modelview, projection, viewport, windowX, windowY, &z);
}

// The window rectangle that a rectangle of world corners projects to.
inline void ProjectedRect(const std::vector<Vector3>& corners, Vector3 eye, Vector3 target, const GLint viewport[4],
                          double* x0, double* y0, double* x1, double* y1)
{
    *x0 = *y0 = 1e9;
    *x1 = *y1 = -1e9;
    for (const Vector3& corner : corners) {
        double x = 0, y = 0;
        ProjectToWindow(corner, eye, target, viewport, &x, &y);
        *x0 = std::min(*x0, x);
        *y0 = std::min(*y0, y);
        *x1 = std::max(*x1, x);
        *y1 = std::max(*y1, y);
    }
}

}  // namespace render_test
