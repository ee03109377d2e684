#include "load/GeometryFile.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/FileSystem.h"
#include "load/LoaderTexts.h"

namespace {

// Counts are turned into float and index counts (three per element), which
// must stay inside int32.
constexpr int64_t kLargestElementCount = INT32_MAX / 3;

// What a stream without a length is first read into.
constexpr std::size_t kFirstRead = std::size_t(1) << 16;
// The most of a file's length the buffer is first given. Untouched pages of
// it cost nothing resident, and a file of many small objects up to this size
// is read without the buffer ever being moved.
constexpr std::size_t kFirstReserve = std::size_t(64) << 20;

unsigned char* Grow(unsigned char* block, std::size_t size)
{
    // As operator new does: the new-handler is asked until it gives up.
    for (;;) {
        if (void* grown = std::realloc(block, size))
            return static_cast<unsigned char*>(grown);
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            std::abort();
        handler();
    }
}

class GeometryWalker {
public:
    GeometryWalker(const unsigned char* bytes, std::size_t size, GeometryFileLayout& layout, GeometryFileFault& fault)
        : memory(bytes), limit(size), layout(layout), fault(fault)
    {
    }
    GeometryWalker(std::FILE* file, GeometryFileBytes& buffer, GeometryFileLayout& layout, GeometryFileFault& fault)
        : file(file), buffer(&buffer), layout(layout), fault(fault)
    {
        // The stream's length bounds every count; a stream that cannot say
        // is read only as far as it reaches.
        lengthKnown = false;
        const int64_t start = TellFile(file);
        if (start >= 0 && SeekFile(file, 0, SEEK_END)) {
            const int64_t end = TellFile(file);
            if (SeekFile(file, start, SEEK_SET) && end >= start && static_cast<uint64_t>(end - start) <= SIZE_MAX) {
                limit = static_cast<std::size_t>(end - start);
                lengthKnown = true;
            }
        }
    }

    bool Walk();

private:
    bool WalkObject(GeometryObjectLayout& object);
    bool Fail(GeometryProblem problem, GeometryField field, std::size_t offset, int64_t value = 0)
    {
        fault.problem = problem;
        fault.field = field;
        fault.offset = offset;
        fault.value = value;
        fault.fileSize = lengthKnown || !buffer ? limit : buffer->size;
        return false;
    }
    bool CutOff(GeometryField field) { return Fail(GeometryProblem::CutOff, field, limit); }
    const unsigned char* At(std::size_t offset) const { return (buffer ? buffer->data.get() : memory) + offset; }
    std::size_t Remaining() const { return limit - position; }
    bool Has(uint64_t count, std::size_t elementBytes) const { return count <= Remaining() / elementBytes; }
    bool Take(std::size_t n);
    bool Fill(std::size_t end);
    // A count read from the file, already known not to be negative: its
    // elements fit the bytes left, and are then readable.
    bool CheckCount(std::size_t at, int32_t count, std::size_t elementBytes, GeometryField field, GeometryArray array);
    bool CheckIndices(GeometryField field, std::size_t triples, int32_t limit);
    bool CheckIndex(std::size_t at, GeometryField field, int32_t index, int32_t limit);

