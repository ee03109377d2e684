// Scenes of many pieces, each beside Bullet with its broadphase in the same
// run: the walk over the 2M terrain cut into tiles and through the clutter
// with one object a box, each beside the same triangles as one object, and
// the physics step with many colliders on the 200k terrain, where Bullet
// sweeps every sphere against the terrain and the other spheres.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "BenchCases.h"
#include "BenchGrid.h"
#include "BenchScenes.h"
#include "BenchTable.h"
#include "BulletSlide.h"
#include "CollisionCases.h"
#include "scene/Scene.h"
#include "load/GeometryFile.h"
#include "support/GlTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;

// The common face of a case for the three drivers below: RunCase, ScaleCallgrindChild and
// PairedRun. Building happens in the constructor, outside what is measured; state such as a
// position or a frame number is carried from one Unit to the next, so units must run in sequence
// on the same object.
class Workload {
public:
    // Virtual because the drivers hold cases as unique_ptr<Workload> and delete them through this
    // base.
    virtual ~Workload() {}
    // One move of the walk, or one physics step.
    virtual void Unit() = 0;
};

// The 2M terrain cut into tiles x tiles objects of their own vertices.
std::vector<BenchMesh> TerrainTiles(int tilesPerSide)
{
    const BenchMesh whole = MakeBenchMesh(SceneKind::Terrain, SceneSize::Large);
    const int quads = 1000;
    const int row = quads + 1;
    // Integer division, so tilesPerSide has to divide 1000 or the far rows and columns are lost.
    // With 100 tiles a side, per is 10: a tile has 11 x 11 vertices and 10 x 10 x 2 = 200
    // triangles.
    const int per = quads / tilesPerSide;
    std::vector<BenchMesh> tiles;
    for (int tj = 0; tj < tilesPerSide; ++tj)
        for (int ti = 0; ti < tilesPerSide; ++ti) {
            BenchMesh tile;
            // The bounds are inclusive, so neighbouring tiles both hold a copy of their shared
            // border row or column and no gap opens between them.
            for (int j = 0; j <= per; ++j)
                for (int i = 0; i <= per; ++i) {
                    // Index in the whole grid, row by row. With per 100, tile tj = 1, ti = 2 and
                    // local j = 0, i = 3 give 100 * 1001 + 203 = 100303.
                    const int v = (tj * per + j) * row + ti * per + i;
                    tile.vertices.insert(tile.vertices.end(), &whole.vertices[3 * v], &whole.vertices[3 * v + 3]);
                }
            for (int j = 0; j < per; ++j)
                for (int i = 0; i < per; ++i) {
                    // Indices are local to the tile, whose rows are per + 1 vertices long. With
                    // per 100, quad 0 becomes (0, 1, 102) and (0, 102, 101), two triangles that
                    // share the diagonal 0-102.
                    const int32_t a = j * (per + 1) + i;
                    tile.indices.insert(tile.indices.end(), {a, a + 1, a + per + 2, a, a + per + 2, a + per + 1});
                }
            tiles.push_back(std::move(tile));
        }
    return tiles;
}

// Each piece gets a centre vertex in the middle of its bounds, as a scene file
// names one; it is in no triangle.
void AddCentre(BenchMesh& mesh)
{
    // The limits start inside out, so that the first vertex replaces both. A mesh without vertices
    // leaves them so, and the centre comes out as 0, 0, 0.
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t v = 0; v < mesh.vertices.size(); v += 3)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], mesh.vertices[v + k]);
            hi[k] = std::max(hi[k], mesh.vertices[v + k]);
        }
    // Appended after the scan, so the centre is the last vertex and the existing indices stay
    // valid; OursWalk finds it as VertexCount() - 1.
    for (int k = 0; k < 3; ++k)
        mesh.vertices.push_back((lo[k] + hi[k]) / 2.0f);
}

