#include "BenchScenes.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"

namespace {

float Height(double x, double y) { return static_cast<float>(8.0 * std::sin(x / 16.0) * std::cos(y / 16.0)); }

void AddVertex(BenchMesh& mesh, float x, float y, float z)
{
    mesh.vertices.push_back(x);
    mesh.vertices.push_back(y);
    mesh.vertices.push_back(z);
}

void AddTriangle(BenchMesh& mesh, int32_t a, int32_t b, int32_t c)
{
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// A grid of n x n quads of the given size from (x0, y0), heights by the hills
// or flat at z0; shared vertices, two triangles per quad facing up.
void AddHeightGrid(BenchMesh& mesh, int n, double x0, double y0, double step, bool hills, float z0)
{
    const int32_t base = mesh.VertexCount();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + i * step;
            const double y = y0 + j * step;
            AddVertex(mesh, static_cast<float>(x), static_cast<float>(y), hills ? Height(x, y) : z0);
        }
    const int32_t row = n + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t a = base + j * row + i;
            AddTriangle(mesh, a, a + 1, a + row + 1);
            AddTriangle(mesh, a, a + row + 1, a + row);
        }
}

void AddQuad(BenchMesh& mesh, const float* p0, const float* p1, const float* p2, const float* p3)
{
    const int32_t base = mesh.VertexCount();
    AddVertex(mesh, p0[0], p0[1], p0[2]);
    AddVertex(mesh, p1[0], p1[1], p1[2]);
    AddVertex(mesh, p2[0], p2[1], p2[2]);
    AddVertex(mesh, p3[0], p3[1], p3[2]);
    AddTriangle(mesh, base, base + 1, base + 2);
    AddTriangle(mesh, base, base + 2, base + 3);
}

void AddBox(BenchMesh& mesh, float x0, float y0, float x1, float y1, float z1)
{
    const float z0 = 0.0f;
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    AddQuad(mesh, c[0], c[3], c[2], c[1]);  // bottom
    AddQuad(mesh, c[4], c[5], c[6], c[7]);  // top
    AddQuad(mesh, c[0], c[1], c[5], c[4]);
    AddQuad(mesh, c[1], c[2], c[6], c[5]);
    AddQuad(mesh, c[2], c[3], c[7], c[6]);
    AddQuad(mesh, c[3], c[0], c[4], c[7]);
}

uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// A room: 4-unit floor quads over cells x cells cells of 8 units, laid on the
// absolute 8-unit lattice round the origin, and walls 16 high all round.
void AddRoom(BenchMesh& mesh, int cells)
{
    const float cell = 8.0f;
    const int first = -(cells / 2);  // absolute index of the first cell
    const float lo = first * cell;
    const float hi = (first + cells) * cell;
    AddHeightGrid(mesh, cells * 2, lo, lo, 4.0, false, 0.0f);
    for (int k = 0; k < cells; ++k) {
        const float a = lo + k * cell;
        const float b = a + cell;
        const float south[4][3] = {{a, lo, 0.0f}, {b, lo, 0.0f}, {b, lo, 16.0f}, {a, lo, 16.0f}};
        const float north[4][3] = {{b, hi, 0.0f}, {a, hi, 0.0f}, {a, hi, 16.0f}, {b, hi, 16.0f}};
        const float west[4][3] = {{lo, b, 0.0f}, {lo, a, 0.0f}, {lo, a, 16.0f}, {lo, b, 16.0f}};
        const float east[4][3] = {{hi, a, 0.0f}, {hi, b, 0.0f}, {hi, b, 16.0f}, {hi, a, 16.0f}};
        AddQuad(mesh, south[0], south[3], south[2], south[1]);  // facing in
        AddQuad(mesh, north[0], north[3], north[2], north[1]);  // facing in
        AddQuad(mesh, west[0], west[3], west[2], west[1]);      // facing in
        AddQuad(mesh, east[0], east[3], east[2], east[1]);      // facing in
    }
}

// The room and one box (12 triangles) in every cell but those by the start,
// placed by a hash of the cell's absolute index, so the room round the walk is
// the same at every size. With pieces, every box goes into an object of its
// own after the floor and walls, which stay in the mesh.
// Each cell of the room but those by the start, which stay clear: its index
// and its lower corner.
template <class Fill>
void ForEachCellAwayFromStart(int cells, Fill&& fill)
{
    const float cell = 8.0f;
    const int first = -(cells / 2);
    for (int j = first; j < first + cells; ++j)
        for (int i = first; i < first + cells; ++i) {
            const float x0 = i * cell;
            const float y0 = j * cell;
            if (std::fabs(x0 + 4.0f) < 12.0f && std::fabs(y0 + 4.0f) < 12.0f)
                continue;
            fill(i, j, x0, y0);
        }
}

void MakeClutter(BenchMesh& mesh, int cells, std::vector<BenchMesh>* pieces = nullptr)
{
    AddRoom(mesh, cells);
    ForEachCellAwayFromStart(cells, [&](int i, int j, float x0, float y0) {
        const uint32_t h = Hash(static_cast<uint32_t>(i) ^ Hash(static_cast<uint32_t>(j)));
        const float bx = x0 + 0.5f + (h & 0xff) / 255.0f * 5.0f;
        const float by = y0 + 0.5f + ((h >> 8) & 0xff) / 255.0f * 5.0f;
        const float bz = 1.0f + ((h >> 24) & 0x3) * 1.0f;
        BenchMesh& target = pieces != nullptr ? pieces->emplace_back() : mesh;
        AddBox(target, bx, by, bx + 2.0f, by + 2.0f, bz);
    });
}