    const unsigned char* memory = nullptr;
    std::FILE* file = nullptr;
    GeometryFileBytes* buffer = nullptr;
    bool lengthKnown = true;
    std::size_t limit = SIZE_MAX;  // the file's length, or where a stream was found to end
    std::size_t planned = 0;       // the end of the current object's arrays, read in one piece
    std::size_t position = 0;
    bool renumbered = false;
    GeometryFileLayout& layout;
    GeometryFileFault& fault;
};

// Makes the n bytes at the current position readable. False when the
// stream ends first; it is then known to end there.
bool GeometryWalker::Take(std::size_t n)
{
    const std::size_t end = position + n;
    if (!buffer || end <= buffer->size)
        return true;
    if (!Fill(std::max(end, planned)) && buffer->size < end) {
        limit = buffer->size;
        return false;
    }
    return buffer->size >= end;
}

// Reads the stream up to the offset end, or as far as it reaches: with its
// length known, end has been measured against it; without, the buffer grows
// only by what has arrived.
bool GeometryWalker::Fill(std::size_t end)
{
    while (buffer->size < end) {
        if (buffer->size == buffer->capacity) {
            std::size_t wanted = std::max(buffer->capacity * 2, kFirstRead);
            if (lengthKnown)
                wanted = std::min(std::max({wanted, end, kFirstReserve}), std::max(end, limit));
            buffer->data.reset(Grow(buffer->data.release(), wanted));
            buffer->capacity = wanted;
        }
        const std::size_t piece = std::min(end, buffer->capacity) - buffer->size;
        const std::size_t got = ReadStream(file, buffer->data.get() + buffer->size, piece);
        buffer->size += got;
        if (got < piece)
            return false;
    }
    return true;
}

// The count stands at offset at; its elements would start at the current position.
bool GeometryWalker::CheckCount(std::size_t at, int32_t count, std::size_t elementBytes, GeometryField field,
                                GeometryArray array)
{
    const std::size_t bytes = elementBytes * std::size_t(count);
    if (count > kLargestElementCount || !Has(uint64_t(count), elementBytes) || !Take(bytes)) {
        fault.array = array;
        fault.arrayAt = position;
        return Fail(GeometryProblem::DoesNotFit, field, at, count);
    }
    return true;
}

bool GeometryWalker::CheckIndex(std::size_t at, GeometryField field, int32_t index, int32_t limit)
{
    if (index >= 0 && index < limit)
        return true;
    fault.limit = limit;
    fault.renumbered = renumbered;
    return Fail(GeometryProblem::OutOfRange, field, at, index);
}

// Checks triples of indices at the current position against [0, limit) and
// passes over them.
bool GeometryWalker::CheckIndices(GeometryField field, std::size_t triples, int32_t limit)
{
    // The fault is recorded only for the index that fails: the loop itself
    // must stay cheap for meshes of millions of triangles, so blocks are
    // first checked whole, without a branch the compiler cannot vectorise
    // past, and only a block that fails is searched for its first fault.
    const unsigned char* const bytes = At(0);
    const std::size_t count = 3 * triples;
    const std::size_t block = 4096;
    const uint32_t bound = static_cast<uint32_t>(std::max(limit, 0));
    for (std::size_t first = 0; first < count; first += block) {
        const std::size_t last = std::min(count, first + block);
        bool outside = false;
        for (std::size_t i = first; i < last; ++i)
            outside |= static_cast<uint32_t>(GeometryInt(bytes + position + 4 * i)) >= bound;
        if (!outside)
            continue;
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t at = position + 4 * i;
            const int32_t index = GeometryInt(bytes + at);
            if (index < 0 || index >= limit)
                return CheckIndex(at, field, index, limit);
        }
    }
    return true;
}

bool GeometryWalker::Walk()
{
    fault = GeometryFileFault();
    layout = GeometryFileLayout();
    if (!Has(1, 4) || !Take(4))
        return CutOff(GeometryField::ObjectCount);
    const int32_t objectCount = GeometryInt(At(0));
    layout.objectCount = objectCount;
    position = 4;
    if (objectCount < 0)
        return Fail(GeometryProblem::Negative, GeometryField::ObjectCount, 0, objectCount);
    if (!Has(uint64_t(objectCount), kGeometryObjectHeaderBytes)) {
        fault.array = GeometryArray::Objects;
        fault.arrayAt = position;
        return Fail(GeometryProblem::DoesNotFit, GeometryField::ObjectCount, 0, objectCount);
    }
    // Once the count has been measured against the file, a record of the
    // layout for each costs a few times its 90 bytes of header.
    if (lengthKnown)
        layout.objects.reserve(std::size_t(objectCount));
    for (int32_t k = 0; k < objectCount; ++k) {
        fault.objectNumber = k + 1;
        fault.objectName.clear();
        layout.objects.emplace_back();
        if (!WalkObject(layout.objects.back()))
            return false;
    }
    layout.end = position;
    layout.fileSize = lengthKnown ? limit : position;
    fault = GeometryFileFault();
    return true;
}