// Our engine: the pieces, each with the grid the loader builds, then the
// player's collider, moved on the walk by MoveWithCollision.
class OursWalk : public Workload {
public:
    // Takes the pieces by value, since AddCentre changes them before they are copied into the
    // scene.
    explicit OursWalk(std::vector<BenchMesh> pieces)
    {
        const int32_t n = static_cast<int32_t>(pieces.size());
        // Objects 0 to n - 1 are the pieces and object n is the player. All are added at once,
        // before references into scene.objects are taken.
        scene.AddObjects(n + 1);
        for (int32_t i = 0; i < n; ++i) {
            AddCentre(pieces[i]);
            SceneObject& o = scene.objects[i];
            CopyBenchMesh(pieces[i], o);
            // Relies on AddCentre having run before the copy: the last vertex is then the centre.
            // It is set before ComputeBoundRadius, so the radius is worked out with the centre
            // already known.
            o.centreVertexIndex = o.VertexCount() - 1;
            o.ComputeBoundRadius();
            BuildBenchIndex(o);
        }
        player = n;
        SceneObject& p = scene.objects[player];
        // The player is five vertices on one point with a single triangle whose corners are all
        // vertex 0, so it has no area of its own.
        p.ResizeVertices(5);
        p.ResizeTriangles(1);
        std::fill(p.indices, p.indices + 3, 0);
        p.centreVertexIndex = 0;
        p.AddCollisionPacket();
        Place(Vector3(kWalkStart[0], kWalkStart[1], kWalkStart[2]));
    }

    void Unit() override
    {
        // The walk's position is kept in the player's vertices: Unit reads vertex 0, and Place
        // writes back where MoveWithCollision ended, which is the start of the next move.
        const Vector3 start = scene.objects[player].vertices[0];
        float motion[3];
        walk.NextMotion(start.x, start.y, motion);
        // Only the mover's own vertices are written outside the step: no
        // sweep of its own is ever made against them.
        Place(scene.MoveWithCollision(player, start, Vector3(motion[0], motion[1], motion[2])));
    }

private:
    void Place(Vector3 p)
    {
        // The five vertices move together, so vertex 0 can stand for the whole collider when it is
        // read back.
        for (int i = 0; i < 5; ++i)
            scene.objects[player].vertices[i] = p;
    }
    Scene scene;
    // Index of the mover in scene.objects, equal to the number of pieces.
    int32_t player;
    BenchWalk walk;
};

// Bullet's world: every piece a scaled BVH mesh object in the broadphase.
class BulletWorld {
public:
    BulletWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}
    // The world lets go of its objects before they go.
    ~BulletWorld()
    {
        // Runs before the members are destroyed. The pieces are declared last and so go first,
        // while the world still exists and would otherwise hold pointers to freed objects.
        for (const std::unique_ptr<Piece>& p : pieces)
            world.removeCollisionObject(&p->object);
    }

    void AddMesh(const BenchMesh& mesh)
    {
        // On the heap, so that the addresses Bullet keeps stay fixed when the vector of pieces
        // grows.
        Piece* p = new Piece();
        pieces.emplace_back(p);
        // btTriangleIndexVertexArray refers to the arrays it is given and does not copy them, so
        // the piece keeps its own copy for as long as the shape lives.
        p->vertices = mesh.vertices;
        p->indices = mesh.indices;
        p->array.reset(new btTriangleIndexVertexArray(mesh.TriangleCount(), p->indices.data(), 3 * sizeof(int32_t),
                                                      mesh.VertexCount(), p->vertices.data(), 3 * sizeof(float)));
        p->shape.reset(new btBvhTriangleMeshShape(p->array.get(), true));
        // Scales the scene by 1/2, 1/2 and 1/5, so that a sphere of radius 1 here stands for an
        // ellipsoid with half axes 2, 2 and 5 in scene units. Positions and motions handed to this
        // world must be divided by the same 2, 2 and 5.
        p->scaled.reset(new btScaledBvhTriangleMeshShape(p->shape.get(), btVector3(0.5f, 0.5f, 0.2f)));
        p->object.setCollisionShape(p->scaled.get());
        world.addCollisionObject(&p->object);
    }

    // The order of these four matters: the dispatcher is built from the configuration, and the
    // world from all three. Destruction runs the other way, so the world goes before what it
    // points to.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;

