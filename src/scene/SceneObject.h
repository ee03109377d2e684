#pragma once
// One mesh object of a scene file, kept in world coordinates. Nothing edits
// the vertices to move it: movers compose into the pending transform, and the
// physics step bakes that into vertices and normals once per frame and resets
// it. The object owns its seven arrays and its two sub-records; copies go
// through CopyTo, so no two objects ever share storage.
//
// The members are defined where their work is:
//   scene/SceneObject.cpp          construction, copy, the arrays' resizing, the sub-records,
//                                  the collision grid's copying and dropping
//   scene/SceneObject_mesh.cpp     ComputeNormals, ComputeBoundRadius, ReindexByTexture
//   physics/SceneObject_motion.cpp VertexAt, LocalFrame, track steps, BakeTransform
//   physics/SceneObject_sweep.cpp  SweepAgainstObject
//   physics/SceneObject_grid.cpp   the collision grid: building
//
// Counts are stored as numbers of floats (three per vertex or coordinate) or
// of indices (three per triangle); the operations take numbers of elements.

#include <atomic>
#include <cstdint>

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "scene/CollisionPacket.h"
#include "scene/MotionTrack.h"
#include "scene/PhysicsBody.h"

class CollisionGrid;

class SceneObject {
public:
    static constexpr int kNameCapacity = 200;  // room for 199 characters
    static constexpr int kAttributeSlotCount = 10;

    // Attribute slots and the values that mean something in them; every slot
    // is -1 by default.
    static constexpr int kColliderFlagSlot = 0;   // 0: others pass through; anything else: obstacle
    static constexpr int kInvisibleFlagSlot = 1;  // 1: not drawn
    static constexpr int kSpawnStateSlot = 2;     // kSpawnedThisFrame for one frame after a spawn
    static constexpr int32_t kNotCollider = 0;
    static constexpr int32_t kInvisible = 1;
    static constexpr int32_t kSpawnedThisFrame = 2;
    static constexpr int32_t kSlotUnset = -1;

    // How collision grids are released and copied. The physics code hands
    // its table in whenever it builds a grid, so that the object's own code
    // (scene/) drops and copies grids without calling up into the physics.
    // There is one kind of grid, so one table serves the process and the
    // objects carry none.
    struct CollisionGridLife {
        void (*release)(CollisionGrid* grid);
        // A copy serving destination, whose mesh is already a copy of the grid's.
        CollisionGrid* (*copy)(const CollisionGrid& grid, const SceneObject& destination);
    };
    static std::atomic<const CollisionGridLife*> collisionGridLife;

    Vector3* vertices;                 // vertexFloatCount / 3 entries, world coordinates
    Vector3* texCoords;                // texCoordFloatCount / 3 entries (u, v, w), or null
    int32_t* indices;                  // indexCount entries, three vertex indices per triangle
    int32_t* texIndices;               // texIndexCount entries, or null; lives only while loading
    Vector3* colours;                  // one (r, g, b) per vertex, 0.0 to 1.0
    Vector3* normals;                  // one per vertex
    MotionTrack* tracks;               // trackCount entries, or null
    CollisionPacket* collisionPacket;  // null unless the object is a collider
    PhysicsBody* physicsBody;          // null unless the object has physics
    int32_t centreVertexIndex;         // pivot of every bake; the object's position for collision
    int32_t xMarkerVertexIndex;        // vertex on the local x axis as seen from the centre
    int32_t yMarkerVertexIndex;        // local y axis; player objects walk along it
    int32_t zMarkerVertexIndex;        // local z axis
    int32_t scratchVertexIndex;        // overwritten by the physics step to carry a group member's centre
    float boundingRadius;              // largest distance of a vertex from the centre vertex
    int32_t indexCount;
    int32_t texIndexCount;
    int32_t vertexFloatCount;  // the same for vertices, colours and normals
    int32_t texCoordFloatCount;
    int32_t selectedTrack;  // track to advance this frame, -1 none; a one-frame request
    int32_t trackCount;
    char name[kNameCapacity];  // unique in the scene; key of the attribute block
    int32_t textureIndex;      // into the scene's textures, -1 none
    int32_t groupIndex;        // the group this object drives, -1 none
    Matrix4 transform;         // this frame's pending motion; identity between frames
    int32_t attributeSlots[kAttributeSlotCount];
    // Derived from the mesh for faster sweeps against it, or null; dropped
    // whenever the vertices or triangles change; without one the sweep visits
    // every triangle. Built by the physics code, and dropped and copied by
    // the object's own code through collisionGridLife.
    CollisionGrid* collisionGrid = nullptr;
    // Taken afresh from one sequence for the whole process each time the
    // drawn arrays (vertices, colours, normals, texture coordinates, triangle
    // indices) may have changed: every writer of them calls
    // MarkArraysChanged before the next frame is drawn. A copy of the arrays
    // kept elsewhere (the renderer's GL buffers) is current while the stamp
    // is the one it was made under; no other object or later state of this
    // one ever has that stamp.
    uint64_t arrayStamp = 0;

