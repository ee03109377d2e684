// Rendering: ms per frame of DrawFrame and DrawFrameImmediate in a 640 x 480
// window under the virtual display, beside bare loops in the same process
// that draw the same arrays with the same GL state: the floor of client
// arrays. DrawFrame runs from its buffer objects and, forced to, from the
// client arrays; Irrlicht draws the 2M terrain from its buffer objects and
// from client arrays after ours, in a window of its own.

#include <benchmark/benchmark.h>

// Must come before the GL headers: glext.h declares the buffer object functions, such as
// glGenBuffers, only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <irrlicht.h>
// After Irrlicht: X11's macros would clash with its names.
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchCases.h"
#include "BenchScenes.h"
#include "BenchTable.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;
// The window, viewport, aspect ratio and Irrlicht's window all use this size, so each way of
// drawing fills the same number of pixels.
const int kWidth = 640;
const int kHeight = 480;

// Medians in ms by key. The cases build the keys from PathKey and LayoutName, and AddRenderRows
// has to spell them the same way or its rows drop out.
std::map<std::string, double>& RenderFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

// Set by the first RenderCase that gets a context and printed below the rows; empty if none did.
std::string& RendererName()
{
    static std::string name;
    return name;
}

// How DrawFrame is run: from its buffer objects, from the client arrays, or
// DrawFrameImmediate.
enum class Path { Buffers, ClientArrays, Immediate };

// Used both in benchmark names and as the first word of figure keys. AddRenderRows writes these
// words out as literals, so a change here has to be made there too.
const char* PathKey(Path path)
{
    switch (path) {
    case Path::Buffers: return "buffers";
    case Path::ClientArrays: return "arrays";
    case Path::Immediate: return "immediate";
    }
    return "?";
}

// What is drawn: the terrain as one object, or the clutter with one object
// for each box.
enum class Layout { Terrain, ClutterBoxes };

// Serves as the second part of a figure key and as the size column of the table.
std::string LayoutName(Layout layout, SceneSize size)
{
    return std::string(layout == Layout::Terrain ? "terrain " : "clutter, one object a box, ") + SceneSizeName(size);
}

// Objects 0 .. n - 2 the meshes with computed normals and white colours, the
// last an invisible camera looking at them from the south, above.
void BuildRenderScene(Scene& scene, const std::vector<BenchMesh>& meshes)
{
    const int32_t n = static_cast<int32_t>(meshes.size());
    scene.AddPlayers(1);
    // One more object than there are meshes: index n is the camera, and BareFrame relies on its
    // being last.
    scene.AddObjects(n + 1);
    for (int32_t i = 0; i < n; ++i) {
        CopyBenchMesh(meshes[static_cast<size_t>(i)], scene.objects[i]);
        scene.objects[i].ComputeNormals();
    }
    SceneObject& camera = scene.objects[n];
    // The camera's two vertices are the eye and the point looked at, which the player refers to by
    // index. Its one triangle uses vertex 0 three times and so covers nothing.
    camera.ResizeVertices(2);
    camera.ResizeTriangles(1);
    std::fill(camera.indices, camera.indices + 3, 0);
    camera.vertices[0] = Vector3(0.0f, -150.0f, 80.0f);
    camera.vertices[1] = Vector3(0.0f, 0.0f, 0.0f);
    // Marks the camera as invisible, in keeping with BareFrame, which leaves it out of its loop.
    camera.attributeSlots[SceneObject::kInvisibleFlagSlot] = SceneObject::kInvisible;
    Player& player = scene.players[0];
    player.cameraObjectIndex = n;
    player.eyeVertexIndex = 0;
    player.targetVertexIndex = 1;
    player.upVector = Vector3(0.0f, 0.0f, 1.0f);
    player.viewportX = 0;
    player.viewportY = 0;
    player.viewportWidth = kWidth;
    player.viewportHeight = kHeight;
}

// Run once before the frames. It leaves the modelview matrix current and set to identity, and the
// bare frames count on that when they push, apply their view and pop.
void SetProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(kWidth) / kHeight, 0.1, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndFrame()
{
    SwapGlTestContext();
    // Waits until the GL has carried out all the commands. Without it the clock would measure how
    // fast work is queued, and the rest would fall into the next sample.
    glFinish();
}