private:
    // Members are destroyed from last to first: the object, then the scaled shape, the BVH shape
    // it wraps, the index array and at last the raw data. Each of them points to something above
    // it, so keep this order.
    struct Piece {
        std::vector<float> vertices;
        std::vector<int32_t> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
        std::unique_ptr<btScaledBvhTriangleMeshShape> scaled;
        btCollisionObject object;
    };
    std::vector<std::unique_ptr<Piece>> pieces;
};

class BulletWalk : public Workload {
public:
    explicit BulletWalk(const std::vector<BenchMesh>& pieces) : sphere(1.0f)
    {
        for (const BenchMesh& piece : pieces)
            bullet.AddMesh(piece);
        bullet.world.updateAabbs();
        // Held in the scaled space of BulletWorld, not in scene units.
        position = btVector3(kWalkStart[0] / 2.0f, kWalkStart[1] / 2.0f, kWalkStart[2] / 5.0f);
    }

    void Unit() override
    {
        float motion[3];
        // NextMotion works in scene units, as in OursWalk, so x and y are scaled back by 2 before
        // the call and the motion is divided by 2, 2 and 5 after it. Both engines thus follow the
        // same walk rules.
        walk.NextMotion(position.x() * 2.0f, position.y() * 2.0f, motion);
        BulletSlide(bullet.world, sphere, position, btVector3(motion[0] / 2.0f, motion[1] / 2.0f, motion[2] / 5.0f));
    }

private:
    BulletWorld bullet;
    btSphereShape sphere;
    btVector3 position;
    BenchWalk walk;
};

const BenchMesh& Terrain200k()
{
    // Built on the first call and kept until the program ends, so OursColliders and
    // BulletColliders share one mesh and later cases do not generate it again.
    static BenchMesh mesh = MakeBenchMesh(SceneKind::Terrain, SceneSize::Medium);
    return mesh;
}

// Collider k of n starts on a lattice 6 units apart and heads for its own
// corner, turning back every 50 frames, so neighbours meet.
Vector3 ColliderStart(int k, int n)
{
    // The smallest square lattice that holds n, centred on the origin. For n = 10, side is 4 and x
    // runs -9, -3, 3, 9; collider 9 has column 1 and row 2, and so starts at (-3, 3, 14).
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return Vector3(-3.0f * side + 3.0f + 6.0f * (k % side), -3.0f * side + 3.0f + 6.0f * (k / side), 14.0f);
}

Vector3 ColliderMotion(int k, int frame)
{
    // The two low bits of k pick the corner: 0 goes to -x -y, 1 to +x -y, 2 to -x +y and 3 to +x
    // +y. In a row that holds both 1 and 2, the 6 units between them in x shrink by 0.4 a frame.
    const float sx = (k & 1) ? 0.2f : -0.2f;
    const float sy = (k & 2) ? 0.2f : -0.2f;
    // Frames 0 to 49 go out, up to 50 * 0.2 = 10 units on each axis, and frames 50 to 99 ask for
    // the same way back. The z part is 0; falling is not part of this motion.
    return Vector3((frame / 50) % 2 ? -sx : sx, (frame / 50) % 2 ? -sy : sy, 0.0f);
}

class OursColliders : public Workload {
public:
    explicit OursColliders(int n) : count(n)
    {
        // Object 0 is the terrain and collider k is object 1 + k, an offset that Unit uses too.
        scene.AddObjects(1 + n);
        SceneObject& level = scene.objects[0];
        CopyBenchMesh(Terrain200k(), level);
        level.ComputeBoundRadius();
        BuildBenchIndex(level);
        for (int k = 0; k < n; ++k) {
            SceneObject& o = scene.objects[1 + k];
            o.ResizeVertices(5);
            o.ResizeTriangles(1);
            std::fill(o.indices, o.indices + 3, 0);
            // As with the player in OursWalk, the five vertices share one point, here the start of
            // collider k.
            for (int i = 0; i < 5; ++i)
                o.vertices[i] = ColliderStart(k, n);
            o.AddCollisionPacket();
            o.AddPhysicsBody();
        }
    }