    // Ten vertices at the origin with colour and normal (1, 1, 1), ten
    // degenerate triangles of index 0, identity transform, name "NoName",
    // bounding radius 1, no texture, group, track, sub-records; slots -1.
    SceneObject();
    ~SceneObject();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // A new array stamp. Code that writes the drawn arrays directly calls it;
    // the operations below that change them call it themselves.
    void MarkArraysChanged();

    int32_t VertexCount() const { return vertexFloatCount / 3; }
    bool HasVertex(int32_t index) const { return vertices != nullptr && index >= 0 && index < VertexCount(); }
    int32_t TriangleCount() const { return indexCount / 3; }
    int32_t TexCoordCount() const { return texCoordFloatCount / 3; }

    // A fresh record with its initial values, replacing (and releasing) the one
    // the object had.
    void AddCollisionPacket();
    void AddPhysicsBody();

    // The destination becomes a complete copy with storage of its own: every
    // array, track, sub-record and scalar. A sub-record the source lacks is
    // released in the destination.
    void CopyTo(SceneObject& destination) const;

    // Each array gets exactly n elements (n below 0 counts as 0; 0 releases the
    // array); the first min(old, n) keep their values. New vertices are at the
    // origin with colour (1, 1, 1) and normal (0, 0, 0); new tracks are fresh
    // 100-step tracks; new coordinates and indices hold no defined value, the
    // caller writes them. The caller keeps n within what the file can hold.
    void ResizeVertices(int32_t n);
    // The same for a loader that writes every new vertex and colour itself:
    // those hold no defined value; new normals are (0, 0, 0).
    void ResizeVerticesUnfilled(int32_t n);
    void ResizeTexCoords(int32_t n);
    void ResizeTriangles(int32_t n);
    void ResizeTexTriangles(int32_t n);
    // New tracks get stepsPerNewTrack steps; a loader that sets every track's
    // step count itself passes 0, so a file naming many tracks cannot make it
    // build 100 steps for each before it reads them.
    void ResizeTracks(int32_t n, int32_t stepsPerNewTrack = MotionTrack::kInitialStepCount);

    // Smooth normals: each vertex gets the normalised average of the unit face
    // normals (P - Q) x (Q - R) of the triangles that use it, equal weights,
    // each triangle counted once per vertex. A vertex no triangle uses keeps
    // its normal, normalised. Triangles with a corner outside the vertex array
    // are left out. Linear in the mesh size.
    void ComputeNormals();

    // Renumbers the vertices so that vertex i goes with texture coordinate i
    // (T = texture coordinate count; the object ends with T + 4 vertices) and
    // the texture triangle indices become the triangle indices; then releases
    // the texture triangle indices. False, when a triangle names a vertex
    // outside the array or at T + 4 or beyond, a texture index outside the
    // coordinates, or the texture triangles are fewer than the triangles: then
    // the mesh keeps its vertices and triangles and loses its texture
    // coordinates and texture triangles, so it draws untextured but whole.
    // Without texture triangle indices it does nothing and returns true.
    bool ReindexByTexture();

    // The largest distance of any vertex from the centre vertex; 0 without
    // vertices or with a centre index outside the vertex array.
    void ComputeBoundRadius();

    // Object motion, defined with the physics. A parent is the object driving
    // this one's group, or null.
    //
    // Applies the transform about the centre vertex to the vertices (and to the
    // normals when it rotates, scales or shears), then resets it to identity.
    // An identity transform leaves everything untouched.
    void BakeTransform();
    // Composes one step of the selected track (axis and translation read in the
    // parent's local axes when a parent is given); past the last step rewinds.
    // Clears the selection.
    void ApplyTrackStep(SceneObject* parent);
    // Composes the undo of every step taken on the selected track, sets it back
    // to step 0 and clears the selection.
    void RewindTrack(SceneObject* parent);
    // Columns: the marker vertices minus the centre vertex; no translation.
    Matrix4 LocalFrame() const;
    // A copy of the vertex (physics/SceneObject_motion.cpp).
    Vector3 VertexAt(int32_t vertexIndex) const;

    // One sweep of this collider's packet against the obstacle; keeps the
    // nearest contact in the packet. Defined with the collision detection.
    void SweepAgainstObject(const SceneObject& other);
    // The collision grid of the mesh as it is now, for sweeps in the space
    // scaled by these radii (meshes too small for one get none); dropping
    // it leaves the plain sweep. Built with the collision detection.
    void BuildCollisionGrid(Vector3 radii);
    void DropCollisionGrid();
    // The destination's mesh must already be a copy of this one.
    void CopyCollisionGridTo(SceneObject& destination) const;
};