// The other layout: the same room; in every cell but those by the start a
// box 1.5 to 3 wide and 1 to 4 high, and in every other cell (by the hash) a
// one-sided quad 16 high and 6 long, along x or y, facing one way.
void MakeWalls(BenchMesh& mesh, int cells)
{
    AddRoom(mesh, cells);
    ForEachCellAwayFromStart(cells, [&](int i, int j, float x0, float y0) {
        const uint32_t h = Hash(static_cast<uint32_t>(i) * 0x9e3779b9U ^ Hash(static_cast<uint32_t>(j) + 0x632be5abU));
        const uint32_t g = Hash(h);
        const float w = 1.5f + (g & 0xf) / 15.0f * 1.5f;
        const float d = 1.5f + ((g >> 4) & 0xf) / 15.0f * 1.5f;
        const float bx = x0 + 0.5f + (h & 0xff) / 255.0f * (7.0f - w);
        const float by = y0 + 0.5f + ((h >> 8) & 0xff) / 255.0f * (7.0f - d);
        const float bz = 1.0f + ((h >> 24) & 0x3) * 1.0f;
        AddBox(mesh, bx, by, bx + w, by + d, bz);
        if ((g >> 8) & 1) {
            const float at = 1.0f + ((g >> 9) & 0xff) / 255.0f * 6.0f;
            const bool alongX = (g >> 17) & 1;
            const float p0[3] = {alongX ? x0 + 1.0f : x0 + at, alongX ? y0 + at : y0 + 1.0f, 0.0f};
            const float p1[3] = {alongX ? x0 + 7.0f : x0 + at, alongX ? y0 + at : y0 + 7.0f, 0.0f};
            const float p2[3] = {p1[0], p1[1], 16.0f};
            const float p3[3] = {p0[0], p0[1], 16.0f};
            if ((g >> 18) & 1)
                AddQuad(mesh, p0, p1, p2, p3);
            else
                AddQuad(mesh, p1, p0, p3, p2);
        }
    });
}

}  // namespace

const char* SceneKindName(SceneKind kind)
{
    switch (kind) {
    case SceneKind::Terrain: return "terrain";
    case SceneKind::Dense: return "dense";
    case SceneKind::Clutter: return "clutter";
    case SceneKind::Walls: return "walls";
    }
    return "?";
}

const char* SceneSizeName(SceneSize size)
{
    switch (size) {
    case SceneSize::Small: return "20k";
    case SceneSize::Medium: return "200k";
    case SceneSize::Large: return "2M";
    }
    return "?";
}

BenchMesh MakeBenchMesh(SceneKind kind, SceneSize size)
{
    const int quads[] = {100, 316, 1000};
    const int cells[] = {31, 99, 312};
    const int s = static_cast<int>(size);
    BenchMesh mesh;
    switch (kind) {
    case SceneKind::Terrain: AddHeightGrid(mesh, quads[s], -quads[s], -quads[s], 2.0, true, 0.0f); break;
    case SceneKind::Dense: AddHeightGrid(mesh, quads[s], -100.0, -100.0, 200.0 / quads[s], true, 0.0f); break;
    case SceneKind::Clutter: MakeClutter(mesh, cells[s]); break;
    case SceneKind::Walls: {
        const int wallCells[] = {31, 98, 309};
        MakeWalls(mesh, wallCells[s]);
        break;
    }
    }
    return mesh;
}

std::vector<BenchMesh> MakeClutterObjects(SceneSize size)
{
    const int cells[] = {31, 99, 312};
    std::vector<BenchMesh> objects(1);
    std::vector<BenchMesh> pieces;
    MakeClutter(objects[0], cells[static_cast<int>(size)], &pieces);
    for (BenchMesh& piece : pieces)
        objects.push_back(std::move(piece));
    return objects;
}

BenchWalk::BenchWalk() : state(0x9e3779b97f4a7c15ULL), waypointX(0), waypointY(0), movesOnWaypoint(0)
{
    NextWaypoint();
}

void BenchWalk::NextWaypoint()
{
    auto uniform = [this]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    waypointX = static_cast<float>(-80.0 + 160.0 * uniform());
    waypointY = static_cast<float>(-80.0 + 160.0 * uniform());
    movesOnWaypoint = 0;
}

void BenchWalk::NextMotion(float x, float y, float motion[3])
{
    double dx = waypointX - x;
    double dy = waypointY - y;
    if (std::sqrt(dx * dx + dy * dy) < 2.0 || movesOnWaypoint >= 400) {
        NextWaypoint();
        dx = waypointX - x;
        dy = waypointY - y;
    }
    ++movesOnWaypoint;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double k = length > 0.0 ? 0.5 / length : 0.0;
    motion[0] = static_cast<float>(dx * k);
    motion[1] = static_cast<float>(dy * k);
    motion[2] = -0.3f;
}

void CopyBenchMesh(const BenchMesh& mesh, SceneObject& object)
{
    object.ResizeVertices(mesh.VertexCount());
    object.ResizeTriangles(mesh.TriangleCount());
    for (int32_t v = 0; v < mesh.VertexCount(); ++v)
        object.vertices[v] = Vector3(mesh.vertices[3 * v], mesh.vertices[3 * v + 1], mesh.vertices[3 * v + 2]);
    std::copy(mesh.indices.begin(), mesh.indices.end(), object.indices);
}