    void Unit() override
    {
        // All the motions are applied first and then one PhysicsStep handles every collider
        // together, whereas BulletColliders finishes one sphere before it starts the next.
        for (int k = 0; k < count; ++k) {
            const Vector3 m = ColliderMotion(k, frame);
            scene.objects[1 + k].transform.Translate(m.x, m.y, m.z);
        }
        scene.PhysicsStep();
        ++frame;
    }

private:
    Scene scene;
    int count;
    int frame = 0;
};

// Bullet: every collider a unit sphere in the broadphase, slid as the walk
// slides, against the terrain and every other sphere, with the same fall.
class BulletColliders : public Workload {
public:
    // The vector of objects gets its full size here and must never grow: the world keeps pointers
    // to its elements.
    explicit BulletColliders(int n) : count(n), sphere(1.0f), objects(n), positions(n), fall(n, 0.0f)
    {
        bullet.AddMesh(Terrain200k());
        for (int k = 0; k < n; ++k) {
            const Vector3 s = ColliderStart(k, n);
            positions[k] = btVector3(s.x / 2.0f, s.y / 2.0f, s.z / 5.0f);
            // One sphere shape serves all the objects. It is declared before them and so outlives
            // them.
            objects[k].setCollisionShape(&sphere);
            objects[k].getWorldTransform().setOrigin(positions[k]);
            bullet.world.addCollisionObject(&objects[k]);
        }
        bullet.world.updateAabbs();
    }
    // The objects are destroyed before the BulletWorld member, which is declared first, so they
    // have to leave the world here.
    ~BulletColliders() override
    {
        for (btCollisionObject& o : objects)
            bullet.world.removeCollisionObject(&o);
    }

    void Unit() override
    {
        for (int k = 0; k < count; ++k) {
            // Downward speed in scene units per frame, growing by 0.1 while nothing stops it:
            // -0.1, -0.2, -0.3, or 0.6 units down after three free frames. When Slide returns true
            // it starts again from 0.
            fall[k] -= 0.1f;
            const Vector3 m = ColliderMotion(k, frame);
            // Brought into the scaled space of BulletWorld. The fall takes the place of the
            // motion's z, which is 0.
            const btVector3 rest(m.x / 2.0f, m.y / 2.0f, fall[k] / 5.0f);
            if (Slide(k, rest))
                fall[k] = 0.0f;
            // The object and its box follow at once, inside the loop, so the spheres that come
            // later in the same frame sweep against the new place and not the old one.
            objects[k].getWorldTransform().setOrigin(positions[k]);
            bullet.world.updateSingleAabb(&objects[k]);
        }
        ++frame;
    }

private:
    // The sphere's own object is left out of its sweeps.
    bool Slide(int k, btVector3 rest) { return BulletSlide(bullet.world, sphere, positions[k], rest, &objects[k]); }

    BulletWorld bullet;
    int count;
    btSphereShape sphere;
    std::vector<btCollisionObject> objects;
    std::vector<btVector3> positions;
    // One downward speed for each sphere, in scene units, unlike positions, which are scaled.
    std::vector<float> fall;
    int frame = 0;
};

struct ScaleCase {
    std::string name;  // benchmark name after "scale/"
    int timedUnits;    // moves or steps timed
    int countedUnits;  // moves or steps under callgrind
    // Builds the workload when the case is run, not when it is listed, so listing the cases costs
    // no meshes. The caller owns the returned pointer.
    std::function<Workload*()> make;
    int firstUnits = 1;  // run before any is timed or counted: what is built on first use, the colliders' fall
};

std::vector<BenchMesh> ClutterPieces(SceneSize size) { return MakeClutterObjects(size); }

