/*
 * Keeps a copy of each scene object's arrays in OpenGL buffer objects, or leaves drawing to client
 * arrays where buffers are unavailable or unwanted. Decide settles that once and looks up the
 * entry points, so it must have chosen buffers before Prepare is called. Prepare uploads an object
 * again when its arrays no longer match the copy, binds its two buffers and turns the caller's
 * sources into offsets. EndPass unbinds them after drawing. The bound names are remembered to skip
 * repeated binds.
 */
#include "render/ObjectBuffers.h"

#include <GL/gl.h>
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

// Unset, empty and "0" mean no; any other text means yes, even "no".
bool ClientArraysAskedFor()
{
    const char* value = std::getenv(ObjectBuffers::kClientArraysVariable);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// A whole token of the space-separated extension string.
bool HasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A match may lie inside a longer name, so both its ends are tested: GL_EXT_texture is also
    // found in GL_EXT_texture3D, but a '3' follows it there and the search goes on.
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

// Reads the two leading numbers: "2.1 ..." passes for 1.5 since 2 > 1, "1.4.0" fails on the minor
// number, and text that starts with no number counts as too old.
bool VersionAtLeast(int wantedMajor, int wantedMinor)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

// Joins name and suffix, so "glBufferData" and "ARB" look up "glBufferDataARB".
template <typename Proc>
bool Look(Proc* proc, const char* name, const char* suffix)
{
    char full[64];
    std::snprintf(full, sizeof full, "%s%s", name, suffix);
    *proc = reinterpret_cast<Proc>(GetGLProcedureAddress(full));
    return *proc != nullptr;
}

// While a buffer is bound, the GL takes a pointer argument as a byte offset into it.
const void* Offset(std::ptrdiff_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

// A negative count gives 0. Both factors are widened before the multiplication, so it is not done
// in 32 bits on a 64-bit build.
std::ptrdiff_t Bytes(int32_t count, size_t elementSize)
{
    return static_cast<std::ptrdiff_t>(std::max(count, 0)) * static_cast<std::ptrdiff_t>(elementSize);
}

}  // namespace

ObjectBuffers::Choice ObjectBuffers::Decide()
{
    if (choice != Choice::Undecided)
        return choice;
    // Set before the tests, so every early return below leaves a settled answer that later calls
    // reuse.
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
    // All six entry points are needed; the first one missing ends the search and leaves client
    // arrays chosen.
    const bool found = Look(&genBuffers, "glGenBuffers", suffix) && Look(&deleteBuffers, "glDeleteBuffers", suffix) &&
                       Look(&bindBuffer, "glBindBuffer", suffix) && Look(&bufferData, "glBufferData", suffix) &&
                       Look(&bufferSubData, "glBufferSubData", suffix) &&
                       Look(&getBufferParameter, "glGetBufferParameteriv", suffix);
    if (found)
        choice = Choice::Buffers;
    return choice;
}

bool ObjectBuffers::Available()
{
    return Decide() == Choice::Buffers;
}

void ObjectBuffers::UseClientArrays()
{
    // Must come before the choice changes, as Release deletes buffers only while the choice is
    // Buffers.
    Release();
    choice = Choice::ClientArrays;
}

void ObjectBuffers::Release()
{
    if (choice == Choice::Buffers) {
        // Unbinding first keeps the remembered names right. The GL may hand a deleted name out
        // again, and a stale match would then skip a bind that is needed.
        EndPass();
        for (Copy& copy : copies) {
            const unsigned names[2] = {copy.arrayBuffer, copy.indexBuffer};
            // A name of 0, from a copy that never got buffers, is ignored by the GL.
            deleteBuffers(2, names);
        }
    }
    copies.clear();
    copies.shrink_to_fit();
}

// Compares addresses, counts and the stamp, not contents: arrays edited in place are noticed only
// if arrayStamp changes.
bool ObjectBuffers::MadeFrom(const Copy& copy, const SceneObject& object) const
{
    return copy.current && copy.stamp == object.arrayStamp && copy.vertices == object.vertices &&
           copy.texCoords == object.texCoords && copy.normals == object.normals && copy.colours == object.colours &&
           copy.indices == object.indices && copy.vertexFloatCount == object.vertexFloatCount &&
           copy.texCoordFloatCount == object.texCoordFloatCount && copy.indexCount == object.indexCount;
}

// A store of exactly the size asked for, or false: a GL out of memory leaves
// the buffer as it was, which the size shows without reading (and so
// clearing) the GL's error flags.
bool ObjectBuffers::Allocate(unsigned target, std::ptrdiff_t bytes, const void* data, unsigned usage)
{
    bufferData(target, bytes, data, usage);
    // Starts at a size no request has, so a query that writes nothing counts as failure.
    GLint size = -1;
    getBufferParameter(target, GL_BUFFER_SIZE, &size);
    return static_cast<std::ptrdiff_t>(size) == bytes;
}

void ObjectBuffers::Upload(Copy& copy, const SceneObject& object)
{
    // The source is recorded before anything can fail, so a failed upload is not tried again at
    // each draw, only once the object changes. Until the end held stays false, which means client
    // arrays.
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

    const std::ptrdiff_t vertexBytes = Bytes(object.vertexFloatCount, sizeof(float));
    const std::ptrdiff_t texCoordBytes = object.texCoords != nullptr ? Bytes(object.texCoordFloatCount, sizeof(float)) : 0;
    const std::ptrdiff_t indexBytes = Bytes(object.indexCount, sizeof(int32_t));
    if (vertexBytes == 0 || indexBytes == 0 || object.vertices == nullptr || object.normals == nullptr ||
        object.colours == nullptr || object.indices == nullptr)
        return;  // nothing a draw could read: the client arrays, as they are

    // One store: vertices, normals, colours, then the texture coordinates,
    // padded with zeros to one per vertex so that no index reads past the store.
    const std::ptrdiff_t texCoordRoom = std::max(texCoordBytes, texCoordBytes > 0 ? vertexBytes : 0);
    // Four vertices are 12 floats or 48 bytes, so normals start at 48, colours at 96 and texture
    // coordinates at 144; the store is 192 bytes with them, 144 without.
    copy.normalsOffset = vertexBytes;
    copy.coloursOffset = 2 * vertexBytes;
    copy.texCoordsOffset = 3 * vertexBytes;
    // An object drawn a second time from new arrays is one that moves.
    const unsigned usage = copy.uploadedBefore ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    copy.uploadedBefore = true;

    if (copy.arrayBuffer == 0)
        genBuffers(1, &copy.arrayBuffer);
    if (copy.indexBuffer == 0)
        genBuffers(1, &copy.indexBuffer);
    BindArrays(copy.arrayBuffer);
    // A fresh store each time, so a frame still drawing from the old one need
    // not be waited for.
    if (!Allocate(GL_ARRAY_BUFFER, 3 * vertexBytes + texCoordRoom, nullptr, usage))
        return;
    bufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, object.vertices);
    bufferSubData(GL_ARRAY_BUFFER, copy.normalsOffset, vertexBytes, object.normals);
    bufferSubData(GL_ARRAY_BUFFER, copy.coloursOffset, vertexBytes, object.colours);
    if (texCoordBytes > 0)
        bufferSubData(GL_ARRAY_BUFFER, copy.texCoordsOffset, texCoordBytes, object.texCoords);
    if (texCoordRoom > texCoordBytes) {
        // With 48 bytes of room and 36 bytes of texture coordinates, three zero floats fill the
        // last 12 bytes.
        zeros.assign(static_cast<size_t>(texCoordRoom - texCoordBytes) / sizeof(float), 0.0f);
        bufferSubData(GL_ARRAY_BUFFER, copy.texCoordsOffset + texCoordBytes, texCoordRoom - texCoordBytes,
                      zeros.data());
    }
    BindIndices(copy.indexBuffer);
    if (!Allocate(GL_ELEMENT_ARRAY_BUFFER, indexBytes, object.indices, usage))
        return;
    copy.held = true;
}

// Writes sources only when the copy is held. Otherwise the caller's pointers stay, and both
// bindings go to 0 so that the GL reads them as addresses.
void ObjectBuffers::Prepare(int32_t objectIndex, const SceneObject& object, Sources* sources)
{
    if (objectIndex < 0)
        return;
    if (static_cast<size_t>(objectIndex) >= copies.size())
        copies.resize(static_cast<size_t>(objectIndex) + 1);
    // Taken after the resize, which may move the copies.
    Copy& copy = copies[static_cast<size_t>(objectIndex)];
    if (!MadeFrom(copy, object))
        Upload(copy, object);
    if (!copy.held) {
        BindArrays(0);
        BindIndices(0);
        return;
    }
    BindArrays(copy.arrayBuffer);
    BindIndices(copy.indexBuffer);
    sources->vertices = Offset(0);
    sources->normals = Offset(copy.normalsOffset);
    sources->colours = Offset(copy.coloursOffset);
    sources->texCoords = Offset(copy.texCoordsOffset);
    sources->indices = Offset(0);
}

void ObjectBuffers::EndPass()
{
    BindArrays(0);
    BindIndices(0);
}

// The remembered name is right only while nothing else binds this target; a bind made elsewhere
// would go unnoticed.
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
