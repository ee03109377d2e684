#include "SceneInfo.h"

#include <algorithm>

#include "platform/Cp1250.h"
#include "scene/GeometryFile.h"

namespace {

constexpr int64_t kLargestElementCount = INT32_MAX / 3;
const char* const kDesignatedNames[5] = {"centre", "scratch", "x marker", "y marker", "z marker"};
// Offsets of the fields inside an object record.
constexpr std::size_t kVertexCountField = 50, kTriangleCountField = 54, kDesignatedField = 58,
                      kTexCoordCountField = 78, kTexTriangleCountField = 82, kTrackCountField = 86;

// Mirrors the loader's check field by field and in the same order, keeping
// what it reads and where each field stands.
class Walker {
public:
    Walker(const std::string& bytes, InfoReport& report)
        : data(reinterpret_cast<const unsigned char*>(bytes.data())), size(bytes.size()), report(report)
    {
    }

    void Walk();

private:
    bool Object(InfoObject& object);
    bool Fail(std::size_t offset, const std::string& problem)
    {
        report.refused = true;
        report.problemOffset = offset;
        report.problem = problem;
        return false;
    }
    std::size_t Remaining() const { return size - position; }
    bool Has(uint64_t count, std::size_t elementBytes) const { return count <= Remaining() / elementBytes; }
    bool CheckCount(int32_t count, std::size_t field, std::size_t elementBytes, const char* what)
    {
        if (count > kLargestElementCount || !Has(uint64_t(count), elementBytes)) {
            return Fail(field, std::string(what) + " count " + std::to_string(count) + ": the file ends at byte " +
                                   std::to_string(size) + ", before all " + what + " (from byte " +
                                   std::to_string(position) + ")");
        }
        return true;
    }
    bool CheckIndex(std::size_t offset, const char* what, int32_t index, int32_t limit)
    {
        if (index >= 0 && index < limit)
            return true;
        return Fail(offset, std::string(what) + " " + std::to_string(index) + " is outside 0.." + std::to_string(limit - 1));
    }
    bool CheckIndices(const char* what, std::size_t triples, int32_t limit)
    {
        for (std::size_t i = 0; i < 3 * triples; ++i) {
            const std::size_t at = position + 4 * i;
            if (!CheckIndex(at, what, GeometryInt(data + at), limit))
                return false;
        }
        return true;
    }

