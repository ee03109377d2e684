#include "scene/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/ParallelFor.h"

namespace {

// Tracks are built one by one so that each can be given its own step count;
// new[] could only run the default constructor.
MotionTrack* NewTracks(int32_t n, int32_t stepsPerTrack)
{
    if (n <= 0)
        return nullptr;
    MotionTrack* tracks = static_cast<MotionTrack*>(::operator new[](sizeof(MotionTrack) * size_t(n)));
    for (int32_t i = 0; i < n; ++i)
        new (&tracks[i]) MotionTrack(stepsPerTrack);
    return tracks;
}

void DeleteTracks(MotionTrack* tracks, int32_t n)
{
    if (!tracks)
        return;
    // The destructors run first, as the raw release below calls none.
    for (int32_t i = 0; i < n; ++i)
        tracks[i].~MotionTrack();
    ::operator delete[](tracks);
}

// Stamps are handed out once each, from every thread that builds objects.
std::atomic<uint64_t> g_nextArrayStamp{1};

constexpr int32_t kInitialVertexCount = 10;
constexpr int32_t kInitialTriangleCount = 10;
constexpr char kDefaultName[] = "NoName";

const Vector3 kWhite(1.0f, 1.0f, 1.0f);

// Storage for n plain values, left as it is: the loader writes every
// element itself, and new Vector3[n] would first zero a scene of millions of
// vertices, only for it to be written again.
template <typename T>
T* NewStorage(int32_t n)
{
    // No constructor or destructor runs for these arrays, which is sound only for such types.
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "values copied bytewise");
    return n > 0 ? static_cast<T*>(::operator new[](sizeof(T) * static_cast<size_t>(n))) : nullptr;
}

template <typename T>
void FreeStorage(T* array)
{
    ::operator delete[](array);
}

// Replaces the array by one of exactly newCount elements, keeping the first
// min(old, new); the rest hold no defined value. A count of 0 leaves no
// array at all.
template <typename T>
void ResizeArray(T*& array, int32_t oldCount, int32_t newCount)
{
    // The new array is made while the old one still exists, so that its elements can be copied
    // across. Going from 10 to 4 keeps the first 4; going from 4 to 10 keeps 4 and leaves 6 unset.
    T* resized = NewStorage<T>(newCount);
    if (array && resized)
        std::copy(array, array + std::min(oldCount, newCount), resized);
    FreeStorage(array);
    array = resized;
}

// Sets elements [from, to) of the array, on every core for big ones.
template <typename T>
void FillFrom(T* array, int32_t from, int32_t to, T value)
{
    ParallelFor(std::max(0, to - from), 1 << 18,
                [=](int64_t begin, int64_t end) { std::fill(array + from + begin, array + from + end, value); });
}

}  // namespace

SceneObject::SceneObject()
    : vertices(NewStorage<Vector3>(kInitialVertexCount)),
      texCoords(nullptr),
      indices(NewStorage<int32_t>(3 * kInitialTriangleCount)),
      texIndices(nullptr),
      colours(NewStorage<Vector3>(kInitialVertexCount)),
      normals(NewStorage<Vector3>(kInitialVertexCount)),
      tracks(nullptr),
      collisionPacket(nullptr),
      physicsBody(nullptr),
      centreVertexIndex(0),
      xMarkerVertexIndex(0),
      yMarkerVertexIndex(0),
      zMarkerVertexIndex(0),
      // Every object in use comes from a scene file, which sets it; 0 keeps
      // an unloaded object's index inside its vertices.
      scratchVertexIndex(0),
      boundingRadius(1.0f),
      indexCount(3 * kInitialTriangleCount),
      texIndexCount(0),
      vertexFloatCount(3 * kInitialVertexCount),
      texCoordFloatCount(0),
      selectedTrack(-1),
      trackCount(0),
      textureIndex(-1),
      groupIndex(-1)
{
    // NewStorage leaves its elements unset, so each array made above is filled here before
    // anything can read it.
    std::fill(vertices, vertices + kInitialVertexCount, Vector3());
    std::fill(indices, indices + indexCount, 0);
    std::fill(colours, colours + kInitialVertexCount, kWhite);
    std::fill(normals, normals + kInitialVertexCount, kWhite);
    // Clears the bytes after the short default name too, since CopyTo copies the whole field.
    std::memset(name, 0, sizeof name);
    std::strcpy(name, kDefaultName);
    std::fill(attributeSlots, attributeSlots + kAttributeSlotCount, kSlotUnset);
    MarkArraysChanged();
}

