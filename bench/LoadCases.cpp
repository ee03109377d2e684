// Loading: LoadScene of the 2M-triangle terrain as one object and as 10,000
// objects with an attribute block each, beside fread of the same bytes (the
// floor) and the reference engine's load of the mesh as a Wavefront .obj;
// and the heap an object costs when it holds next to nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <map>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "BenchCases.h"
#include "BenchScenes.h"
#include "BenchTable.h"
#include "scene/Scene.h"
#include "load/GeometryFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every case stores its median here under a short key, and AddLoadRows reads it after the runs. A
// key is present only once its case has run, which is how filtered-out cases are told apart.
std::map<std::string, double>& LoadFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

// Stays empty until BenchFolder has made a directory. RemoveLoadFiles reads it directly, so
// cleaning up after a run without load cases does not create a folder just to delete it.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

std::string BenchFolder()
{
    if (Folder().empty()) {
        // mkdtemp replaces the six X in place with a unique suffix, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/korvel-bench-XXXXXX";
        if (mkdtemp(pattern))
            Folder() = pattern;
    }
    return Folder();
}

// One object record of the geometry file: vertices, triangles (renumbered from
// first), white colours, no texture coordinates or tracks.
void PutObject(std::string& out, const std::string& name, const std::vector<float>& vertices,
               const std::vector<int32_t>& triangles)
{
    // The name takes a fixed 50 bytes whatever its length: at most 49 characters are copied and
    // the zero fill ends the string. "Tile7" gives 5 characters and 45 zero bytes.
    char field[50] = {};
    std::strncpy(field, name.c_str(), sizeof field - 1);
    out.append(field, sizeof field);
    // The vertices are flat x, y, z floats, so 363 floats count as 121 vertices.
    const int32_t v = static_cast<int32_t>(vertices.size() / 3);
    AppendGeometryInt(out, v);
    AppendGeometryInt(out, static_cast<int32_t>(triangles.size() / 3));
    // Ten ints come before the arrays: the two counts above, then eight zeros from here down to H.
    // The arrays that follow must be in the order vertices, indices, colours.
    for (int k = 0; k < 5; ++k)
        AppendGeometryInt(out, 0);
    AppendGeometryInt(out, 0);  // T
    AppendGeometryInt(out, 0);  // G
    AppendGeometryInt(out, 0);  // H
    for (float f : vertices)
        AppendGeometryFloat(out, f);
    for (int32_t i : triangles)
        AppendGeometryInt(out, i);
    // One colour of three components for each vertex, all 1.0; the number of floats has to equal
    // that of the vertices written above.
    for (int32_t i = 0; i < 3 * v; ++i)
        AppendGeometryFloat(out, 1.0f);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode and an explicit length, because the geometry bytes contain zeros that would end
    // a C string. An existing file of that name is replaced.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct LoadFiles {
    std::string single;  // .bin, one object
    std::string tiles;   // .bin, 10,000 objects
    std::string obj;     // the same mesh as Wavefront .obj
};