// The floor: what DrawFrame must do at least, without the scene around it.
void BareFrame(const Scene& scene, bool immediate)
{
    const Player& p = scene.players[0];
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(p.viewportX, p.viewportY, p.viewportWidth, p.viewportHeight);
    glPushMatrix();
    // The same eye, target and up vector that BuildRenderScene gives the camera and player,
    // written out again. If one changes, the other must follow, or the two would no longer draw
    // the same view.
    gluLookAt(0.0, -150.0, 80.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    if (!immediate) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    // i + 1 < objectCount stops before the last object, the camera: with 5 objects, 0 to 3 are
    // drawn.
    for (int32_t i = 0; i + 1 < scene.objectCount; ++i) {
        const SceneObject& o = scene.objects[i];
        if (immediate) {
            glBegin(GL_TRIANGLES);
            for (int32_t k = 0; k < o.indexCount; ++k) {
                const int32_t v = o.indices[k];
                // Colour and normal come before the vertex, because glVertex3f emits a vertex with
                // whatever values are current at that moment.
                glColor3f(o.colours[v].x, o.colours[v].y, o.colours[v].z);
                glNormal3f(o.normals[v].x, o.normals[v].y, o.normals[v].z);
                glVertex3f(o.vertices[v].x, o.vertices[v].y, o.vertices[v].z);
            }
            glEnd();
        } else {
            // Stride 0 means tightly packed. These are addresses in client memory, so no array or
            // element buffer may be bound here; with one bound the GL would read them as offsets
            // into it.
            glVertexPointer(3, GL_FLOAT, 0, o.vertices);
            glNormalPointer(GL_FLOAT, 0, o.normals);
            glColorPointer(3, GL_FLOAT, 0, o.colours);
            glDrawElements(GL_TRIANGLES, o.indexCount, GL_UNSIGNED_INT, o.indices);
        }
    }
    // Switches off what was switched on above, so that the frame drawn next does not inherit the
    // arrays.
    if (!immediate) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glPopMatrix();
}

// The floor of buffer objects: the terrain's arrays in buffers of their own
// (interleaved when asked), drawn with nothing around them.
class BareBuffers {
public:
    // Copies the object's vertices, normals and colours into one buffer and its indices into
    // another, and binds neither on return. Needs a current GL context. The object's arrays are
    // not used after this.
    BareBuffers(const SceneObject& o, bool interleaved) : count(o.indexCount), interleaved(interleaved)
    {
        const size_t n = static_cast<size_t>(o.VertexCount());
        std::vector<Vector3> data;
        // Interleaved keeps the three vectors of a vertex together; otherwise all positions come
        // first, then all normals, then all colours. Both hold 3 * n vectors, so the amount of
        // data is the same and just its order differs.
        if (interleaved) {
            for (size_t v = 0; v < n; ++v) {
                data.push_back(o.vertices[v]);
                data.push_back(o.normals[v]);
                data.push_back(o.colours[v]);
            }
        } else {
            data.assign(o.vertices, o.vertices + n);
            data.insert(data.end(), o.normals, o.normals + n);
            data.insert(data.end(), o.colours, o.colours + n);
        }
        // Size in bytes of one of the three arrays, and so the offset of the normals in the
        // separate layout; the colours start at twice that. With 12-byte vectors, 1000 vertices
        // give 12000 and 24000.
        section = static_cast<GLsizeiptr>(n * sizeof(Vector3));
        glGenBuffers(2, names);
        glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vector3)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 4, o.indices, GL_STATIC_DRAW);
        // Unbound again, because the client array paths need binding 0 for their pointers to mean
        // addresses.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Has to run while the context that made the buffers is current, since names belong to a
    // context.
    ~BareBuffers() { glDeleteBuffers(2, names); }

    // The same clear, view and array state as BareFrame, so that the two differ just in where the
    // data comes from.
    void Frame(const Player& p) const
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(p.viewportX, p.viewportY, p.viewportWidth, p.viewportHeight);
        glPushMatrix();
        gluLookAt(0.0, -150.0, 80.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, names[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
        // With a buffer bound, the GL takes the pointer argument as a byte offset, so the offsets
        // are cast to pointers that are not dereferenced.
        const auto at = [](GLsizeiptr bytes) { return reinterpret_cast<const void*>(bytes); };
        if (interleaved) {
            // A vertex takes three vectors of 12 bytes, hence the stride of 36. The normal of
            // vertex 2 is at 2 * 36 + 12 = 84.
            glVertexPointer(3, GL_FLOAT, 36, at(0));
            glNormalPointer(GL_FLOAT, 36, at(12));
            glColorPointer(3, GL_FLOAT, 36, at(24));
        } else {
            glVertexPointer(3, GL_FLOAT, 0, at(0));
            glNormalPointer(GL_FLOAT, 0, at(section));
            glColorPointer(3, GL_FLOAT, 0, at(2 * section));
        }
        // The null pointer is offset 0 in the bound element buffer, not a missing array.
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glPopMatrix();
    }

private:
    // The vertex data first, then the indices.
    GLuint names[2] = {0, 0};
    // Used by Frame in the separate layout only.
    GLsizeiptr section = 0;
    int32_t count;
    bool interleaved;
};

// Builds the scene for the layout, warms up, then times DrawFrame or DrawFrameImmediate in turn
// with the bare equivalent and stores both medians. If the context or the buffer objects are
// missing, the case is skipped with a message and stores no figures, so its rows are left out.
void RenderCase(benchmark::State& state, Layout layout, SceneSize size, Path path)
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
    if (layout == Layout::Terrain)
        BuildRenderScene(scene, {MakeBenchMesh(SceneKind::Terrain, size)});
    else
        BuildRenderScene(scene, MakeClutterObjects(size));
    // Has to come before the first DrawFrame. It covers the immediate path too, whose warm-up also
    // calls DrawFrame.
    if (path != Path::Buffers)
        scene.objectBuffers.UseClientArrays();
    if (path == Path::Buffers && !scene.objectBuffers.Available()) {
        state.SkipWithError("the GL offers no buffer objects");
        return;
    }
    // The projection is set after the scene's own GL state, so its matrices are the ones in force
    // for the frames.
    scene.InitGLState();
    SetProjection();

    const bool immediate = path == Path::Immediate;
    // Enough frames that the median stands still on a busy machine.
    int frames = immediate ? 20 : 250;
    if (size == SceneSize::Medium && !immediate)
        frames = 100;
    else if (size == SceneSize::Large)
        frames = immediate ? 6 : 24;
    // One frame of each first: the driver builds its code on first use, and
    // the buffers are filled.
    scene.DrawFrame();
    scene.DrawFrameImmediate();
    BareFrame(scene, immediate);
    EndFrame();
    std::vector<double> ours;
    std::vector<double> bare;
    // In both arrays index 0 is the separate layout and index 1 the interleaved one, following k
    // == 1 below.
    std::vector<double> bareBuffers[2];
    std::unique_ptr<BareBuffers> floors[2];
    // Object 0 is the terrain. In the other cases the pointers stay null and the frame loop passes
    // over them.
    if (path == Path::Buffers && layout == Layout::Terrain && size == SceneSize::Large)
        for (int k = 0; k < 2; ++k)
            floors[k].reset(new BareBuffers(scene.objects[0], k == 1));
    for (auto _ : state) {
        // Alternating, so drift of the machine hits both alike.
        for (int f = 0; f < frames; ++f) {
            Clock::time_point t0 = Clock::now();
            if (immediate)
                scene.DrawFrameImmediate();
            else
                scene.DrawFrame();
            // Swap and finish are inside the timed part, for ours and for each floor alike, so
            // their cost weighs equally on both sides.
            EndFrame();
            ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            t0 = Clock::now();
            BareFrame(scene, immediate);
            EndFrame();
            bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            for (int k = 0; k < 2; ++k) {
                if (!floors[k])
                    continue;
                t0 = Clock::now();
                floors[k]->Frame(scene.players[0]);
                EndFrame();
                bareBuffers[k].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        }
    }
    // Done while the context is still current.
    scene.objectBuffers.Release();
    const std::string key = std::string(PathKey(path)) + " " + LayoutName(layout, size);
    RenderFigures()[key] = Median(ours);
    RenderFigures()[key + " bare"] = Median(bare);
    // The two floors are made together, so testing the first is enough for both.
    if (floors[0]) {
        RenderFigures()[key + " bare buffers"] = Median(bareBuffers[0]);
        RenderFigures()[key + " bare interleaved"] = Median(bareBuffers[1]);
    }
    state.counters["ours_ms"] = Median(ours);
    state.counters["bare_ms"] = Median(bare);
}

// Irrlicht's OpenGL driver on the same terrain, y up: our (x, y, z) is its
// (x, z, y), the corners in reverse order to keep the faces facing the
// camera. One buffer of shared vertices and 32-bit indices, as ours; lit by
// the ambient light alone, as ours, the same view and projection. Its window
// and context are its own; each frame of it alternates with one of ours
// from buffers and one of the bare client arrays, the contexts switched
// outside the timed parts.
class IrrlichtTerrain {
public:
    IrrlichtTerrain(const SceneObject& level, irr::scene::E_HARDWARE_MAPPING hint, irr::scene::ISceneManager* manager)
    {
        // Vertex and index buffers are sized up front and then filled in our order, so an index of
        // ours is valid there unchanged.
        irr::scene::CDynamicMeshBuffer* buffer =
            new irr::scene::CDynamicMeshBuffer(irr::video::EVT_STANDARD, irr::video::EIT_32BIT);
        irr::scene::IVertexBuffer& vertices = buffer->getVertexBuffer();
        irr::scene::IIndexBuffer& indices = buffer->getIndexBuffer();
        vertices.reallocate(static_cast<irr::u32>(level.VertexCount()));
        for (int32_t v = 0; v < level.VertexCount(); ++v) {
            const Vector3 p = level.vertices[v];
            const Vector3 n = level.normals[v];
            vertices.push_back(
                irr::video::S3DVertex(p.x, p.z, p.y, n.x, n.z, n.y, irr::video::SColor(255, 255, 255, 255), 0, 0));
        }
        indices.reallocate(static_cast<irr::u32>(level.indexCount));
        // (3 - k) % 3 gives 0, 2, 1 for k = 0, 1, 2: the first corner stays and the other two
        // trade places, which undoes the mirroring caused by swapping y and z.
        for (int32_t t = 0; t < level.TriangleCount(); ++t)
            for (int k = 0; k < 3; ++k)
                indices.push_back(static_cast<irr::u32>(level.indices[3 * t + (3 - k) % 3]));
        // Needs the vertices in place, and the mesh's box further down is made from this one, so
        // the buffer's comes first.
        buffer->recalculateBoundingBox();
        // The hint decides whether the driver puts the data in buffer objects or draws from client
        // arrays.
        buffer->setHardwareMappingHint(hint);
        irr::scene::SMesh* mesh = new irr::scene::SMesh();
        mesh->addMeshBuffer(buffer);
        // The mesh took its own reference when the buffer was added, so this gives up just the
        // creator's. The mesh is dropped below in the same way once the node holds it.
        buffer->drop();
        mesh->recalculateBoundingBox();
        node = manager->addMeshSceneNode(mesh);
        mesh->drop();
        // Without culling the terrain is submitted in each frame where it is visible, with no test
        // against the view.
        node->setAutomaticCulling(irr::scene::EAC_OFF);
        node->setMaterialFlag(irr::video::EMF_LIGHTING, true);
        // Takes the ambient and diffuse material colour from the vertices, so the white written
        // above takes effect under lighting.
        node->getMaterial(0).ColorMaterial = irr::video::ECM_DIFFUSE_AND_AMBIENT;
    }
    // Not owned: the scene manager holds the node, and the pointer is good until the device is
    // dropped.
    irr::scene::IMeshSceneNode* node;
};

// Two GL contexts live side by side here, and GL calls go to whichever is current. Our own must be
// current for DrawFrame, BareFrame and the release of the scene's buffers, Irrlicht's for its
// frames.
void IrrlichtRenderCase(benchmark::State& state, SceneSize size)
{
    if (!EnsureGlTestContext(kWidth, kHeight)) {
        state.SkipWithError(("no GL context: " + GlTestContextError()).c_str());
        return;
    }
    Scene scene;
    BuildRenderScene(scene, {MakeBenchMesh(SceneKind::Terrain, size)});
    if (!scene.objectBuffers.Available()) {
        state.SkipWithError("the GL offers no buffer objects");
        return;
    }
    scene.InitGLState();
    SetProjection();
    const SceneObject& level = scene.objects[0];

    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_OPENGL;
    parameters.WindowSize = irr::core::dimension2d<irr::u32>(kWidth, kHeight);
    parameters.Bits = 24;
    parameters.ZBufferBits = 24;
    // With vertical sync on, a swap could wait for the display and hide the drawing time.
    parameters.Vsync = false;
    parameters.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    if (device == nullptr) {
        state.SkipWithError("Irrlicht has no OpenGL device here");
        // The attempt to make a device may have changed the current context, so ours is restored
        // before the Scene is destroyed.
        MakeGlTestContextCurrent();
        return;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::scene::ISceneManager* manager = device->getSceneManager();
    const irr::video::SExposedVideoData irrContext = driver->getExposedVideoData();
    // Captures by reference, so irrContext has to outlive it. The handles are those of the
    // device's own window.
    const auto makeIrrlichtCurrent = [&irrContext]() {
        glXMakeCurrent(static_cast<Display*>(irrContext.OpenGLLinux.X11Display), irrContext.OpenGLLinux.X11Window,
                       static_cast<GLXContext>(irrContext.OpenGLLinux.X11Context));
    };
    // Index 0 draws from buffers and 1 from client arrays, the same order as irrlicht[] and the
    // figure keys. Both nodes are in one scene manager, which is why a frame hides one of them.
    IrrlichtTerrain terrains[2] = {IrrlichtTerrain(level, irr::scene::EHM_STATIC, manager),
                                   IrrlichtTerrain(level, irr::scene::EHM_NEVER, manager)};
    // Our eye (0, -150, 80) with y and z swapped.
    irr::scene::ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, irr::core::vector3df(0.0f, 80.0f, -150.0f), irr::core::vector3df(0, 0, 0));
    // setFOV takes radians, so the 60 degrees of SetProjection become about 1.047. Aspect ratio
    // and near and far distances repeat its values as well.
    camera->setFOV(static_cast<irr::f32>(60.0 * M_PI / 180.0));
    camera->setAspectRatio(static_cast<irr::f32>(kWidth) / kHeight);
    camera->setNearValue(0.1f);
    camera->setFarValue(2000.0f);
    const auto irrlichtFrame = [&](int shown) {
        for (int h = 0; h < 2; ++h)
            terrains[h].node->setVisible(h == shown);
        // Lets the device handle its window events; this is part of the timed frame.
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 51, 51, 255));
        manager->drawAll();
        driver->endScene();
        // endScene swaps the buffers, and the finish then waits for the GL as EndFrame does for
        // our frames.
        glFinish();
    };

    // The loop below runs one frame more than this and drops frame 0, so 25 large frames leave 24
    // samples.
    const int frames = size == SceneSize::Large ? 24 : 60;
    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> irrlicht[2];
    for (auto _ : state) {
        // Frame 0 of each fills the buffers and builds the drivers' code.
        for (int f = 0; f <= frames; ++f) {
            MakeGlTestContextCurrent();
            Clock::time_point t0 = Clock::now();
            scene.DrawFrame();
            EndFrame();
            if (f > 0)
                ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            t0 = Clock::now();
            BareFrame(scene, false);
            EndFrame();
            if (f > 0)
                bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            // Switched once for both Irrlicht frames, before their clocks start; the top of the
            // loop switches back.
            makeIrrlichtCurrent();
            for (int h = 0; h < 2; ++h) {
                t0 = Clock::now();
                irrlichtFrame(h);
                if (f > 0)
                    irrlicht[h].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        }
    }
    // Closing posts a quit message, which the call to run then handles before the device is
    // released.
    device->closeDevice();
    device->run();
    device->drop();
    // Dropping the device takes its context away, so ours must be current again before the scene
    // deletes its buffer names.
    MakeGlTestContextCurrent();
    scene.objectBuffers.Release();
    // AddRenderRows looks for "side by side 2M" as a literal, so the key depends on the name of
    // the Large size.
    const std::string key = std::string("side by side ") + SceneSizeName(size);
    RenderFigures()[key + " ours"] = Median(ours);
    RenderFigures()[key + " bare"] = Median(bare);
    RenderFigures()[key + " irrlicht buffers"] = Median(irrlicht[0]);
    RenderFigures()[key + " irrlicht arrays"] = Median(irrlicht[1]);
    state.counters["ours_ms"] = Median(ours);
    state.counters["bare_ms"] = Median(bare);
    state.counters["irrlicht_vbo_ms"] = Median(irrlicht[0]);
    state.counters["irrlicht_arrays_ms"] = Median(irrlicht[1]);
}

}  // namespace