void SceneObject::MarkArraysChanged() { arrayStamp = g_nextArrayStamp.fetch_add(1, std::memory_order_relaxed); }

SceneObject::~SceneObject()
{
    FreeStorage(vertices);
    FreeStorage(texCoords);
    FreeStorage(indices);
    FreeStorage(texIndices);
    FreeStorage(colours);
    FreeStorage(normals);
    // Needs the trackCount that the array was built with, to destroy exactly those tracks.
    DeleteTracks(tracks, trackCount);
    delete collisionPacket;
    delete physicsBody;
    DropCollisionGrid();
}

void SceneObject::AddCollisionPacket()
{
    // Pointers to the former packet become invalid here; deleting null does nothing.
    delete collisionPacket;
    collisionPacket = new CollisionPacket;
}

void SceneObject::AddPhysicsBody()
{
    delete physicsBody;
    physicsBody = new PhysicsBody;
}

void SceneObject::ResizeVertices(int32_t n)
{
    // Read before the resize, which overwrites the count. Growing from 10 to 14 then fills entries
    // 10 to 13.
    const int32_t oldCount = VertexCount();
    ResizeVerticesUnfilled(n);
    FillFrom(vertices, oldCount, n, Vector3());
    FillFrom(colours, oldCount, n, kWhite);
}

void SceneObject::ResizeVerticesUnfilled(int32_t n)
{
    MarkArraysChanged();
    DropCollisionGrid();
    n = std::max(n, 0);
    // One count serves vertices, colours and normals, so all three are resized from the same old
    // value before it changes.
    const int32_t oldCount = VertexCount();
    ResizeArray(vertices, oldCount, n);
    ResizeArray(colours, oldCount, n);
    ResizeArray(normals, oldCount, n);
    FillFrom(normals, oldCount, n, Vector3());
    vertexFloatCount = 3 * n;
}

void SceneObject::ResizeTexCoords(int32_t n)
{
    MarkArraysChanged();
    DropCollisionGrid();
    n = std::max(n, 0);
    const int32_t oldCount = TexCoordCount();
    ResizeArray(texCoords, oldCount, n);
    // Added coordinates are set to Vector3(), unlike added triangle indices, which stay unset
    // until the caller writes them.
    FillFrom(texCoords, oldCount, n, Vector3());
    texCoordFloatCount = 3 * n;
}

void SceneObject::ResizeTriangles(int32_t n)
{
    MarkArraysChanged();
    DropCollisionGrid();
    n = std::max(n, 0);
    ResizeArray(indices, indexCount, 3 * n);
    indexCount = 3 * n;
}

void SceneObject::ResizeTexTriangles(int32_t n)
{
    // No new stamp is taken, as texture triangle indices are not among the drawn arrays.
    DropCollisionGrid();
    n = std::max(n, 0);
    ResizeArray(texIndices, texIndexCount, 3 * n);
    texIndexCount = 3 * n;
}

void SceneObject::ResizeTracks(int32_t n, int32_t stepsPerNewTrack)
{
    DropCollisionGrid();
    n = std::max(n, 0);
    // Tracks own their steps, so kept ones are copied, not moved bitwise.
    MotionTrack* resized = NewTracks(n, stepsPerNewTrack);
    // Has to come before DeleteTracks, which destroys the steps being copied. trackCount keeps the
    // old number until both are done.
    for (int32_t i = 0; i < std::min(trackCount, n); ++i)
        tracks[i].CopyTo(resized[i]);
    DeleteTracks(tracks, trackCount);
    tracks = resized;
    trackCount = n;
}