// Writes all the load files at the first call and returns the same paths from then on. Whichever
// load case runs first pays for this, so the cases call it ahead of their timed loops.
const LoadFiles& Files()
{
    static LoadFiles files;
    if (!files.single.empty())
        return files;
    const BenchMesh mesh = MakeBenchMesh(SceneKind::Terrain, SceneSize::Large);
    const std::string folder = BenchFolder();

    std::string bin;
    // A geometry file opens with its object count; the object records follow it directly.
    AppendGeometryInt(bin, 1);
    PutObject(bin, "Terrain", mesh.vertices, mesh.indices);
    files.single = folder + "/single.bin";
    WriteFile(files.single, bin);
    // The attribute file has the stem of its .bin. LoadOurs passes just the .bin path, so the two
    // names must stay in step.
    WriteFile(folder + "/single.atr", "Terrain {\n}\nGLOBALS {\n}\n");

    // 100 x 100 tiles of 10 x 10 quads, each its own object with its block.
    const int n = 1000;
    // n has to be the number of quads along a side of the Large terrain, since the index below
    // steps n + 1 vertices a row: 1000 x 1000 quads of two triangles are the 2M. It must also
    // divide evenly by tile, or the last rows and columns would be left out.
    const int tile = 10;
    std::string tiles;
    std::string atr;
    AppendGeometryInt(tiles, (n / tile) * (n / tile));
    for (int ty = 0; ty < n / tile; ++ty)
        for (int tx = 0; tx < n / tile; ++tx) {
            // Both vertex loops run to tile inclusive, giving 11 x 11 = 121 vertices. Vertices on
            // a border are repeated in the neighbouring tile, because an object's triangles index
            // its own vertices.
            std::vector<float> v;
            std::vector<int32_t> t;
            for (int j = 0; j <= tile; ++j)
                for (int i = 0; i <= tile; ++i) {
                    // The vertex's place in the whole mesh. For tx = 1, ty = 2, i = 3, j = 4 it is
                    // (20 + 4) * 1001 + 10 + 3 = 24037.
                    const int gi = (ty * tile + j) * (n + 1) + tx * tile + i;
                    v.insert(v.end(), {mesh.vertices[3 * gi], mesh.vertices[3 * gi + 1], mesh.vertices[3 * gi + 2]});
                }
            for (int j = 0; j < tile; ++j)
                for (int i = 0; i < tile; ++i) {
                    // Lower corner of the quad in the tile's own numbering, 11 vertices a row. For
                    // i = 3, j = 2 it is 25, and the two triangles are 25, 26, 37 and 25, 37, 36.
                    const int a = j * (tile + 1) + i;
                    t.insert(t.end(), {a, a + 1, a + tile + 2, a, a + tile + 2, a + tile + 1});
                }
            // Numbers the tiles row by row from Tile0 to Tile9999. The same string goes into the
            // object record and heads its attribute block, which ties the two together.
            const std::string name = "Tile" + std::to_string(ty * (n / tile) + tx);
            PutObject(tiles, name, v, t);
            atr += name + " {\n *NOCOLLIDER\n}\n";
        }
    atr += "GLOBALS {\n}\n";
    files.tiles = folder + "/tiles.bin";
    WriteFile(files.tiles, tiles);
    WriteFile(folder + "/tiles.atr", atr);

    std::string obj;
    // 64 bytes a float is 192 a vertex, enough for its own line and the two or so triangle lines
    // that go with it, so the appends below need not reallocate.
    obj.reserve(64u * mesh.vertices.size());
    char line[128];
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
        // y and z trade places because the reference engine has y up.
        std::snprintf(line, sizeof line, "v %.6g %.6g %.6g\n", mesh.vertices[i], mesh.vertices[i + 2],
                      mesh.vertices[i + 1]);
        obj += line;
    }
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        // Swapping two axes mirrors the mesh, so the second and third corners are swapped too, to
        // keep the facing. Wavefront indices start at 1: corners 0, 1, 1002 are written as "f 1
        // 1003 2".
        std::snprintf(line, sizeof line, "f %d %d %d\n", mesh.indices[i] + 1, mesh.indices[i + 2] + 1,
                      mesh.indices[i + 1] + 1);
        obj += line;
    }
    files.obj = folder + "/terrain.obj";
    WriteFile(files.obj, obj);
    return files;
}

