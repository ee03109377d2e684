/*
 * Checks the bytes of a geometry file without building anything from them, and derives the name of
 * the attribute file that goes with it. CheckGeometryFile runs a walker whose single position
 * moves through the object count and then, object by object, through header, arrays and tracks in
 * file order. Sizes are proved against the bytes left before anything is read or passed over. The
 * first problem ends the walk and leaves its text, its offset and the object concerned in the
 * caller's fault record.
 */
#include "scene/GeometryFile.h"

#include <algorithm>

#include "scene/LoaderTexts.h"

namespace {

// Counts are turned into float and index counts (three per element), which
// must stay inside int32.
constexpr int64_t kLargestElementCount = INT32_MAX / 3;

// Keeps position at or below size, which Remaining needs because its subtraction is unsigned. The
// bytes and the fault record belong to the caller and must outlive the walker.
class GeometryWalker {
public:
    GeometryWalker(const unsigned char* bytes, std::size_t size, GeometryFileFault& fault)
        : bytes(bytes), size(size), fault(fault)
    {
    }

    bool Walk();

private:
    bool WalkObject();
    // Returns false so that a check can report and leave in one statement. The object's number and
    // name, set earlier in the walk, stay as they are.
    bool Fail(std::size_t offset, const std::string& problem)
    {
        fault.problem = problem;
        fault.offset = offset;
        return false;
    }
    std::size_t Remaining() const { return size - position; }
    // Divides rather than multiplies, so a huge count cannot overflow: with 30 bytes left and
    // 12-byte elements, 2 fit and 3 do not.
    bool Has(uint64_t count, std::size_t elementBytes) const
    {
        return count <= Remaining() / elementBytes;
    }
    // A count read from the file: not negative, and its elements fit the bytes left.
    bool CheckCount(std::size_t at, int32_t count, std::size_t elementBytes, const char* countField,
                    const char* arrayField);
    // Does not move position; WalkObject steps over the array once the check has passed.
    bool CheckIndices(const char* field, std::size_t triples, int32_t limit);
    bool CheckIndex(std::size_t at, const char* field, int32_t index, int32_t limit);

