#pragma once
// The renderer's copies of every object's drawn arrays in GL buffer objects,
// for the GLs that offer them (GL 1.5 or GL_ARB_vertex_buffer_object); the
// program itself needs no more than GL 1.1, so the entry points are looked up
// at run time. An object's copy is made at its first frame and made again
// only when its array stamp (or an array's address or count) is no longer the
// one it was made under. The buffers hold exactly the floats and indices of
// the arrays, so a frame drawn from them is the frame the client arrays give.
//
// The copies belong to the context current when they were made; the program
// has one. Release deletes them while it is still current (Scene::ReleaseGL
// calls it with the scene's other GL objects); without that they go only
// with the context.
//
// The Scene holds one by value, so the class is declared beside the scene's
// records; its members, which talk to GL, are in render/ObjectBuffers_gl.cpp.

#include <cstddef>
#include <cstdint>
#include <vector>

class SceneObject;

class ObjectBuffers {
public:
    // Where the object pass takes an object's arrays from: addresses of the
    // client arrays, or offsets into the buffers Prepare bound.
    struct Sources {
        const void* vertices;
        const void* texCoords;
        const void* normals;
        const void* colours;
        const void* indices;
    };

    // Set to anything but "" or "0", this variable keeps the client arrays.
    static constexpr const char kClientArraysVariable[] = "KORVEL_CLIENT_ARRAYS";

    ObjectBuffers() = default;
    ObjectBuffers(const ObjectBuffers&) = delete;
    ObjectBuffers& operator=(const ObjectBuffers&) = delete;

    // Decided at the first call, with the context current: true when the GL
    // offers buffer objects and neither the variable above nor
    // UseClientArrays asked for the client arrays.
    bool Available();
    // From now on the client arrays; every buffer is released.
    void UseClientArrays();
    // Deletes every buffer (the context they were made in must be current);
    // the next frame makes them again.
    void Release();

    // Before an object pass: brings the copy of every object the pass draws
    // (every visible one) up to date, so that no store is written while the
    // pass draws from it.
    void Refresh(const SceneObject* objects, int32_t objectCount);
    // For object objectIndex in the object pass, after Refresh: binds its
    // buffers and points the sources into them. An object that has nothing
    // to copy, or whose copy the GL could not hold, keeps the client arrays
    // in the sources, with no buffer bound.
    void Prepare(int32_t objectIndex, Sources* sources);
    // After the object pass: no buffer stays bound.
    void EndPass();

private:
    // Entry points, typed without the GL headers: the sizes are checked
    // against the GL's types where they are looked up.
    using GenBuffersProc = void (*)(int, unsigned*);
    using DeleteBuffersProc = void (*)(int, const unsigned*);
    using BindBufferProc = void (*)(unsigned, unsigned);
    using BufferDataProc = void (*)(unsigned, std::ptrdiff_t, const void*, unsigned);
    using BufferSubDataProc = void (*)(unsigned, std::ptrdiff_t, std::ptrdiff_t, const void*);
    using GetBufferParameterProc = void (*)(unsigned, unsigned, int*);

    // What one object's copy was made from, and where it lies. Its stores
    // hold four sections of the same size: vertices, normals, colours and
    // texture coordinates (zeros past the object's own), three floats a
    // vertex. Small objects that never changed since their first copy share
    // stores, each at its own range of every section, its indices counted
    // from the start of the sections; the sources are then the same for all
    // of them and the pass changes no binding and no pointer between them.
    // One that changed, or a big one, has stores of its own, made afresh at
    // each change.
    struct Copy {
        unsigned arrayBuffer = 0;
        unsigned indexBuffer = 0;
        std::ptrdiff_t sectionBytes = 0;
        std::ptrdiff_t indexOffset = 0;
        bool ownsBuffers = false;
        bool current = false;  // made, and not released since
        bool held = false;     // the GL holds it: draw from it
        uint64_t stamp = 0;
        const void* vertices = nullptr;
        const void* texCoords = nullptr;
        const void* normals = nullptr;
        const void* colours = nullptr;
        const void* indices = nullptr;
        int32_t vertexFloatCount = 0;
        int32_t texCoordFloatCount = 0;
        int32_t indexCount = 0;
    };

    // A pair of shared stores, filled from the front.
    struct Block {
        unsigned arrayBuffer = 0;
        unsigned indexBuffer = 0;
        int32_t vertexRoom = 0;
        int32_t indexRoom = 0;
        int32_t verticesUsed = 0;
        int32_t indicesUsed = 0;
    };

    enum class Choice { Undecided, Buffers, ClientArrays };

    // Shared stores hold what the objects waiting for their first copy need,
    // up to this many vertices and indices; objects up to the limits go there.
    static constexpr int32_t kBlockVertices = 1 << 18;
    static constexpr int32_t kBlockIndices = 3 << 18;
    static constexpr int32_t kSharedVertexLimit = 1 << 15;
    static constexpr int32_t kSharedIndexLimit = 3 << 15;

    // Buffers or client arrays, chosen at the first call (see Available).
    Choice ChooseBuffersOrClientArrays();
    bool MadeFrom(const Copy& copy, const SceneObject& object) const;
    bool Shares(const Copy& copy, const SceneObject& object) const;
    void Upload(Copy& copy, const SceneObject& object);
    bool PlaceShared(Copy& copy, int32_t vertexCount, int32_t indexCount, int32_t* firstVertex);
    bool PlaceOwn(Copy& copy, int32_t vertexCount, int32_t indexCount, unsigned usage);
    bool Allocate(unsigned target, std::ptrdiff_t bytes, const void* data, unsigned usage);
    void Write(unsigned target, std::ptrdiff_t offset, std::ptrdiff_t bytes, const void* data);
    void BindArrays(unsigned name);
    void BindIndices(unsigned name);

    Choice choice = Choice::Undecided;
    GenBuffersProc genBuffers = nullptr;
    DeleteBuffersProc deleteBuffers = nullptr;
    BindBufferProc bindBuffer = nullptr;
    BufferDataProc bufferData = nullptr;
    BufferSubDataProc bufferSubData = nullptr;
    GetBufferParameterProc getBufferParameter = nullptr;
    std::vector<Copy> copies;     // by object index
    std::vector<Block> blocks;    // the last one is being filled
    int64_t pendingVertices = 0;  // of the shared copies this refresh still makes
    int64_t pendingIndices = 0;
    unsigned boundArrays = 0;  // what this class last bound
    unsigned boundIndices = 0;
    std::vector<float> zeros;      // texture coordinates for vertices past the object's
    std::vector<int32_t> counted;  // indices counted from the start of shared sections
};