void LoadOurs(benchmark::State& state, bool tiles)
{
    // Fetched before the loop, so that making the files is not part of any measurement.
    const std::string path = tiles ? Files().tiles : Files().single;
    std::vector<double> ms;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        {
            // The clock is read inside this scope, so the figure covers construction and loading
            // but not the Scene's destruction. The library's own time for the iteration does
            // include the destruction.
            Scene scene;
            scene.LoadScene(path.c_str());
            benchmark::DoNotOptimize(scene.objectCount);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    LoadFigures()[tiles ? "tiles" : "single"] = Median(ms);
    state.counters["median_ms"] = Median(ms);
}

// The buffer is kept from one load to the next, so after the first every
// read lands in pages the process already has. The fresh variant reads into
// memory newly mapped each time, as a first load's arrays are: the same
// copy, plus the page faults of the new memory.
void LoadFreadInto(benchmark::State& state, bool tiles, bool fresh, const char* figure)
{
    const std::string path = tiles ? Files().tiles : Files().single;
    std::vector<double> ms;
    std::vector<char> buffer;
    for (auto _ : state) {
        // Opening, finding the size and closing are all timed along with the read.
        const Clock::time_point t0 = Clock::now();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const size_t size = static_cast<size_t>(std::ftell(f));
        std::fseek(f, 0, SEEK_SET);
        if (fresh) {
            // Straight from the system: the allocator would hand back pages
            // an earlier case already touched.
            void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (bytes != MAP_FAILED) {
                // Consuming the returned count keeps the read from being treated as unused.
                benchmark::DoNotOptimize(std::fread(bytes, 1, size, f));
                // Unmapping gives the pages back, so the next iteration faults them in again. It
                // falls within the timed part.
                munmap(bytes, size);
            }
        } else {
            // Allocates and zero-fills in the first iteration; after that the size is unchanged
            // and this does nothing. The median keeps that one slower sample from setting the
            // figure.
            buffer.resize(size);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        }
        std::fclose(f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    LoadFigures()[figure] = Median(ms);
    state.counters["median_ms"] = Median(ms);
}

void LoadFread(benchmark::State& state, bool tiles)
{
    LoadFreadInto(state, tiles, false, tiles ? "tiles-fread" : "single-fread");
}

// Bound to the one-object file. The figure's name has to match the key that AddLoadRows looks up.
void LoadFreadFresh(benchmark::State& state) { LoadFreadInto(state, false, true, "single-fread-fresh"); }

void LoadIrrlichtObj(benchmark::State& state)
{
    const std::string path = Files().obj;
    std::vector<double> ms;
    irr::SIrrlichtCreationParameters parameters;
    // The null driver opens no window and draws nothing; just the engine's mesh loader is wanted
    // here. The device is made once, outside the timing.
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    irr::scene::ISceneManager* manager = device->getSceneManager();
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        irr::scene::IAnimatedMesh* mesh = manager->getMesh(path.c_str());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(mesh);
        // The engine caches meshes by file name. Without the removal, the next getMesh would
        // return the cached mesh and time a lookup instead of a load.
        if (mesh)
            manager->getMeshCache()->removeMesh(mesh);
    }
    device->drop();
    LoadFigures()["obj"] = Median(ms);
    state.counters["median_ms"] = Median(ms);
}

// Bytes the heap hands out, mapped blocks included.
double HeapInUse()
{
    // Blocks large enough to be mapped on their own are counted in hblkhd and not in uordblks, so
    // leaving either out would miss part of the arrays. mallinfo2 reports in size_t, which does
    // not wrap on large heaps as the int fields of mallinfo can.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Heap per object, over 10,000 objects: default-constructed (the Scene's
// array of records included), and loaded from a file whose objects hold one
// vertex (the designated vertices need one) and no triangles, with no
// attribute file. Each figure is beside the record's own size.
void ObjectHeap(benchmark::State& state)
{
    const int n = 10000;
    double defaultBytes = 0.0;
    double loadedBytes = 0.0;
    std::string bin;
    AppendGeometryInt(bin, n);
    for (int i = 0; i < n; ++i)
        PutObject(bin, "E" + std::to_string(i), {0.0f, 0.0f, 0.0f}, {});
    const std::string path = BenchFolder() + "/empty.bin";
    WriteFile(path, bin);
    for (auto _ : state) {
        {
            // Both readings are differences, so what is already allocated, such as bin, cancels
            // out. The second reading is taken while the Scene lives, and its own fixed cost is
            // spread over the 10,000 objects. The scope frees this Scene before the next
            // measurement starts.
            const double before = HeapInUse();
            Scene scene;
            scene.AddObjects(n);
            defaultBytes = (HeapInUse() - before) / n;
        }
        {
            const double before = HeapInUse();
            Scene scene;
            scene.LoadScene(path.c_str());
            loadedBytes = (HeapInUse() - before) / n;
        }
    }
    // Removed here because RemoveLoadFiles does not list this file, and the folder can be removed
    // only when empty.
    std::remove(path.c_str());
    LoadFigures()["object-default"] = defaultBytes;
    LoadFigures()["object-loaded"] = loadedBytes;
    state.counters["default_bytes"] = defaultBytes;
    state.counters["loaded_bytes"] = loadedBytes;
}

}  // namespace

// The bool after each function is passed on as its tiles argument. The fixed iteration counts are
// the number of samples behind each median.
void RegisterLoadCases()
{
    benchmark::RegisterBenchmark("load/terrain2M/one-object/ours", LoadOurs, false)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/terrain2M/one-object/fread", LoadFread, false)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/terrain2M/one-object/fread-fresh", LoadFreadFresh)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/terrain2M/one-object/irrlicht-obj", LoadIrrlichtObj)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/terrain2M/10000-objects/ours", LoadOurs, true)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/terrain2M/10000-objects/fread", LoadFread, true)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/object-heap", ObjectHeap)->Iterations(1);
}

void RemoveLoadFiles()
{
    if (Folder().empty())
        return;
    // These are the names Files() writes, so a file added there needs adding here. Removing one
    // that was not made simply fails and has no effect.
    for (const char* name : {"single.bin", "single.atr", "tiles.bin", "tiles.atr", "terrain.obj"})
        std::remove((Folder() + "/" + name).c_str());
    // Comes last, since remove deletes a directory only once it is empty.
    std::remove(Folder().c_str());
}

// To be called after the benchmarks have run. Each row is guarded by count, because reading a
// missing key with [] would insert a zero and print it as a measurement; a row needs both of its
// sides.
void AddLoadRows()
{
    std::map<std::string, double>& f = LoadFigures();
    if (f.count("single") && f.count("single-fread"))
        AddBenchRow("load ms (LoadScene)", "terrain 2M, 1 object", f["single"], "fread", f["single-fread"]);
    if (f.count("single") && f.count("single-fread-fresh"))
        AddBenchRow("load ms (LoadScene)", "terrain 2M, 1 object", f["single"], "fread into fresh memory",
                    f["single-fread-fresh"]);
    if (f.count("single") && f.count("obj"))
        AddBenchRow("load ms (LoadScene)", "terrain 2M, 1 object", f["single"], "irrlicht .obj", f["obj"]);
    // The kind completes the key, as in "object-default", and its first letter picks the label.
    // The reference is the record's own size, so the excess is what an object costs beyond it.
    for (const char* kind : {"default", "loaded"}) {
        const std::string key = std::string("object-") + kind;
        if (f.count(key))
            AddBenchRow("heap bytes per object",
                        kind[0] == 'd' ? "default-constructed" : "loaded, 1 vertex, no triangles", f[key],
                        "sizeof(SceneObject)", sizeof(SceneObject));
    }
    if (f.count("tiles") && f.count("tiles-fread"))
        AddBenchRow("load ms (LoadScene)", "terrain 2M, 10000 objects + blocks", f["tiles"], "fread", f["tiles-fread"]);
}