    const unsigned char* data;
    std::size_t size;
    std::size_t position = 0;
    InfoReport& report;
};

void Walker::Walk()
{
    report.fileSize = size;
    if (!Has(1, 4)) {
        Fail(0, "the file is shorter than the object count");
        return;
    }
    report.objectCount = GeometryInt(data);
    position = 4;
    if (report.objectCount < 0) {
        Fail(0, "object count " + std::to_string(report.objectCount) + " is negative");
        return;
    }
    if (!Has(uint64_t(report.objectCount), kGeometryObjectHeaderBytes)) {
        Fail(0, "object count " + std::to_string(report.objectCount) + ": the file is too short for that many objects");
        return;
    }
    for (int32_t k = 0; k < report.objectCount; ++k) {
        report.objects.emplace_back();
        report.problemObject = k + 1;
        if (!Object(report.objects.back()))
            return;
    }
    report.problemObject = 0;
}

bool Walker::Object(InfoObject& object)
{
    object.offset = position;
    if (!Has(1, kGeometryObjectHeaderBytes))
        return Fail(position, "the object's header is cut off");
    const std::size_t start = position;
    const unsigned char* header = data + start;
    object.name = GeometryObjectName(header);
    object.vertexCount = GeometryInt(header + kVertexCountField);
    object.triangleCount = GeometryInt(header + kTriangleCountField);
    for (int i = 0; i < 5; ++i)
        object.designated[i] = GeometryInt(header + kDesignatedField + 4 * i);
    object.texCoordCount = GeometryInt(header + kTexCoordCountField);
    object.texTriangleCount = GeometryInt(header + kTexTriangleCountField);
    object.trackCount = GeometryInt(header + kTrackCountField);
    position += kGeometryObjectHeaderBytes;

    const struct {
        int32_t count;
        std::size_t field;
        const char* what;
    } counts[] = {{object.vertexCount, kVertexCountField, "vertex"},
                  {object.triangleCount, kTriangleCountField, "triangle"},
                  {object.texCoordCount, kTexCoordCountField, "texture coordinate"},
                  {object.texTriangleCount, kTexTriangleCountField, "texture triangle"},
                  {object.trackCount, kTrackCountField, "track"}};
    for (const auto& c : counts) {
        if (c.count < 0)
            return Fail(start + c.field, std::string(c.what) + " count " + std::to_string(c.count) + " is negative");
    }

    const bool hasTexTriangles = object.texTriangleCount != 0;
    int32_t vertexLimit = object.vertexCount;
    if (hasTexTriangles && object.texCoordCount <= kLargestElementCount - 4)
        vertexLimit = static_cast<int32_t>(std::min<int64_t>(object.vertexCount, int64_t(object.texCoordCount) + 4));

    if (!CheckCount(object.vertexCount, start + kVertexCountField, kGeometryTripleBytes, "vertices"))
        return false;
    const std::size_t verticesAt = position;
    position += kGeometryTripleBytes * std::size_t(object.vertexCount);

    if (!CheckCount(object.triangleCount, start + kTriangleCountField, kGeometryTripleBytes, "triangles"))
        return false;
    if (!CheckIndices(hasTexTriangles ? "triangle vertex (renumbered by texture)" : "triangle vertex",
                      std::size_t(object.triangleCount), vertexLimit))
        return false;
    position += kGeometryTripleBytes * std::size_t(object.triangleCount);

    if (!CheckCount(object.texCoordCount, start + kTexCoordCountField, kGeometryTripleBytes, "texture coordinates"))
        return false;
    position += kGeometryTripleBytes * std::size_t(object.texCoordCount);

    if (!CheckCount(object.texTriangleCount, start + kTexTriangleCountField, kGeometryTripleBytes, "texture triangles"))
        return false;
    if (hasTexTriangles) {
        if (object.texTriangleCount < object.triangleCount)
            return Fail(start + kTexTriangleCountField,
                        "texture triangle count " + std::to_string(object.texTriangleCount) +
                            " is below the triangle count " + std::to_string(object.triangleCount));
        if (!CheckIndices("texture triangle coordinate", std::size_t(object.triangleCount), object.texCoordCount))
            return false;
    }
    position += kGeometryTripleBytes * std::size_t(object.texTriangleCount);

    if (!CheckCount(object.vertexCount, start + kVertexCountField, kGeometryTripleBytes, "vertex colours"))
        return false;
    position += kGeometryTripleBytes * std::size_t(object.vertexCount);

    if (!Has(uint64_t(object.trackCount), 4))
        return Fail(start + kTrackCountField, "track count " + std::to_string(object.trackCount) +
                                                  ": the file is too short for that many tracks");
    for (int32_t j = 0; j < object.trackCount; ++j) {
        if (!Has(1, 4))
            return Fail(position, "track " + std::to_string(j) + ": the file ends before its step count");
        const std::size_t stepField = position;
        const int32_t steps = GeometryInt(data + position);
        position += 4;
        if (steps < 0)
            return Fail(stepField, "track " + std::to_string(j) + " step count " + std::to_string(steps) + " is negative");
        if (!CheckCount(steps, stepField, kGeometryStepBytes, "track steps"))
            return false;
        object.trackSteps.push_back(steps);
        position += kGeometryStepBytes * std::size_t(steps);
    }

    // Everything is there: bounds and designated positions can be read.
    object.complete = true;
    // The designated vertices stand off the mesh (the markers a unit away),
    // so the bounds a scale is chosen by leave them out.
    bool first = true;
    for (int32_t v = 0; v < object.vertexCount; ++v) {
        if (std::find(std::begin(object.designated), std::end(object.designated), v) != std::end(object.designated))
            continue;
        const unsigned char* p = data + verticesAt + kGeometryTripleBytes * std::size_t(v);
        const Vector3 q(GeometryFloat(p), GeometryFloat(p + 4), GeometryFloat(p + 8));
        ++object.meshVertexCount;
        if (first) {
            first = false;
            object.boundsLow = object.boundsHigh = q;
        } else {
            object.boundsLow = Vector3(std::min(object.boundsLow.x, q.x), std::min(object.boundsLow.y, q.y),
                                       std::min(object.boundsLow.z, q.z));
            object.boundsHigh = Vector3(std::max(object.boundsHigh.x, q.x), std::max(object.boundsHigh.y, q.y),
                                        std::max(object.boundsHigh.z, q.z));
        }
    }
    for (int i = 0; i < 5; ++i) {
        const int32_t d = object.designated[i];
        if (d >= 0 && d < object.vertexCount) {
            const unsigned char* p = data + verticesAt + kGeometryTripleBytes * std::size_t(d);
            object.designatedPositions.emplace_back(GeometryFloat(p), GeometryFloat(p + 4), GeometryFloat(p + 8));
        } else {
            object.designatedPositions.emplace_back();
        }
    }

    for (int i = 0; i < 5; ++i) {
        if (!CheckIndex(start + kDesignatedField + 4 * i, kDesignatedNames[i], object.designated[i], vertexLimit))
            return false;
    }
    if (object.texCoordCount != 0 && !hasTexTriangles && object.texCoordCount < object.vertexCount)
        return Fail(start + kTexCoordCountField, "texture coordinate count " + std::to_string(object.texCoordCount) +
                                                     " without texture triangles is below the vertex count " +
                                                     std::to_string(object.vertexCount));
    return true;
}

void PrintVector(FILE* out, const Vector3& v) { std::fprintf(out, "(%g, %g, %g)", v.x, v.y, v.z); }

}  // namespace

