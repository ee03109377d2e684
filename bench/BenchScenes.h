#pragma once
// Deterministic benchmark scenes (z up) and the walk every collision case
// follows. The same arrays feed our engine and the reference engines.

#include <cstdint>
#include <string>
#include <vector>

class SceneObject;

struct BenchMesh {
    std::vector<float> vertices;   // x, y, z per vertex
    std::vector<int32_t> indices;  // three per triangle
    int32_t TriangleCount() const { return static_cast<int32_t>(indices.size() / 3); }
    int32_t VertexCount() const { return static_cast<int32_t>(vertices.size() / 3); }
};

enum class SceneKind { Terrain, Dense, Clutter, Walls };

// The three sizes of every kind: about 20k, 200k and 2M triangles.
enum class SceneSize { Small, Medium, Large };

const char* SceneKindName(SceneKind kind);
const char* SceneSizeName(SceneSize size);

// Terrain: N x N quads of 2 units, N = 100, 316, 1000, centred on the origin,
// z = 8 sin(x/16) cos(y/16). Dense: the same heights over [-100, 100]^2.
// Clutter: a room of 4-unit floor quads with walls 16 high all round and a
// small box (12 triangles) in every 8 x 8 cell, placed by a hash of the
// absolute cell index, so the room round the walk is the same at every size.
// Walls: clutter of another layout, the same floor and outer wall, in every
// 8 x 8 cell a box of its own size and height (1 to 4) from another hash,
// and in half of the cells a one-sided wall quad 16 high, 6 long, along x or
// y, so that no layout is tuned to one scene.
BenchMesh MakeBenchMesh(SceneKind kind, SceneSize size);

// The clutter's triangles in the same order as separate objects: the floor
// and walls, then one object for each box.
std::vector<BenchMesh> MakeClutterObjects(SceneSize size);

// The mesh's vertices and triangles into the object, which keeps the rest.
void CopyBenchMesh(const BenchMesh& mesh, SceneObject& object);

// The walk: from (0, 0, 6), each move 0.5 horizontally towards the current
// waypoint plus -0.3 along z; waypoints uniform in [-80, 80]^2 from a fixed
// generator; the next one after coming within 2 units or after 400 moves.
class BenchWalk {
public:
    BenchWalk();
    // The motion to ask for from the actual position (x, y).
    void NextMotion(float x, float y, float motion[3]);

private:
    uint64_t state;
    float waypointX;
    float waypointY;
    int movesOnWaypoint;
    void NextWaypoint();
};

const int kWalkMoves = 10000;
const float kWalkStart[3] = {0.0f, 0.0f, 6.0f};
