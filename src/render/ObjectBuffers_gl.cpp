/*
 * Copies scene objects' arrays into OpenGL buffer objects, packing small objects together into
 * shared blocks and giving large or changing ones buffers of their own.
 * ChooseBuffersOrClientArrays decides once whether buffers are used and finds the entry points, so
 * it comes before the rest. Refresh then uploads what is new or changed among the visible objects.
 * Prepare binds an object's copy and supplies offsets for drawing, and EndPass unbinds. An object
 * without a usable copy is drawn from its client arrays.
 */
#include "scene/ObjectBuffers.h"

#include "platform/GLHeaders.h"
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/GLContext.h"
#include "scene/SceneObject.h"

static_assert(sizeof(GLsizeiptr) == sizeof(std::ptrdiff_t) && sizeof(GLintptr) == sizeof(std::ptrdiff_t),
              "buffer sizes and offsets are passed as ptrdiff_t");
static_assert(sizeof(GLuint) == sizeof(unsigned) && sizeof(GLenum) == sizeof(unsigned) &&
                  sizeof(GLsizei) == sizeof(int) && sizeof(GLint) == sizeof(int),
              "names, enums and counts are passed as unsigned and int");

namespace {

// Any value but an empty one or exactly "0" asks for client arrays, so "00" does too.
bool ClientArraysAskedFor()
{
    const char* value = std::getenv(ObjectBuffers::kClientArraysVariable);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// A whole token of the space-separated extension string.
bool HasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The GL returns null on an error; that counts as not having the extension.
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        // The first test spares at[-1] at the very start of the string, where it would read before
        // the text.
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

bool VersionAtLeast(int wantedMajor, int wantedMinor)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // Both numbers must be read: "1.5.2" gives 1 and 5, while a string that begins with a word
    // gives none and is refused.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

// The pointer is written even when the lookup fails, so it may be null after a false result.
template <typename Proc>
bool FindEntryPoint(Proc* proc, const char* name, const char* suffix)
{
    char full[64];
    std::snprintf(full, sizeof full, "%s%s", name, suffix);
    *proc = reinterpret_cast<Proc>(GetGLProcedureAddress(full));
    return *proc != nullptr;
}

// Texture coordinates are not asked for: an object may lack them, but without any of the other
// arrays there is nothing to copy.
bool HasArrays(const SceneObject& object)
{
    return object.VertexCount() > 0 && object.indexCount > 0 && object.vertices != nullptr &&
           object.normals != nullptr && object.colours != nullptr && object.indices != nullptr;
}

// Not an address to read from: with a buffer bound, the GL counts it in bytes from the start of
// that buffer.
const void* Offset(std::ptrdiff_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Negative counts become 0, so 12 floats give 48 bytes and -12 give 0.
std::ptrdiff_t Bytes(int32_t count, size_t elementSize)
{
    return static_cast<std::ptrdiff_t>(std::max(count, 0)) * static_cast<std::ptrdiff_t>(elementSize);
}

}  // namespace

ObjectBuffers::Choice ObjectBuffers::ChooseBuffersOrClientArrays()
{
    if (choice != Choice::Undecided)
        return choice;
    // The fallback is stored first, so whichever test fails, the answer is final and the
    // environment and the GL are not asked again.
    choice = Choice::ClientArrays;
    if (ClientArraysAskedFor())
        return choice;
    // The extension's entry points carry its suffix; GL 1.5 has them without.
    const char* suffix = nullptr;
    if (VersionAtLeast(1, 5))
        suffix = "";
    else if (HasExtension("GL_ARB_vertex_buffer_object"))
        suffix = "ARB";
    if (suffix == nullptr)
        return choice;
    // One missing function is enough to stay with client arrays, since the code below calls all
    // six without testing them.
    const bool found = FindEntryPoint(&genBuffers, "glGenBuffers", suffix) &&
                       FindEntryPoint(&deleteBuffers, "glDeleteBuffers", suffix) &&
                       FindEntryPoint(&bindBuffer, "glBindBuffer", suffix) &&
                       FindEntryPoint(&bufferData, "glBufferData", suffix) &&
                       FindEntryPoint(&bufferSubData, "glBufferSubData", suffix) &&
                       FindEntryPoint(&getBufferParameter, "glGetBufferParameteriv", suffix);
    if (found)
        choice = Choice::Buffers;
    return choice;
}

bool ObjectBuffers::Available() { return ChooseBuffersOrClientArrays() == Choice::Buffers; }

void ObjectBuffers::UseClientArrays()
{
    // Runs while the choice is still Buffers; with the new choice in place the buffers would not
    // be deleted.
    Release();
    choice = Choice::ClientArrays;
}

// Needs the context that made the buffers to be current. Afterwards nothing counts as copied, so
// Refresh starts from nothing.
void ObjectBuffers::Release()
{
    if (choice == Choice::Buffers) {
        // Sets both remembered names to 0 before the buffers go, so a name the GL gives out anew
        // is not taken for one still bound.
        EndPass();
        for (Copy& copy : copies) {
            // A copy in a shared block holds the block's names, which other copies use too; the
            // loop below deletes those once per block.
            if (!copy.ownsBuffers)
                continue;
            const unsigned names[2] = {copy.arrayBuffer, copy.indexBuffer};
            deleteBuffers(2, names);
        }
        for (Block& block : blocks) {
            const unsigned names[2] = {block.arrayBuffer, block.indexBuffer};
            deleteBuffers(2, names);
        }
    }
    copies.clear();
    copies.shrink_to_fit();
    blocks.clear();
    blocks.shrink_to_fit();
}

// Contents are not compared. Whoever changes an array in place must change arrayStamp as well, or
// the old copy goes on being drawn.
bool ObjectBuffers::MadeFrom(const Copy& copy, const SceneObject& object) const
{
    return copy.current && copy.stamp == object.arrayStamp && copy.vertices == object.vertices &&
           copy.texCoords == object.texCoords && copy.normals == object.normals && copy.colours == object.colours &&
           copy.indices == object.indices && copy.vertexFloatCount == object.vertexFloatCount &&
           copy.texCoordFloatCount == object.texCoordFloatCount && copy.indexCount == object.indexCount;
}

// A copy that was never made yet, of a small object, goes into a shared store.
bool ObjectBuffers::Shares(const Copy& copy, const SceneObject& object) const
{
    // Requiring a copy not yet made sends an object that changes to buffers of its own. Its old
    // room in the block is not used again.
    return !copy.current && HasArrays(object) && object.VertexCount() <= kSharedVertexLimit &&
           object.indexCount <= kSharedIndexLimit;
}

// A store of exactly the size asked for, or false: a GL out of memory leaves
// the buffer as it was, which the size shows without reading (and so
// clearing) the GL's error flags.
bool ObjectBuffers::Allocate(unsigned target, std::ptrdiff_t bytes, const void* data, unsigned usage)
{
    bufferData(target, bytes, data, usage);
    // No request is negative, so -1 cannot pass for success if the query leaves it untouched.
    GLint size = -1;
    getBufferParameter(target, GL_BUFFER_SIZE, &size);
    return static_cast<std::ptrdiff_t>(size) == bytes;
}

void ObjectBuffers::Write(unsigned target, std::ptrdiff_t offset, std::ptrdiff_t bytes, const void* data)
{
    if (bytes > 0)
        bufferSubData(target, offset, bytes, data);
}

// Room at the end of the block being filled, or in a new one made for the
// shared copies still to come; the first vertex of the room.
bool ObjectBuffers::PlaceShared(Copy& copy, int32_t vertexCount, int32_t indexCount, int32_t* firstVertex)
{
    // Only the last block is looked at. Both vertices and indices must fit; if either does not, a
    // new block is started and the room left in this one stays unused.
    if (blocks.empty() || blocks.back().vertexRoom - blocks.back().verticesUsed < vertexCount ||
        blocks.back().indexRoom - blocks.back().indicesUsed < indexCount) {
        Block block;
        // The waiting copies include this one.
        block.vertexRoom = static_cast<int32_t>(std::min<int64_t>(kBlockVertices, pendingVertices));
        block.indexRoom = static_cast<int32_t>(std::min<int64_t>(kBlockIndices, pendingIndices));
        // The block's usual size is a cap on the pending total, not on a single copy: one that
        // needs more still gets a block it fits in.
        block.vertexRoom = std::max(block.vertexRoom, vertexCount);
        block.indexRoom = std::max(block.indexRoom, indexCount);
        genBuffers(1, &block.arrayBuffer);
        genBuffers(1, &block.indexBuffer);
        // Stored before the allocation is tried, so that Release deletes its buffers even if that
        // fails.
        blocks.push_back(block);
        BindArrays(block.arrayBuffer);
        BindIndices(block.indexBuffer);
        // Four sections of three floats per vertex: positions, normals, colours and texture
        // coordinates. A block of 100 vertices has sections of 1200 bytes, 4800 in all.
        if (!Allocate(GL_ARRAY_BUFFER, 4 * Bytes(3 * block.vertexRoom, sizeof(float)), nullptr, GL_STATIC_DRAW) ||
            !Allocate(GL_ELEMENT_ARRAY_BUFFER, Bytes(block.indexRoom, sizeof(int32_t)), nullptr, GL_STATIC_DRAW)) {
            // Marked full, so the next shared copy tries a new block instead of writing into a
            // store that is not there.
            blocks.back().verticesUsed = blocks.back().vertexRoom;  // nothing goes there
            blocks.back().indicesUsed = blocks.back().indexRoom;
            return false;
        }
    }
    Block& block = blocks.back();
    copy.arrayBuffer = block.arrayBuffer;
    copy.indexBuffer = block.indexBuffer;
    // The length of the block's section, not of the copy's part: normals, colours and texture
    // coordinates lie one, two and three of these after the positions.
    copy.sectionBytes = Bytes(3 * block.vertexRoom, sizeof(float));
    copy.indexOffset = Bytes(block.indicesUsed, sizeof(int32_t));
    *firstVertex = block.verticesUsed;
    block.verticesUsed += vertexCount;
    block.indicesUsed += indexCount;
    BindArrays(copy.arrayBuffer);
    BindIndices(copy.indexBuffer);
    return true;
}

// Stores of the object's own, made afresh: a frame still drawing from the
// old ones need not be waited for.
bool ObjectBuffers::PlaceOwn(Copy& copy, int32_t vertexCount, int32_t indexCount, unsigned usage)
{
    // A copy that was in a shared block has the block's names here; they are replaced, not
    // deleted, because the block still owns them.
    if (!copy.ownsBuffers) {
        genBuffers(1, &copy.arrayBuffer);
        genBuffers(1, &copy.indexBuffer);
        copy.ownsBuffers = true;
    }
    copy.sectionBytes = Bytes(3 * vertexCount, sizeof(float));
    // Clears the offset left from a shared block, if there was one.
    copy.indexOffset = 0;
    BindArrays(copy.arrayBuffer);
    BindIndices(copy.indexBuffer);
    return Allocate(GL_ARRAY_BUFFER, 4 * copy.sectionBytes, nullptr, usage) &&
           Allocate(GL_ELEMENT_ARRAY_BUFFER, Bytes(indexCount, sizeof(int32_t)), nullptr, usage);
}

void ObjectBuffers::Upload(Copy& copy, const SceneObject& object)
{
    // This and Shares both read copy.current, so they must come before it is set below.
    const bool changed = copy.current;  // made before: the object changes
    const bool shared = Shares(copy, object);
    // Recorded even if the copy then fails, so Refresh does not repeat the attempt each time but
    // waits until the object changes.
    copy.current = true;
    copy.held = false;
    copy.stamp = object.arrayStamp;
    copy.vertices = object.vertices;
    copy.texCoords = object.texCoords;
    copy.normals = object.normals;
    copy.colours = object.colours;
    copy.indices = object.indices;
    copy.vertexFloatCount = object.vertexFloatCount;
    copy.texCoordFloatCount = object.texCoordFloatCount;
    copy.indexCount = object.indexCount;

    const int32_t vertexCount = object.VertexCount();
    const int32_t indexCount = std::max(object.indexCount, 0);
    if (!HasArrays(object))
        return;  // nothing a draw could read: the client arrays, as they are

    int32_t firstVertex = 0;
    const bool placed = shared ? PlaceShared(copy, vertexCount, indexCount, &firstVertex)
                               : PlaceOwn(copy, vertexCount, indexCount, changed ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // Taken off even when no room was made: the totals must cover just the copies still to come,
    // as a later block is sized from them.
    if (shared) {
        pendingVertices -= vertexCount;
        pendingIndices -= indexCount;
    }
    if (!placed)
        return;
    const std::ptrdiff_t section = copy.sectionBytes;
    // A copy whose first vertex is 10 starts 120 bytes into each section; with sections of 1200
    // bytes its normals are written at 1320.
    const std::ptrdiff_t at = Bytes(3 * firstVertex, sizeof(float));
    const std::ptrdiff_t vertexBytes = Bytes(3 * vertexCount, sizeof(float));
    Write(GL_ARRAY_BUFFER, at, vertexBytes, object.vertices);
    Write(GL_ARRAY_BUFFER, section + at, vertexBytes, object.normals);
    Write(GL_ARRAY_BUFFER, 2 * section + at, vertexBytes, object.colours);
    // Texture coordinates beyond one per vertex are dropped, as they would run into the next
    // copy's room or past the end of the store.
    const int32_t texCoordCount = object.texCoords != nullptr ? std::min(object.TexCoordCount(), vertexCount) : 0;
    const std::ptrdiff_t texCoordBytes = Bytes(3 * std::max(texCoordCount, 0), sizeof(float));
    Write(GL_ARRAY_BUFFER, 3 * section + at, texCoordBytes, object.texCoords);
    // The store was reserved without data, so a partly filled section needs zeros: with 4 vertices
    // and 3 texture coordinates, 36 of 48 bytes are written and three zero floats follow. With no
    // texture coordinates the section is left alone.
    if (texCoordBytes > 0 && texCoordBytes < vertexBytes) {
        zeros.assign(static_cast<size_t>(vertexBytes - texCoordBytes) / sizeof(float), 0.0f);
        Write(GL_ARRAY_BUFFER, 3 * section + at + texCoordBytes, vertexBytes - texCoordBytes, zeros.data());
    }
    const int32_t* indices = object.indices;
    // Prepare points the GL at the start of the block, so the indices must carry the copy's place
    // in it: with first vertex 10, indices 0, 1, 2 are stored as 10, 11, 12. The object's own
    // array is not touched.
    if (firstVertex != 0) {
        counted.resize(static_cast<size_t>(indexCount));
        // Wrapping, not overflowing, for an index the loader would never let through.
        for (int32_t i = 0; i < indexCount; ++i)
            counted[static_cast<size_t>(i)] =
                static_cast<int32_t>(static_cast<uint32_t>(object.indices[i]) + static_cast<uint32_t>(firstVertex));
        indices = counted.data();
    }
    Write(GL_ELEMENT_ARRAY_BUFFER, copy.indexOffset, Bytes(indexCount, sizeof(int32_t)), indices);
    // Set last, so Prepare never offers a copy whose stores were not allocated.
    copy.held = true;
}

// Call it before the Prepare calls that are to see the changes, since Prepare uploads nothing. It
// may leave buffers bound, which EndPass or a later Prepare puts right.
void ObjectBuffers::Refresh(const SceneObject* objects, int32_t objectCount)
{
    if (objectCount <= 0)
        return;
    if (copies.size() < static_cast<size_t>(objectCount))
        copies.resize(static_cast<size_t>(objectCount));
    // An invisible object is not drawn; the frame it shows again copies it.
    const auto drawn = [objects](int32_t i) {
        return objects[i].attributeSlots[SceneObject::kInvisibleFlagSlot] != SceneObject::kInvisible;
    };
    // What the new shared copies need in all, so their stores are made to fit.
    pendingVertices = 0;
    pendingIndices = 0;
    // Makes the same choice of copies as the uploads below but changes none, so the totals match
    // what Upload takes off again.
    for (int32_t i = 0; i < objectCount; ++i) {
        const Copy& copy = copies[static_cast<size_t>(i)];
        if (drawn(i) && !MadeFrom(copy, objects[i]) && Shares(copy, objects[i])) {
            pendingVertices += objects[i].VertexCount();
            pendingIndices += objects[i].indexCount;
        }
    }
    // Uploading in index order tends to put neighbouring small objects in one block, so drawing
    // them in that order needs few binds.
    for (int32_t i = 0; i < objectCount; ++i) {
        Copy& copy = copies[static_cast<size_t>(i)];
        if (drawn(i) && !MadeFrom(copy, objects[i]))
            Upload(copy, objects[i]);
    }
}

// Leaves sources untouched when there is no held copy, so the caller must have filled in the
// client pointers beforehand.
void ObjectBuffers::Prepare(int32_t objectIndex, Sources* sources)
{
    if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= copies.size() ||
        !copies[static_cast<size_t>(objectIndex)].held) {
        // With a buffer still bound, the GL would take those client pointers as offsets.
        BindArrays(0);
        BindIndices(0);
        return;
    }
    const Copy& copy = copies[static_cast<size_t>(objectIndex)];
    BindArrays(copy.arrayBuffer);
    BindIndices(copy.indexBuffer);
    // The same for all copies in a block, as their indices already count from the block's first
    // vertex; only the index offset tells them apart.
    sources->vertices = Offset(0);
    sources->normals = Offset(copy.sectionBytes);
    sources->colours = Offset(2 * copy.sectionBytes);
    sources->texCoords = Offset(3 * copy.sectionBytes);
    sources->indices = Offset(copy.indexOffset);
}

// Client pointers set after this are read as addresses again.
void ObjectBuffers::EndPass()
{
    BindArrays(0);
    BindIndices(0);
}

// Skips the GL call when the name is already bound, so binds of this target must all go through
// here.
void ObjectBuffers::BindArrays(unsigned name)
{
    if (name != boundArrays)
        bindBuffer(GL_ARRAY_BUFFER, name);
    boundArrays = name;
}

void ObjectBuffers::BindIndices(unsigned name)
{
    if (name != boundIndices)
        bindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    boundIndices = name;
}