    const unsigned char* bytes;
    std::size_t size;
    std::size_t position = 0;
    GeometryFileFault& fault;
};

std::string CountProblem(const char* field, int32_t count, const char* what)
{
    return std::string(field) + " " + std::to_string(count) + ": " + what;
}

std::string NegativeProblem(const char* field, int32_t count)
{
    return std::string(field) + " " + kTextNegative + ": " + std::to_string(count);
}

// The count stands at offset at; its elements would start at the current position.
bool GeometryWalker::CheckCount(std::size_t at, int32_t count, std::size_t elementBytes, const char* countField,
                                const char* arrayField)
{
    // Must come before the cast below, which would turn -1 into an enormous count and report it as
    // truncation.
    if (count < 0)
        return Fail(at, NegativeProblem(countField, count));
    if (count > kLargestElementCount || !Has(uint64_t(count), elementBytes))
        return Fail(at, CountProblem(arrayField, count, kTextTruncated));
    return true;
}

// With limit 8, index 8 fails and the text gives the range 0 to 7. With limit 0 no index is valid,
// so the range is left out.
bool GeometryWalker::CheckIndex(std::size_t at, const char* field, int32_t index, int32_t limit)
{
    if (index >= 0 && index < limit)
        return true;
    std::string problem = std::string(field) + " " + std::to_string(index) + " " + kTextOutOfRange;
    if (limit > 0)
        problem += std::string(" 0 ") + kTextUpTo + " " + std::to_string(limit - 1);
    return Fail(at, problem);
}

// Checks triples of indices at the current position against [0, limit) and
// passes over them.
bool GeometryWalker::CheckIndices(const char* field, std::size_t triples, int32_t limit)
{
    // The fault text is made only for the index that fails: the loop itself
    // must stay cheap for meshes of millions of triangles, so blocks are
    // first checked whole, without a branch the compiler cannot vectorise
    // past, and only a block that fails is searched for its first fault.
    const std::size_t count = 3 * triples;
    const std::size_t block = 4096;
    // As unsigned, a negative index becomes larger than any int32 limit, -1 for instance
    // 4294967295, so one comparison catches both ends.
    const uint32_t bound = static_cast<uint32_t>(std::max(limit, 0));
    for (std::size_t first = 0; first < count; first += block) {
        // The last block may be short: 9000 indices are checked as 0 to 4095, 4096 to 8191 and
        // 8192 to 8999.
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
    // Clears what an earlier check may have left in the caller's record.
    fault = GeometryFileFault();
    if (!Has(1, 4))
        return Fail(size, std::string(kFieldObjectCount) + ": " + kTextTruncated);
    const int32_t objectCount = GeometryInt(bytes);
    position = 4;
    if (objectCount < 0)
        return Fail(0, NegativeProblem(kFieldObjectCount, objectCount));
    // Each object takes at least a header, so an absurd count is refused here, before the loop
    // starts.
    if (!Has(uint64_t(objectCount), kGeometryObjectHeaderBytes))
        return Fail(0, CountProblem(kFieldObjectCount, objectCount, kTextTruncated));
    for (int32_t k = 0; k < objectCount; ++k) {
        // Set before the object is walked, so that a fault inside it carries its number, counted
        // from 1. The name is cleared so that a missing header is not reported under the previous
        // object's name.
        fault.objectNumber = k + 1;
        fault.objectName.clear();
        if (!WalkObject())
            return false;
    }
    // Success leaves an empty record, without the last object's number and name.
    fault = GeometryFileFault();
    return true;
}

bool GeometryWalker::WalkObject()
{
    // Walk's test of the object count does not cover this: the arrays of earlier objects may have
    // used up the bytes.
    if (!Has(1, kGeometryObjectHeaderBytes))
        return Fail(size, std::string(kFieldObjectHeader) + ": " + kTextTruncated);
    const std::size_t headerAt = position;
    const unsigned char* header = bytes + position;
    // Stored before any count is checked, so that the faults below can name the object.
    fault.objectName = GeometryObjectName(header);
    const unsigned char* fields = header + kGeometryNameBytes;
    const int32_t vertexCount = GeometryInt(fields + 0);
    const int32_t triangleCount = GeometryInt(fields + 4);
    const int32_t designated[5] = {GeometryInt(fields + 8), GeometryInt(fields + 12), GeometryInt(fields + 16),
                                   GeometryInt(fields + 20), GeometryInt(fields + 24)};
    const int32_t texCoordCount = GeometryInt(fields + 28);
    const int32_t texTriangleCount = GeometryInt(fields + 32);
    const int32_t trackCount = GeometryInt(fields + 36);
    position += kGeometryObjectHeaderBytes;

    // Negative counts first, in file order, so the message names the lie
    // rather than a consequence of it.
    const std::size_t fieldsAt = headerAt + kGeometryNameBytes;
    const std::size_t vertexCountAt = fieldsAt, triangleCountAt = fieldsAt + 4, designatedAt = fieldsAt + 8,
                      texCoordCountAt = fieldsAt + 28, texTriangleCountAt = fieldsAt + 32, trackCountAt = fieldsAt + 36;
    const struct {
        std::size_t at;
        int32_t count;
        const char* field;
    } counts[] = {{vertexCountAt, vertexCount, kFieldVertexCount},
                  {triangleCountAt, triangleCount, kFieldTriangleCount},
                  {texCoordCountAt, texCoordCount, kFieldTexCoordCount},
                  {texTriangleCountAt, texTriangleCount, kFieldTexTriangleCount},
                  {trackCountAt, trackCount, kFieldTrackCount}};
    // Past this loop the five counts are known not to be negative, and the casts to unsigned types
    // below rely on that.
    for (const auto& c : counts) {
        if (c.count < 0)
            return Fail(c.at, NegativeProblem(c.field, c.count));
    }

    // With texture triangles the vertices are renumbered into T + 4 slots,
    // and every vertex index must survive that.
    const bool hasTexTriangles = texTriangleCount != 0;
    // 100 vertices with 50 texture coordinates allow indices below 54; with 200 coordinates the
    // limit stays 100. A coordinate count too large for the test below needs no narrowing, since
    // adding 4 to it exceeds any vertex count that CheckCount accepts.
    int32_t vertexLimit = vertexCount;
    if (hasTexTriangles && texCoordCount <= kLargestElementCount - 4)
        vertexLimit = std::min<int64_t>(vertexCount, int64_t(texCoordCount) + 4);

    // The arrays follow in file order. For each one the size is checked first, then any indices,
    // and only then does position move past it; CheckIndices reads without bounds tests of its
    // own.
    if (!CheckCount(vertexCountAt, vertexCount, kGeometryTripleBytes, kFieldVertexCount, kFieldVertices))
        return false;
    position += kGeometryTripleBytes * std::size_t(vertexCount);

    if (!CheckCount(triangleCountAt, triangleCount, kGeometryTripleBytes, kFieldTriangleCount, kFieldTriangles))
        return false;
    if (!CheckIndices(kFieldTriangleVertex, std::size_t(triangleCount), vertexLimit))
        return false;
    position += kGeometryTripleBytes * std::size_t(triangleCount);

    if (!CheckCount(texCoordCountAt, texCoordCount, kGeometryTripleBytes, kFieldTexCoordCount, kFieldTexCoords))
        return false;
    position += kGeometryTripleBytes * std::size_t(texCoordCount);

    if (!CheckCount(texTriangleCountAt, texTriangleCount, kGeometryTripleBytes, kFieldTexTriangleCount, kFieldTexTriangles))
        return false;
    if (hasTexTriangles) {
        // More texture triangles than triangles are allowed: with 10 and 12, the first 10 are
        // checked and position still passes all 12.
        if (texTriangleCount < triangleCount)
            return Fail(texTriangleCountAt, kTextFewerTexTriangles);
        // Only the first F are used; they must name texture coordinates.
        if (!CheckIndices(kFieldTexTriangleIndex, std::size_t(triangleCount), texCoordCount))
            return false;
    }
    position += kGeometryTripleBytes * std::size_t(texTriangleCount);

    // Colours have no count of their own but one triple per vertex, so a shortage is reported at
    // the vertex count's offset.
    if (!CheckCount(vertexCountAt, vertexCount, kGeometryTripleBytes, kFieldVertexCount, kFieldColours))
        return false;
    position += kGeometryTripleBytes * std::size_t(vertexCount);

    // Each track is at least its step count field.
    if (!Has(uint64_t(trackCount), 4))
        return Fail(trackCountAt, CountProblem(kFieldTrackCount, trackCount, kTextTruncated));
    for (int32_t j = 0; j < trackCount; ++j) {
        // Tested again for each track, because the steps of earlier tracks may have taken the
        // bytes counted above.
        if (!Has(1, 4))
            return Fail(size, std::string(kFieldStepCount) + ": " + kTextTruncated);
        const std::size_t stepCountAt = position;
        const int32_t stepCount = GeometryInt(bytes + position);
        position += 4;
        if (!CheckCount(stepCountAt, stepCount, kGeometryStepBytes, kFieldStepCount, kFieldSteps))
            return false;
        position += kGeometryStepBytes * std::size_t(stepCount);
    }

    const char* designatedFields[5] = {kFieldCentreVertex, kFieldScratchVertex, kFieldXMarker, kFieldYMarker,
                                       kFieldZMarker};
    // These come from the header but are checked last, so faults in the arrays are reported first.
    // An object without vertices fails here, since a limit of 0 admits no index.
    for (int i = 0; i < 5; ++i) {
        if (!CheckIndex(designatedAt + 4 * i, designatedFields[i], designated[i], vertexLimit))
            return false;
    }
    // Without texture triangles, coordinates must be absent or cover all vertices: for 50
    // vertices, 0 or 50 pass and 40 fails.
    if (texCoordCount != 0 && !hasTexTriangles && texCoordCount < vertexCount)
        return Fail(texCoordCountAt, kTextFewerTexCoords);
    return true;
}

}  // namespace

// A name may fill the whole field with no terminating zero, so the length is bounded by the field
// as well.
std::string GeometryObjectName(const unsigned char* field)
{
    std::size_t length = 0;
    while (length < kGeometryNameBytes && field[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// Everything from the first "bin" onwards is replaced: "level.bin" gives "level.atr". Without a
// "bin" the result is left empty. The input must not point into attributeFileName, which is
// cleared before the input is read.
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

// An empty buffer fails on the missing object count before any byte is read.
bool CheckGeometryFile(const unsigned char* bytes, std::size_t size, GeometryFileFault& fault)
{
    return GeometryWalker(bytes, size, fault).Walk();
}