bool GeometryWalker::WalkObject(GeometryObjectLayout& object)
{
    object.offset = position;
    if (!Has(1, kGeometryObjectHeaderBytes) || !Take(kGeometryObjectHeaderBytes))
        return CutOff(GeometryField::ObjectHeader);
    const std::size_t headerAt = position;
    const unsigned char* header = At(headerAt);
    object.name = fault.objectName = GeometryObjectName(header);
    const unsigned char* fields = header + kGeometryNameBytes;
    object.vertexCount = GeometryInt(fields + 0);
    object.triangleCount = GeometryInt(fields + 4);
    for (int i = 0; i < 5; ++i)
        object.designated[i] = GeometryInt(fields + 8 + 4 * i);
    object.texCoordCount = GeometryInt(fields + 28);
    object.texTriangleCount = GeometryInt(fields + 32);
    object.trackCount = GeometryInt(fields + 36);
    const int32_t vertexCount = object.vertexCount, triangleCount = object.triangleCount,
                  texCoordCount = object.texCoordCount, texTriangleCount = object.texTriangleCount,
                  trackCount = object.trackCount;
    position += kGeometryObjectHeaderBytes;

    // Negative counts first, in file order, so the fault names the lie
    // rather than a consequence of it.
    const std::size_t fieldsAt = headerAt + kGeometryNameBytes;
    const std::size_t vertexCountAt = fieldsAt, triangleCountAt = fieldsAt + 4, designatedAt = fieldsAt + 8,
                      texCoordCountAt = fieldsAt + 28, texTriangleCountAt = fieldsAt + 32, trackCountAt = fieldsAt + 36;
    const struct {
        std::size_t at;
        int32_t count;
        GeometryField field;
    } counts[] = {{vertexCountAt, vertexCount, GeometryField::VertexCount},
                  {triangleCountAt, triangleCount, GeometryField::TriangleCount},
                  {texCoordCountAt, texCoordCount, GeometryField::TexCoordCount},
                  {texTriangleCountAt, texTriangleCount, GeometryField::TexTriangleCount},
                  {trackCountAt, trackCount, GeometryField::TrackCount}};
    for (const auto& c : counts) {
        if (c.count < 0)
            return Fail(GeometryProblem::Negative, c.field, c.at, c.count);
    }

    // The arrays of a record whose counts fit the file are read in one piece.
    const uint64_t arrayTriples =
        2 * uint64_t(vertexCount) + uint64_t(triangleCount) + uint64_t(texCoordCount) + uint64_t(texTriangleCount);
    planned = Has(arrayTriples, kGeometryTripleBytes) ? position + kGeometryTripleBytes * arrayTriples : 0;

    // With texture triangles the vertices are renumbered into T + 4 slots,
    // and every vertex index must survive that.
    const bool hasTexTriangles = texTriangleCount != 0;
    renumbered = hasTexTriangles;
    int32_t vertexLimit = vertexCount;
    if (hasTexTriangles && texCoordCount <= kLargestElementCount - 4)
        vertexLimit = static_cast<int32_t>(std::min<int64_t>(vertexCount, int64_t(texCoordCount) + 4));

    if (!CheckCount(vertexCountAt, vertexCount, kGeometryTripleBytes, GeometryField::VertexCount,
                    GeometryArray::Vertices))
        return false;
    object.verticesAt = position;
    position += kGeometryTripleBytes * std::size_t(vertexCount);

    if (!CheckCount(triangleCountAt, triangleCount, kGeometryTripleBytes, GeometryField::TriangleCount,
                    GeometryArray::Triangles))
        return false;
    object.trianglesAt = position;
    if (!CheckIndices(GeometryField::TriangleVertex, std::size_t(triangleCount), vertexLimit))
        return false;
    position += kGeometryTripleBytes * std::size_t(triangleCount);

    if (!CheckCount(texCoordCountAt, texCoordCount, kGeometryTripleBytes, GeometryField::TexCoordCount,
                    GeometryArray::TexCoords))
        return false;
    object.texCoordsAt = position;
    position += kGeometryTripleBytes * std::size_t(texCoordCount);

    if (!CheckCount(texTriangleCountAt, texTriangleCount, kGeometryTripleBytes, GeometryField::TexTriangleCount,
                    GeometryArray::TexTriangles))
        return false;
    object.texTrianglesAt = position;
    if (hasTexTriangles) {
        if (texTriangleCount < triangleCount) {
            fault.limit = triangleCount;
            return Fail(GeometryProblem::FewerTexTriangles, GeometryField::TexTriangleCount, texTriangleCountAt,
                        texTriangleCount);
        }
        // Only the first F are used; they must name texture coordinates.
        renumbered = false;
        if (!CheckIndices(GeometryField::TexTriangleCoordinate, std::size_t(triangleCount), texCoordCount))
            return false;
        renumbered = true;
    }
    position += kGeometryTripleBytes * std::size_t(texTriangleCount);

    if (!CheckCount(vertexCountAt, vertexCount, kGeometryTripleBytes, GeometryField::VertexCount,
                    GeometryArray::Colours))
        return false;
    object.coloursAt = position;
    position += kGeometryTripleBytes * std::size_t(vertexCount);
    planned = 0;

    // Each track is at least its step count field.
    object.tracksAt = position;
    if (!Has(uint64_t(trackCount), 4)) {
        fault.array = GeometryArray::Tracks;
        fault.arrayAt = position;
        return Fail(GeometryProblem::DoesNotFit, GeometryField::TrackCount, trackCountAt, trackCount);
    }
    for (int32_t j = 0; j < trackCount; ++j) {
        fault.trackNumber = j;
        if (!Has(1, 4) || !Take(4))
            return CutOff(GeometryField::StepCount);
        const std::size_t stepCountAt = position;
        const int32_t stepCount = GeometryInt(At(position));
        position += 4;
        if (stepCount < 0)
            return Fail(GeometryProblem::Negative, GeometryField::StepCount, stepCountAt, stepCount);
        if (!CheckCount(stepCountAt, stepCount, kGeometryStepBytes, GeometryField::StepCount, GeometryArray::Steps))
            return false;
        object.trackSteps.push_back(stepCount);
        position += kGeometryStepBytes * std::size_t(stepCount);
    }
    fault.trackNumber = 0;
    object.complete = true;

    const GeometryField designatedFields[5] = {GeometryField::CentreVertex, GeometryField::ScratchVertex,
                                               GeometryField::XMarker, GeometryField::YMarker, GeometryField::ZMarker};
    for (int i = 0; i < 5; ++i) {
        if (!CheckIndex(designatedAt + 4 * i, designatedFields[i], object.designated[i], vertexLimit))
            return false;
    }
    if (texCoordCount != 0 && !hasTexTriangles && texCoordCount < vertexCount) {
        fault.limit = vertexCount;
        return Fail(GeometryProblem::FewerTexCoords, GeometryField::TexCoordCount, texCoordCountAt, texCoordCount);
    }
    return true;
}