const std::vector<ScaleCase>& Cases()
{
    // Filled on the first call and not changed after that. RegisterScaleCases hands out pointers
    // to the elements, so adding to the vector later would leave them dangling.
    static std::vector<ScaleCase> cases;
    if (!cases.empty())
        return cases;
    // Each divides the 1000 quads of the terrain, as TerrainTiles needs. The names carry the
    // square: side 50 gives "tiles-2500", which AddScaleRows looks up by that spelling.
    const int tileSides[] = {1, 10, 50, 100};
    for (int side : tileSides) {
        const std::string where = "tiles-" + std::to_string(side * side);
        // The side is captured by value, because the loop is long over when the lambda is called.
        cases.push_back({where + "/ours", 10000, 2000, [side] { return new OursWalk(TerrainTiles(side)); }});
        cases.push_back({where + "/bullet", 10000, 2000, [side] { return new BulletWalk(TerrainTiles(side)); }});
    }
    const SceneSize clutterSizes[] = {SceneSize::Small, SceneSize::Medium};
    for (SceneSize size : clutterSizes) {
        const std::string where = std::string("clutter-") + SceneSizeName(size);
        // The whole clutter as a single object: the braces make a vector of one mesh. It is the
        // reference for the "-boxes" case of the same size.
        cases.push_back({where + "-one/ours", 10000, 2000,
                         [size] { return new OursWalk({MakeBenchMesh(SceneKind::Clutter, size)}); }});
        cases.push_back({where + "-boxes/ours", 10000, 2000, [size] { return new OursWalk(ClutterPieces(size)); }});
        cases.push_back({where + "-boxes/bullet", 10000, 2000, [size] { return new BulletWalk(ClutterPieces(size)); }});
    }
    const int colliders[] = {10, 100, 1000, 3000};
    for (int n : colliders) {
        const std::string where = "colliders-" + std::to_string(n);
        const int timed = n >= 3000 ? 30 : 100;
        // Counts 10 steps for 10 and 100 colliders, 3 for 1000 and 2 for 3000.
        const int counted = n >= 3000 ? 2 : n >= 1000 ? 3 : 10;
        // Counted once every collider has landed and they push each other.
        cases.push_back({where + "/ours", timed, counted, [n] { return new OursColliders(n); }, 60});
        cases.push_back({where + "/bullet", timed, counted, [n] { return new BulletColliders(n); }, 60});
    }
    return cases;
}

struct Figures {
    // Negative means not measured. AddScaleRows leaves out the instruction rows unless both sides
    // are above 0.
    double medianNs = -1.0;
    double instructions = -1.0;
};

std::map<std::string, Figures>& Results()
{
    // Keyed by case name. RunCase creates the entry, CountScaleInstructions adds to it and
    // AddScaleRows reads it, so they have to run in that order.
    static std::map<std::string, Figures> results;
    return results;
}

void RunCase(benchmark::State& state, const ScaleCase* c)
{
    // Built before the timing loop, so meshes, grids and BVHs are in neither the benchmark's time
    // nor the median.
    std::unique_ptr<Workload> work(c->make());
    std::vector<double> ns;
    for (auto _ : state) {
        // Inside the loop but not in ns: these units count towards the benchmark's own time, not
        // towards the median. The cases are registered with one iteration, so they run once.
        for (int u = 0; u < c->firstUnits; ++u)
            work->Unit();
        for (int u = 0; u < c->timedUnits; ++u) {
            // Each unit gets its own clock pair, so that a median can be taken and a few slow
            // units do not shift the figure as they would a mean.
            const Clock::time_point t0 = Clock::now();
            work->Unit();
            ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
        }
    }
    Results()[c->name].medianNs = Median(ns);
    state.counters["median_ns"] = Median(ns);
}

double CountInstructions(const ScaleCase& c)
{
    // Passes on the number of units that ScaleCallgrindChild runs between starting and stopping
    // the instrumentation; the two must agree for a figure per unit.
    return CallgrindInstructions("--callgrind-scale '" + c.name + "'", c.countedUnits);
}

