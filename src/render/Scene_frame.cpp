#include "platform/GLHeaders.h"

#include "base/FrameTimer.h"
#include "render/PlayerCamera.h"
#include "render/WindowRasterPos.h"
#include "scene/Scene.h"

namespace {

constexpr float kReadoutWindowX = 10.0f;
constexpr float kReadoutWindowY = 10.0f;

bool HasTexture(const Scene& scene, const SceneObject& object)
{
    return object.textureIndex >= 0 && object.textureIndex < scene.textureCount && scene.textures != nullptr;
}

bool HasTexCoords(const SceneObject& object) { return object.texCoords != nullptr && object.texCoordFloatCount > 0; }

bool IsInvisible(const SceneObject& object)
{
    return object.attributeSlots[SceneObject::kInvisibleFlagSlot] == SceneObject::kInvisible;
}

void EnableTexturing(const Scene& scene, const SceneObject& object)
{
    if (!glIsEnabled(GL_TEXTURE_2D)) {
        glEnable(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, scene.textures[object.textureIndex].glTextureName);
}

void DisableTexturing()
{
    if (glIsEnabled(GL_TEXTURE_2D)) {
        glDisable(GL_TEXTURE_2D);
    }
}

// Positions and directions go out again under the camera transform, so the
// stored values stay world coordinates whatever matrix was current when they
// were set.
void SendLightPlacements(const Scene& scene)
{
    for (int32_t i = 0; i < scene.lightCount; ++i) {
        const Light& light = scene.lights[i];
        if (light.slot == Light::kNoSlot) {
            continue;
        }
        glLightfv(static_cast<GLenum>(light.slot), GL_SPOT_DIRECTION, light.spotDirection);
        glLightfv(static_cast<GLenum>(light.slot), GL_POSITION, light.position);
    }
}

// Whole frames per second of the last frame interval, 0 before the first
// interval was measured. Drawn white, unlit and untextured, so it reads the
// same whatever the scene left current; the attributes are restored after.
void DrawFrameRateReadout(Scene& scene)
{
    const uint32_t intervalMs = scene.frameTimer != nullptr ? scene.frameTimer->frameIntervalMs : 0;
    const double framesPerSecond = intervalMs == 0 ? 0.0 : static_cast<double>(1000u / intervalMs);

    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    SetWindowRasterPos(kReadoutWindowX, kReadoutWindowY);
    scene.PrintText("%f", framesPerSecond);
    glPopAttrib();
}

// Where the GL offers buffer objects, the arrays come from the scene's copies
// in them; the calls are the same either way, only the sources differ.
void DrawObjectsFromArrays(Scene& scene)
{
    ObjectBuffers* buffers = scene.objectBuffers.Available() ? &scene.objectBuffers : nullptr;
    if (buffers != nullptr) {
        buffers->Refresh(scene.objects, scene.objectCount);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        if (IsInvisible(object)) {
            continue;
        }
        // Without coordinates of its own the texture would be sampled at
        // whatever coordinate is current, so such an object goes untextured.
        const bool textured = HasTexture(scene, object) && HasTexCoords(object);
        if (textured) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            EnableTexturing(scene, object);
        } else {
            DisableTexturing();
        }
        ObjectBuffers::Sources sources{object.vertices, object.texCoords, object.normals, object.colours,
                                       object.indices};
        if (buffers != nullptr) {
            buffers->Prepare(i, &sources);
        }
        glVertexPointer(3, GL_FLOAT, 0, sources.vertices);
        if (textured) {
            glTexCoordPointer(3, GL_FLOAT, 0, sources.texCoords);
        }
        glNormalPointer(GL_FLOAT, 0, sources.normals);
        glColorPointer(3, GL_FLOAT, 0, sources.colours);
        glDrawElements(GL_TRIANGLES, object.indexCount, GL_UNSIGNED_INT, sources.indices);
        if (textured) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (buffers != nullptr) {
        buffers->EndPass();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void DrawObjectsImmediate(Scene& scene)
{
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        if (IsInvisible(object)) {
            continue;
        }
        // Unlike the array path, a texture without coordinates is still bound:
        // the whole object takes the texel at the current coordinate.
        const bool hasTexture = HasTexture(scene, object);
        if (hasTexture) {
            EnableTexturing(scene, object);
        } else {
            DisableTexturing();
        }
        const bool sendTexCoords = hasTexture && HasTexCoords(object);
        glBegin(GL_TRIANGLES);
        const int32_t triangleCount = object.indexCount / 3;
        for (int32_t t = 0; t < triangleCount; ++t) {
            for (int corner = 0; corner < 3; ++corner) {
                const int32_t v = object.indices[3 * t + corner];
                if (sendTexCoords) {
                    const Vector3& uvw = object.texCoords[v];
                    glTexCoord3f(uvw.x, uvw.y, uvw.z);
                }
                const Vector3& colour = object.colours[v];
                glColor3f(colour.x, colour.y, colour.z);
                const Vector3& normal = object.normals[v];
                glNormal3f(normal.x, normal.y, normal.z);
                const Vector3& vertex = object.vertices[v];
                glVertex3f(vertex.x, vertex.y, vertex.z);
            }
        }
        glEnd();
    }
}

// The wireframe view: every drawn triangle's edges again, from the same
// sources as the object pass, as lines pulled a little towards the eye so
// they stay over the faces they outline. Culling stays as the picture has it.
void BeginWirePass()
{
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-1.0f, -1.0f);
    glDepthFunc(GL_LEQUAL);
    glLineWidth(1.0f);
    glColor3f(0.1f, 1.0f, 0.1f);
}

void DrawWireFromArrays(Scene& scene)
{
    BeginWirePass();
    ObjectBuffers* buffers = scene.objectBuffers.Available() ? &scene.objectBuffers : nullptr;
    if (buffers != nullptr) {
        buffers->Refresh(scene.objects, scene.objectCount);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        if (IsInvisible(object)) {
            continue;
        }
        ObjectBuffers::Sources sources{object.vertices, object.texCoords, object.normals, object.colours,
                                       object.indices};
        if (buffers != nullptr) {
            buffers->Prepare(i, &sources);
        }
        glVertexPointer(3, GL_FLOAT, 0, sources.vertices);
        glDrawElements(GL_TRIANGLES, object.indexCount, GL_UNSIGNED_INT, sources.indices);
    }
    if (buffers != nullptr) {
        buffers->EndPass();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void DrawWireImmediate(Scene& scene)
{
    BeginWirePass();
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        if (IsInvisible(object)) {
            continue;
        }
        glBegin(GL_TRIANGLES);
        const int32_t triangleCount = object.indexCount / 3;
        for (int32_t t = 0; t < triangleCount; ++t) {
            for (int corner = 0; corner < 3; ++corner) {
                const Vector3& vertex = object.vertices[object.indices[3 * t + corner]];
                glVertex3f(vertex.x, vertex.y, vertex.z);
            }
        }
        glEnd();
    }
    glPopAttrib();
}

// One pass per player into its own viewport. A player without a usable
// camera still gets its viewport and the readout, under the identity view,
// but no objects or billboards: there is nothing to look from.
void DrawPlayerPasses(Scene& scene, void (*drawObjects)(Scene&), void (*drawWire)(Scene&))
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int32_t p = 0; p < scene.playerCount; ++p) {
        const Player& player = scene.players[p];
        glViewport(player.viewportX, player.viewportY, player.viewportWidth, player.viewportHeight);
        glPushMatrix();
        Vector3 eye;
        Vector3 target;
        const bool hasCamera = CameraVertex(scene, player, player.eyeVertexIndex, &eye) &&
                               CameraVertex(scene, player, player.targetVertexIndex, &target);
        if (hasCamera) {
            gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, player.upVector.x, player.upVector.y,
                      player.upVector.z);
        }
        glPushMatrix();
        if (hasCamera) {
            SendLightPlacements(scene);
        }
        DrawFrameRateReadout(scene);
        if (hasCamera) {
            drawObjects(scene);
            scene.DrawBillboards(p);
            if (scene.authorViews.view == AuthorViews::kWireframe) {
                drawWire(scene);
            } else if (scene.authorViews.view != AuthorViews::kNoView) {
                scene.DrawDebugView(p);
            }
        }
        glPopMatrix();
        glPopMatrix();
        if (scene.authorViews.readout) {
            scene.DrawReadout(p);
        }
    }
}

}  // namespace

void Scene::DrawFrame() { DrawPlayerPasses(*this, DrawObjectsFromArrays, DrawWireFromArrays); }

void Scene::DrawFrameImmediate() { DrawPlayerPasses(*this, DrawObjectsImmediate, DrawWireImmediate); }