void SceneObject::CopyTo(SceneObject& destination) const
{
    if (&destination == this)
        return;

    // Sizes come first, so that the copies below fit. The values that resizing keeps or fills in
    // are all overwritten.
    destination.ResizeVertices(VertexCount());
    destination.ResizeTriangles(TriangleCount());
    std::copy(vertices, vertices + VertexCount(), destination.vertices);
    std::copy(colours, colours + VertexCount(), destination.colours);
    std::copy(normals, normals + VertexCount(), destination.normals);
    std::copy(indices, indices + 3 * TriangleCount(), destination.indices);

    destination.ResizeTexCoords(TexCoordCount());
    destination.ResizeTexTriangles(texIndexCount / 3);
    // The array is null when the object has no coordinates, and the destination's was released by
    // the resize above.
    if (texCoords)
        std::copy(texCoords, texCoords + TexCoordCount(), destination.texCoords);
    if (texIndices)
        std::copy(texIndices, texIndices + 3 * (texIndexCount / 3), destination.texIndices);

    destination.ResizeTracks(trackCount);
    for (int32_t i = 0; i < trackCount; ++i)
        tracks[i].CopyTo(destination.tracks[i]);

    // A packet already present in the destination is written over in place, so its address stays
    // the same.
    if (collisionPacket) {
        if (!destination.collisionPacket)
            destination.collisionPacket = new CollisionPacket;
        collisionPacket->CopyTo(*destination.collisionPacket);
    } else {
        delete destination.collisionPacket;
        destination.collisionPacket = nullptr;
    }
    if (physicsBody) {
        if (!destination.physicsBody)
            destination.physicsBody = new PhysicsBody;
        physicsBody->CopyTo(*destination.physicsBody);
    } else {
        delete destination.physicsBody;
        destination.physicsBody = nullptr;
    }

    destination.groupIndex = groupIndex;
    destination.textureIndex = textureIndex;
    transform.CopyTo(destination.transform);
    std::memcpy(destination.name, name, sizeof name);
    destination.selectedTrack = selectedTrack;
    destination.centreVertexIndex = centreVertexIndex;
    destination.xMarkerVertexIndex = xMarkerVertexIndex;
    destination.yMarkerVertexIndex = yMarkerVertexIndex;
    destination.zMarkerVertexIndex = zMarkerVertexIndex;
    destination.scratchVertexIndex = scratchVertexIndex;
    destination.boundingRadius = boundingRadius;
    std::copy(attributeSlots, attributeSlots + kAttributeSlotCount, destination.attributeSlots);
    // Must follow the mesh copy, because the grid describes that mesh and the resizes above drop
    // the destination's grid.
    CopyCollisionGridTo(destination);
    // The destination gets a stamp of its own instead of the source's, as a stamp stands for one
    // state of one object. It is taken last, once the arrays hold their final values.
    destination.MarkArraysChanged();
}

// Set by the physics code before it builds the first grid; an object that has
// a grid was handed over after that, so it sees the table.
std::atomic<const SceneObject::CollisionGridLife*> SceneObject::collisionGridLife{nullptr};

void SceneObject::DropCollisionGrid()
{
    if (collisionGrid != nullptr)
        collisionGridLife.load(std::memory_order_relaxed)->release(collisionGrid);
    collisionGrid = nullptr;
}

void SceneObject::CopyCollisionGridTo(SceneObject& destination) const
{
    if (&destination == this)
        return;
    destination.DropCollisionGrid();
    if (collisionGrid != nullptr)
        destination.collisionGrid =
            collisionGridLife.load(std::memory_order_relaxed)->copy(*collisionGrid, destination);
}