// Loading a scene whose globals hold 10^5 entries of one keyword: lights, or
// textures each of its own file (2 x 2 TGA images), in a folder of their own.
const int kEntries = 100000;

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    // The length comes from the string and not from a terminator, so the zero bytes in the
    // geometry and the TGA data are written too.
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string EntryScene(bool textures)
{
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/korvel-bench-entries-XXXXXX";
    if (!mkdtemp(pattern))
        return std::string();
    const std::string folder = pattern;
    std::string bin;
    AppendGeometryInt(bin, 1);
    // A fixed field of 50 bytes: the name and then zeros, appended whole. The same name opens the
    // first block of s.atr below.
    char field[50] = "Speck";
    bin.append(field, sizeof field);
    AppendGeometryInt(bin, 3);
    AppendGeometryInt(bin, 1);
    for (int k = 0; k < 8; ++k)
        AppendGeometryInt(bin, 0);
    // Three corners of three floats, followed by one triangle over them, so the geometry adds next
    // to nothing to the load time.
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        AppendGeometryFloat(bin, f);
    for (int32_t i : {0, 1, 2})
        AppendGeometryInt(bin, i);
    for (int i = 0; i < 9; ++i)
        AppendGeometryFloat(bin, 1.0f);
    WriteBytes(folder + "/s.bin", bin);
    std::string atr = "Speck {\n}\nGLOBALS {\n";
    // The length is given because the literal starts with a zero byte; without it the string would
    // end up empty.
    std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0", 18);  // 2 x 2, 24 bits
    // 2 x 2 pixels of 3 bytes make the 12 bytes of the image.
    tga.append(12, '\x40');
    char line[256];
    for (int k = 0; k < kEntries; ++k) {
        if (textures) {
            // Names of letters, digits and dots only, read from the folder
            // the load runs in.
            std::snprintf(line, sizeof line, "t%06d.tga", k);
            // A file of its own for each entry, from t000000.tga to t099999.tga, so no two entries
            // share a name.
            WriteBytes(folder + "/" + line, tga);
            atr += std::string(" *TEXTURE ") + line + "\n";
        } else {
            atr += " *LIGHT 0.1 0.1 0.1 1 0.8 0.8 0.8 1 0 0 0 1 1 2 3 1 0 0 -1 0 180 1 0 0\n";
        }
    }
    atr += "}\n";
    WriteBytes(folder + "/s.atr", atr);
    return folder;
}

void RemoveEntryScene(const std::string& folder, bool textures)
{
    char line[256];
    if (textures)
        for (int k = 0; k < kEntries; ++k) {
            // Must build the same names as EntryScene, or files stay behind.
            std::snprintf(line, sizeof line, "%s/t%06d.tga", folder.c_str(), k);
            std::remove(line);
        }
    std::remove((folder + "/s.bin").c_str());
    std::remove((folder + "/s.atr").c_str());
    // The folder goes last, since a directory can be removed only when it is empty.
    std::remove(folder.c_str());
}

std::map<std::string, double>& EntryFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

void LoadEntries(benchmark::State& state, bool textures)
{
    // Checked before any file is written, so a skip at this point leaves nothing on disk.
    if (!EnsureGlTestContext()) {
        state.SkipWithError(("no GL context: " + GlTestContextError()).c_str());
        return;
    }
    MakeGlTestContextCurrent();
    // Writing the files comes before the clock starts and is not part of ms.
    const std::string folder = EntryScene(textures);
    double ms = -1.0;
    int32_t loaded = 0;
    int32_t named = 0;
    char here[4096];
    // The working folder is noted first, so it can be restored after the load. The scene is then
    // opened by its bare name, as are its textures.
    if (!getcwd(here, sizeof here) || chdir(folder.c_str()) != 0) {
        state.SkipWithError("cannot enter the scene's folder");
        return;
    }
    for (auto _ : state) {
        // A fresh scene inside the loop. Its destruction falls after ms is taken and is not in the
        // figure.
        Scene scene;
        const Clock::time_point t0 = Clock::now();
        scene.LoadScene("s.bin");
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        loaded = textures ? scene.textureCount : scene.lightCount;
        for (int32_t t = 0; t < scene.textureCount; ++t)
            named += scene.textures[t].name[0] != '\0' ? 1 : 0;
    }
    // Leaves the folder before it is deleted. RemoveEntryScene uses the absolute path, so it works
    // from here.
    if (chdir(here) != 0)
        state.SkipWithError("cannot return to the working folder");
    RemoveEntryScene(folder, textures);
    EntryFigures()[textures ? "textures" : "lights"] = ms;
    state.counters["ms"] = ms;
    state.counters["entries"] = loaded;
    state.counters["loaded_textures"] = named;
}

}  // namespace