const char* CzechFieldName(GeometryField field)
{
    switch (field) {
    case GeometryField::ObjectCount: return kFieldObjectCount;
    case GeometryField::ObjectHeader: return kFieldObjectHeader;
    case GeometryField::VertexCount: return kFieldVertexCount;
    case GeometryField::TriangleCount: return kFieldTriangleCount;
    case GeometryField::TexCoordCount: return kFieldTexCoordCount;
    case GeometryField::TexTriangleCount: return kFieldTexTriangleCount;
    case GeometryField::TrackCount: return kFieldTrackCount;
    case GeometryField::StepCount: return kFieldStepCount;
    case GeometryField::TriangleVertex: return kFieldTriangleVertex;
    case GeometryField::TexTriangleCoordinate: return kFieldTexTriangleIndex;
    case GeometryField::CentreVertex: return kFieldCentreVertex;
    case GeometryField::ScratchVertex: return kFieldScratchVertex;
    case GeometryField::XMarker: return kFieldXMarker;
    case GeometryField::YMarker: return kFieldYMarker;
    case GeometryField::ZMarker: return kFieldZMarker;
    }
    return "";
}

// A count too big for its elements is named by what it counts, except the
// object and track counts, which are named as counts.
const char* CzechArrayName(GeometryArray array, GeometryField field)
{
    switch (array) {
    case GeometryArray::Vertices: return kFieldVertices;
    case GeometryArray::Triangles: return kFieldTriangles;
    case GeometryArray::TexCoords: return kFieldTexCoords;
    case GeometryArray::TexTriangles: return kFieldTexTriangles;
    case GeometryArray::Colours: return kFieldColours;
    case GeometryArray::Steps: return kFieldSteps;
    case GeometryArray::None:
    case GeometryArray::Objects:
    case GeometryArray::Tracks: break;
    }
    return CzechFieldName(field);
}

}  // namespace