void RegisterRenderCases()
{
    const SceneSize sizes[] = {SceneSize::Small, SceneSize::Medium, SceneSize::Large};
    for (SceneSize size : sizes)
        for (Path path : {Path::Buffers, Path::ClientArrays, Path::Immediate}) {
            // Immediate mode has no small case; AddRenderRows still asks for that row, and the
            // missing key leaves it out.
            if (path == Path::Immediate && size == SceneSize::Small)
                continue;
            benchmark::RegisterBenchmark(
                (std::string("render/terrain/") + SceneSizeName(size) + "/" + PathKey(path)).c_str(), RenderCase,
                Layout::Terrain, size, path)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    // The clutter runs at the medium size alone and without immediate mode, matching the two
    // clutter rows of the table.
    for (Path path : {Path::Buffers, Path::ClientArrays})
        benchmark::RegisterBenchmark((std::string("render/clutter-boxes/200k/") + PathKey(path)).c_str(), RenderCase,
                                     Layout::ClutterBoxes, SceneSize::Medium, path)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    // Last: it makes a context of its own current.
    benchmark::RegisterBenchmark("render/terrain/2M/irrlicht", IrrlichtRenderCase, SceneSize::Large)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void AddRenderRows()
{
    std::map<std::string, double>& f = RenderFigures();
    // Adds a row only when both medians exist. The test also keeps [] from inserting a zero for a
    // case that did not run.
    const auto row = [&f](const std::string& caseName, const std::string& key, const std::string& size,
                          const std::string& reference, const std::string& referenceKey) {
        if (f.count(key) && f.count(referenceKey))
            AddBenchRow(caseName, size, f[key], reference, f[referenceKey]);
    };
    const SceneSize sizes[] = {SceneSize::Small, SceneSize::Medium, SceneSize::Large};
    for (SceneSize size : sizes) {
        const std::string name = LayoutName(Layout::Terrain, size);
        row("DrawFrame ms/frame, buffer objects", "buffers " + name, name, "bare glDrawElements",
            "buffers " + name + " bare");
        row("DrawFrame ms/frame, client arrays", "arrays " + name, name, "bare glDrawElements",
            "arrays " + name + " bare");
        row("DrawFrameImmediate ms/frame", "immediate " + name, name, "bare immediate mode",
            "immediate " + name + " bare");
    }
    const std::string clutter = LayoutName(Layout::ClutterBoxes, SceneSize::Medium);
    row("DrawFrame ms/frame, buffer objects", "buffers " + clutter, clutter, "bare glDrawElements",
        "buffers " + clutter + " bare");
    row("DrawFrame ms/frame, client arrays", "arrays " + clutter, clutter, "bare glDrawElements",
        "arrays " + clutter + " bare");
    // RenderCase makes the buffer object floors for the large terrain only, so these comparisons
    // are outside the loop over sizes.
    const std::string large = LayoutName(Layout::Terrain, SceneSize::Large);
    row("DrawFrame ms/frame, buffer objects", "buffers " + large, large, "bare buffer objects",
        "buffers " + large + " bare buffers");
    row("DrawFrame ms/frame, buffer objects", "buffers " + large, large, "bare buffer objects, interleaved",
        "buffers " + large + " bare interleaved");
    // These figures of ours come from the run that alternates with Irrlicht, not from RenderCase,
    // so that both sides were measured under the same conditions.
    const std::string side = "side by side 2M";
    row("DrawFrame ms/frame, buffer objects, beside Irrlicht", side + " ours", large, "bare glDrawElements",
        side + " bare");
    row("DrawFrame ms/frame, buffer objects, beside Irrlicht", side + " ours", large, "irrlicht buffer objects",
        side + " irrlicht buffers");
    row("DrawFrame ms/frame, buffer objects, beside Irrlicht", side + " ours", large, "irrlicht client arrays",
        side + " irrlicht arrays");
    if (!RendererName().empty())
        std::printf("GL renderer: %s\n", RendererName().c_str());
}