void PrintSizeAndBounds(FILE* out, const Vector3& low, const Vector3& high)
{
    std::fprintf(out, "size %g x %g x %g, bounds ", double(high.x) - low.x, double(high.y) - low.y, double(high.z) - low.z);
    PrintVector(out, low);
    std::fprintf(out, " to ");
    PrintVector(out, high);
    std::fprintf(out, " (without the designated vertices)\n");
}

InfoReport InspectGeometry(const std::string& bytes)
{
    InfoReport report;
    Walker(bytes, report).Walk();
    GeometryFileFault fault;
    const bool loaderAccepts =
        CheckGeometryFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), fault);
    if (!loaderAccepts)
        report.loaderProblem = Cp1250ToUtf8(fault.problem.c_str());
    report.loaderAgrees = loaderAccepts == !report.refused &&
                          (loaderAccepts || (fault.objectNumber == report.problemObject && fault.offset == report.problemOffset));
    if (!loaderAccepts)
        report.loaderOffset = fault.offset;
    return report;
}

int PrintInfo(const std::string& fileName, const InfoReport& report, FILE* out)
{
    std::fprintf(out, "%s: %zu bytes, %d objects\n", fileName.c_str(), report.fileSize, report.objectCount);
    int64_t triangles = 0, vertices = 0;
    bool anyBounds = false;
    Vector3 low, high;
    for (std::size_t k = 0; k < report.objects.size(); ++k) {
        const InfoObject& o = report.objects[k];
        std::fprintf(out, "object %zu \"%s\" at byte %zu\n", k + 1, o.name.c_str(), o.offset);
        std::fprintf(out, "  vertices %d, triangles %d, texture coordinates %d, texture triangles %d, tracks %d\n",
                     o.vertexCount, o.triangleCount, o.texCoordCount, o.texTriangleCount, o.trackCount);
        triangles += o.triangleCount;
        vertices += o.vertexCount;
        if (!o.complete)
            continue;
        for (int i = 0; i < 5; ++i) {
            std::fprintf(out, "  %-8s vertex %d", kDesignatedNames[i], o.designated[i]);
            if (o.designated[i] >= 0 && o.designated[i] < o.vertexCount) {
                std::fprintf(out, " at ");
                PrintVector(out, o.designatedPositions[i]);
            }
            std::fprintf(out, "\n");
        }
        if (o.meshVertexCount > 0) {
            std::fprintf(out, "  bounds ");
            PrintVector(out, o.boundsLow);
            std::fprintf(out, " to ");
            PrintVector(out, o.boundsHigh);
            std::fprintf(out, " (designated vertices left out)\n");
            if (anyBounds) {
                low = Vector3(std::min(low.x, o.boundsLow.x), std::min(low.y, o.boundsLow.y), std::min(low.z, o.boundsLow.z));
                high = Vector3(std::max(high.x, o.boundsHigh.x), std::max(high.y, o.boundsHigh.y),
                               std::max(high.z, o.boundsHigh.z));
            } else {
                low = o.boundsLow;
                high = o.boundsHigh;
                anyBounds = true;
            }
        }
        for (std::size_t j = 0; j < o.trackSteps.size(); ++j)
            std::fprintf(out, "  track %zu: %d steps\n", j, o.trackSteps[j]);
    }
    std::fprintf(out, "totals: %zu objects, %lld triangles, %lld vertices\n", report.objects.size(),
                 static_cast<long long>(triangles), static_cast<long long>(vertices));
    if (anyBounds)
        PrintSizeAndBounds(out, low, high);
    if (!report.refused) {
        std::fprintf(out, "the loader accepts this file\n");
    } else {
        std::fprintf(out, "refused: %s, at byte %zu", report.problem.c_str(), report.problemOffset);
        if (report.problemObject > 0)
            std::fprintf(out, " (object %d)", report.problemObject);
        std::fprintf(out, "\n");
    }
    if (!report.loaderProblem.empty())
        std::fprintf(out, "loader: %s, at byte %zu\n", report.loaderProblem.c_str(), report.loaderOffset);
    if (!report.loaderAgrees)
        std::fprintf(out, "warning: this tool and the loader judge the file differently\n");
    return report.refused || !report.loaderProblem.empty() ? 1 : 0;
}
