// Rendering: ms per frame of DrawFrame and DrawFrameImmediate in a 640 x 480
// window under the virtual display, beside bare loops in the same process
// that draw the same arrays with the same GL state: the floor.

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchCases.h"
#include "BenchScenes.h"
#include "BenchTable.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kWidth = 640;
const int kHeight = 480;

std::map<std::string, double>& RenderFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

std::string& RendererName()
{
    static std::string name;
    return name;
}

// Object 0 the terrain with computed normals and white colours, object 1 an
// invisible camera looking at it from the south, above.
void BuildRenderScene(Scene& scene, const BenchMesh& mesh)
{
    scene.AddPlayers(1);
    scene.AddObjects(2);
    SceneObject& level = scene.objects[0];
    CopyBenchMesh(mesh, level);
    level.ComputeNormals();
    SceneObject& camera = scene.objects[1];
    camera.ResizeVertices(2);
    camera.ResizeTriangles(1);
    std::fill(camera.indices, camera.indices + 3, 0);
    camera.vertices[0] = Vector3(0.0f, -150.0f, 80.0f);
    camera.vertices[1] = Vector3(0.0f, 0.0f, 0.0f);
    camera.attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
    Player& player = scene.players[0];
    player.cameraObjectIndex = 1;
    player.eyeVertexIndex = 0;
    player.targetVertexIndex = 1;
    player.upVector = Vector3(0.0f, 0.0f, 1.0f);
    player.viewportX = 0;
    player.viewportY = 0;
    player.viewportWidth = kWidth;
    player.viewportHeight = kHeight;
}

void EndFrame()
{
    SwapGlTestContext();
    glFinish();
}

// The floor: what DrawFrame must do at least, without the scene around it.
void BareFrame(const SceneObject& o, const Player& p, bool immediate)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(p.viewportX, p.viewportY, p.viewportWidth, p.viewportHeight);
    glPushMatrix();
    gluLookAt(0.0, -150.0, 80.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    if (immediate) {
        glBegin(GL_TRIANGLES);
        for (int32_t i = 0; i < o.indexCount; ++i) {
            const int32_t v = o.indices[i];
            glColor3f(o.colours[v].x, o.colours[v].y, o.colours[v].z);
            glNormal3f(o.normals[v].x, o.normals[v].y, o.normals[v].z);
            glVertex3f(o.vertices[v].x, o.vertices[v].y, o.vertices[v].z);
        }
        glEnd();
    } else {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, o.vertices);
        glNormalPointer(GL_FLOAT, 0, o.normals);
        glColorPointer(3, GL_FLOAT, 0, o.colours);
        glDrawElements(GL_TRIANGLES, o.indexCount, GL_UNSIGNED_INT, o.indices);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glPopMatrix();
}

void RenderCase(benchmark::State& state, SceneSize size, bool immediate)
{
    if (!EnsureGlTestContext(kWidth, kHeight)) {
        state.SkipWithError(("no GL context: " + GlTestContextError()).c_str());
        return;
    }
    if (RendererName().empty()) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        RendererName() = renderer ? renderer : "?";
    }
    Scene scene;
    BuildRenderScene(scene, MakeBenchMesh(SceneKind::Terrain, size));
    scene.InitGLState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(kWidth) / kHeight, 0.1, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const int frames = size == SceneSize::Large ? (immediate ? 6 : 16) : 40;
    // One frame of each first: the driver builds its code on first use.
    scene.DrawFrame(nullptr);
    scene.DrawFrameImmediate(nullptr);
    BareFrame(scene.objects[0], scene.players[0], immediate);
    EndFrame();
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        // Alternating, so drift of the machine hits both alike.
        for (int f = 0; f < frames; ++f) {
            Clock::time_point t0 = Clock::now();
            if (immediate)
                scene.DrawFrameImmediate(nullptr);
            else
                scene.DrawFrame(nullptr);
            EndFrame();
            ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            t0 = Clock::now();
            BareFrame(scene.objects[0], scene.players[0], immediate);
            EndFrame();
            bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    const std::string key = std::string(immediate ? "immediate " : "arrays ") + SceneSizeName(size);
    RenderFigures()[key] = Median(ours);
    RenderFigures()[key + " bare"] = Median(bare);
    state.counters["ours_ms"] = Median(ours);
    state.counters["bare_ms"] = Median(bare);
}

}  // namespace

void RegisterRenderCases()
{
    const SceneSize sizes[] = {SceneSize::Medium, SceneSize::Large};
    for (SceneSize size : sizes)
        for (bool immediate : {false, true})
            benchmark::RegisterBenchmark((std::string("render/terrain/") + SceneSizeName(size) +
                                          (immediate ? "/DrawFrameImmediate" : "/DrawFrame"))
                                             .c_str(),
                                         RenderCase, size, immediate)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
}

void AddRenderRows()
{
    std::map<std::string, double>& f = RenderFigures();
    const SceneSize sizes[] = {SceneSize::Medium, SceneSize::Large};
    for (SceneSize size : sizes) {
        const std::string arrays = std::string("arrays ") + SceneSizeName(size);
        const std::string immediate = std::string("immediate ") + SceneSizeName(size);
        if (f.count(arrays))
            AddBenchRow("DrawFrame ms/frame", std::string("terrain ") + SceneSizeName(size), f[arrays],
                        "bare glDrawElements", f[arrays + " bare"]);
        if (f.count(immediate))
            AddBenchRow("DrawFrameImmediate ms/frame", std::string("terrain ") + SceneSizeName(size), f[immediate],
                        "bare immediate mode", f[immediate + " bare"]);
    }
    if (!RendererName().empty())
        std::printf("GL renderer: %s\n", RendererName().c_str());
}