std::string GeometryObjectName(const unsigned char* field)
{
    std::size_t length = 0;
    while (length < kGeometryNameBytes && field[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

bool DeriveAttributeFileName(const char* geometryFileName, std::string& attributeFileName)
{
    attributeFileName.clear();
    const std::string name = geometryFileName;
    const std::size_t at = name.find("bin");
    if (at == std::string::npos)
        return false;
    attributeFileName = name.substr(0, at) + "atr";
    return true;
}

void GeometryFileBytes::Free::operator()(unsigned char* p) const { std::free(p); }

bool WalkGeometryFile(const unsigned char* bytes, std::size_t size, GeometryFileLayout& layout,
                      GeometryFileFault& fault)
{
    return GeometryWalker(bytes, size, layout, fault).Walk();
}

bool ReadGeometryFile(std::FILE* file, GeometryFileBytes& bytes, GeometryFileLayout& layout, GeometryFileFault& fault)
{
    bytes = GeometryFileBytes();
    return GeometryWalker(file, bytes, layout, fault).Walk();
}

bool CheckGeometryFile(const unsigned char* bytes, std::size_t size, GeometryFileFault& fault)
{
    GeometryFileLayout layout;
    return WalkGeometryFile(bytes, size, layout, fault);
}

std::string GeometryFaultText(const GeometryFileFault& fault)
{
    const std::string value = std::to_string(fault.value);
    switch (fault.problem) {
    case GeometryProblem::CutOff: return std::string(CzechFieldName(fault.field)) + ": " + kTextTruncated;
    case GeometryProblem::Negative:
        return std::string(CzechFieldName(fault.field)) + " " + kTextNegative + ": " + value;
    case GeometryProblem::DoesNotFit:
        return std::string(CzechArrayName(fault.array, fault.field)) + " " + value + ": " + kTextTruncated;
    case GeometryProblem::OutOfRange: {
        std::string text = std::string(CzechFieldName(fault.field)) + " " + value + " " + kTextOutOfRange;
        if (fault.limit > 0)
            text += std::string(" 0 ") + kTextUpTo + " " + std::to_string(fault.limit - 1);
        return text;
    }
    case GeometryProblem::FewerTexTriangles: return kTextFewerTexTriangles;
    case GeometryProblem::FewerTexCoords: return kTextFewerTexCoords;
    }
    return std::string();
}

std::string GeometryDamageText(const char* fileName, const GeometryFileFault& fault)
{
    std::string text = std::string(kTextDamagedSceneFile) + fileName;
    if (fault.objectNumber > 0)
        text += std::string(kTextDamagedObject) + std::to_string(fault.objectNumber) + " (" + fault.objectName + ")";
    return text + ": " + GeometryFaultText(fault);
}