void RegisterScaleCases()
{
    for (const ScaleCase& c : Cases())
        benchmark::RegisterBenchmark(("scale/" + c.name).c_str(), RunCase, &c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale/load-100000-lights/ours", LoadEntries, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale/load-100000-textures/ours", LoadEntries, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

int ScaleCallgrindChild(const char* name)
{
    for (const ScaleCase& c : Cases()) {
        if (c.name != name)
            continue;
        // Building and the first units run before instrumentation starts, so they are left out of
        // the count.
        std::unique_ptr<Workload> work(c.make());
        for (int u = 0; u < c.firstUnits; ++u)
            work->Unit();
        CALLGRIND_START_INSTRUMENTATION;
        // Clears the counters after the switch-on, so that the figure covers the counted units
        // alone.
        CALLGRIND_ZERO_STATS;
        for (int u = 0; u < c.countedUnits; ++u)
            work->Unit();
        CALLGRIND_STOP_INSTRUMENTATION;
        return 0;
    }
    // No case has this name; 0 means that one was run.
    return 1;
}

namespace {

// One move of a collision case's walker on its walk.
class WalkerWork : public Workload {
public:
    explicit WalkerWork(std::unique_ptr<CollisionWalker> w) : walker(std::move(w)) {}
    void Unit() override
    {
        float motion[3];
        // Unlike BulletWalk there is no scaling here: position stays in scene units, and Move gets
        // it along with the motion.
        walk.NextMotion(position[0], position[1], motion);
        walker->Move(motion, position);
    }

private:
    std::unique_ptr<CollisionWalker> walker;
    BenchWalk walk;
    float position[3] = {kWalkStart[0], kWalkStart[1], kWalkStart[2]};
};

// A scale case by its name, or a collision case as walk/KIND/SIZE/ENGINE.
std::unique_ptr<Workload> WorkloadNamed(const std::string& name, int* firstUnits)
{
    *firstUnits = 1;
    // Scale cases are tried first and bring their own firstUnits; a collision case keeps the 1 set
    // above.
    for (const ScaleCase& c : Cases())
        if (c.name == name) {
            *firstUnits = c.firstUnits;
            return std::unique_ptr<Workload>(c.make());
        }
    for (SceneKind kind : {SceneKind::Terrain, SceneKind::Dense, SceneKind::Clutter, SceneKind::Walls})
        for (SceneSize size : {SceneSize::Small, SceneSize::Medium, SceneSize::Large})
            for (CollisionEngine engine : {CollisionEngine::Ours, CollisionEngine::Bullet, CollisionEngine::Irrlicht})
                if (name == std::string("walk/") + SceneKindName(kind) + "/" + SceneSizeName(size) + "/" +
                                CollisionEngineName(engine)) {
                    // Reached for the matching name alone, so the other combinations cost a string
                    // comparison and no mesh.
                    const BenchMesh mesh = MakeBenchMesh(kind, size);
                    return std::unique_ptr<Workload>(new WalkerWork(MakeWalker(engine, mesh)));
                }
    return nullptr;
}

}  // namespace

int PairedRun(const char* first, const char* second, int units)
{
    int firstUnitsA = 1, firstUnitsB = 1;
    std::unique_ptr<Workload> a = WorkloadNamed(first, &firstUnitsA);
    std::unique_ptr<Workload> b = WorkloadNamed(second, &firstUnitsB);
    // Names the first of the two that was not found.
    if (!a || !b) {
        std::fprintf(stderr, "unknown case: %s\n", !a ? first : second);
        return 1;
    }
    // Each side runs its own warm-up in full before any unit is timed, so colliders have had their
    // 60 steps.
    for (int u = 0; u < firstUnitsA; ++u)
        a->Unit();
    for (int u = 0; u < firstUnitsB; ++u)
        b->Unit();
    // Unit by unit, each in turn first, so that both see the same moments of
    // the machine and neither always follows the other.
    std::vector<double> nsA, nsB;
    const auto timed = [](Workload& w, std::vector<double>& ns) {
        const Clock::time_point t0 = Clock::now();
        w.Unit();
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    };
    for (int u = 0; u < units; ++u) {
        // Even units run a first and odd units b first: a b, b a, a b and so on.
        if (u % 2 == 0) {
            timed(*a, nsA);
            timed(*b, nsB);
        } else {
            timed(*b, nsB);
            timed(*a, nsA);
        }
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0.0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / v.size();
    };
    const double medianA = Median(nsA), medianB = Median(nsB);
    // The ratios are first over second, so below 1 the first case is the faster: medians of 500
    // and 1000 ns print 0.500.
    std::printf("paired %s | %s | %d units | median ns %.0f %.0f ratio %.3f | mean ns %.0f %.0f ratio %.3f\n", first,
                second, units, medianA, medianB, medianA / medianB, mean(nsA), mean(nsB), mean(nsA) / mean(nsB));
    return 0;
}

void CountScaleInstructions()
{
    for (const ScaleCase& c : Cases()) {
        auto it = Results().find(c.name);
        // A case without an entry was not run by the benchmark, for example because a filter left
        // it out, so it is not counted either.
        if (it == Results().end())
            continue;
        it->second.instructions = CountInstructions(c);
        std::fprintf(stderr, "callgrind scale/%s: %.0f instructions per unit over %d\n", c.name.c_str(),
                     it->second.instructions, c.countedUnits);
    }
}

void AddScaleRows()
{
    // Looks up with find and not with [], so asking for a case that was not run adds no empty
    // entry.
    auto get = [](const std::string& name) -> const Figures* {
        auto it = Results().find(name);
        return it == Results().end() ? nullptr : &it->second;
    };
    auto rows = [&](const std::string& what, const std::string& where, const std::string& ours,
                    const std::string& reference, const std::string& referenceName) {
        const Figures* a = get(ours);
        const Figures* b = get(reference);
        // A row needs both sides; when one was not run, the pair is dropped without a message.
        if (!a || !b)
            return;
        AddBenchRow(what + " ns median", where, a->medianNs, referenceName, b->medianNs);
        if (a->instructions > 0.0 && b->instructions > 0.0)
            AddBenchRow(what + " instructions", where, a->instructions, referenceName, b->instructions);
    };
    // The squares of the tile sides in Cases(). They must be kept in step with that list, or the
    // lookups find nothing and the rows vanish.
    for (int tiles : {1, 100, 2500, 10000}) {
        const std::string where = "terrain 2M, " + std::to_string(tiles) + (tiles == 1 ? " object" : " tiles");
        const std::string name = "tiles-" + std::to_string(tiles);
        rows("collision per move", where, name + "/ours", name + "/bullet", "bullet");
        // Sets the tiled terrain against the same triangles as one object. With a single tile the
        // case would be compared with itself.
        if (tiles > 1)
            rows("collision per move", where, name + "/ours", "tiles-1/ours", "ours, one object");
    }
    // These have to be spelled as SceneSizeName gives them for the small and medium sizes, since
    // the case names are built from it.
    for (const char* size : {"20k", "200k"}) {
        const std::string name = std::string("clutter-") + size;
        rows("collision per move", std::string("clutter ") + size + ", one object a box", name + "-boxes/ours",
             name + "-boxes/bullet", "bullet");
        rows("collision per move", std::string("clutter ") + size + ", one object a box", name + "-boxes/ours",
             name + "-one/ours", "ours, one object");
    }
    for (int n : {10, 100, 1000, 3000}) {
        const std::string name = "colliders-" + std::to_string(n);
        rows("physics step", "terrain 200k, " + std::to_string(n) + " colliders", name + "/ours", name + "/bullet",
             "bullet (spheres in the broadphase)");
    }
    // Our engine against itself at three times the colliders: cost in proportion to their number
    // would show a factor of about 3.
    rows("physics step", "terrain 200k, 3000 colliders", "colliders-3000/ours", "colliders-1000/ours",
         "ours, 1000 colliders");
    for (const char* what : {"lights", "textures"})
        if (EntryFigures().count(what))
            AddBenchRow("load ms (LoadScene)",
                        std::string("100000 *") + (what[0] == 'l' ? "LIGHT" : "TEXTURE") + " entries in one block",
                        EntryFigures()[what], "target", 1000.0);
}
