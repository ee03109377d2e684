/*
 * Turns the loader's walk of a geometry file into a report and prints it. Both ways in, bytes in
 * memory and a file on disk, run the walk and hand its layout and fault to one shared step, which
 * copies the counts, reads positions out of the raw bytes and words the fault. The report holds no
 * pointers into those bytes, so it can outlive them. A refused file still gives a report, with
 * whatever objects the walk reached.
 */
#include "SceneInfo.h"

#include <algorithm>

#include "platform/Cp1250.h"
#include "platform/FileSystem.h"
#include "load/GeometryFile.h"

namespace {

// In the order of InfoObject::designated; the two are read with the same index.
const char* const kDesignatedNames[5] = {"centre", "scratch", "x marker", "y marker", "z marker"};

// Fills the report from the walk: the objects as the walk found them, the
// bounds and designated positions of every complete one.
void Fill(InfoReport& report, const unsigned char* data, const GeometryFileLayout& layout, bool sound,
          const GeometryFileFault& fault)
{
    report.objectCount = layout.objectCount;
    // Only a first value: both callers put the real size over it, unless the file's length cannot
    // be found.
    report.fileSize = sound ? layout.fileSize : fault.fileSize;
    report.end = layout.end;
    for (const GeometryObjectLayout& record : layout.objects) {
        // The entry is added before the record is known to be complete, so the counts of a cut-off
        // object are still shown.
        report.objects.emplace_back();
        InfoObject& object = report.objects.back();
        object.offset = record.offset;
        object.name = record.name;
        object.vertexCount = record.vertexCount;
        object.triangleCount = record.triangleCount;
        object.texCoordCount = record.texCoordCount;
        object.texTriangleCount = record.texTriangleCount;
        object.trackCount = record.trackCount;
        std::copy(std::begin(record.designated), std::end(record.designated), object.designated);
        object.complete = record.complete;
        object.trackSteps = record.trackSteps;
        // Past this point the vertex bytes are read. An incomplete record may not have them all,
        // so its bounds and designatedPositions stay empty.
        if (!record.complete)
            continue;
        // The designated vertices stand off the mesh (the markers a unit away),
        // so the bounds a scale is chosen by leave them out.
        bool first = true;
        // With 8 vertices and the designated ones at 3 to 7, only 0 to 2 reach the bounds, and
        // meshVertexCount ends at 3.
        for (int32_t v = 0; v < object.vertexCount; ++v) {
            if (std::find(std::begin(object.designated), std::end(object.designated), v) != std::end(object.designated))
                continue;
            // A vertex is three 4-byte floats in a row. The index is widened first so that the
            // offset is worked out as a std::size_t.
            const unsigned char* p = data + record.verticesAt + kGeometryTripleBytes * std::size_t(v);
            const Vector3 q(GeometryFloat(p), GeometryFloat(p + 4), GeometryFloat(p + 8));
            ++object.meshVertexCount;
            // The first mesh vertex sets both corners. Starting from zero instead would stretch
            // the box to the origin for a mesh lying away from it.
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
            // The index comes from the file as stored, so it is checked before it is used to reach
            // into the data.
            if (d >= 0 && d < object.vertexCount) {
                const unsigned char* p = data + record.verticesAt + kGeometryTripleBytes * std::size_t(d);
                object.designatedPositions.emplace_back(GeometryFloat(p), GeometryFloat(p + 4), GeometryFloat(p + 8));
            } else {
                // A placeholder keeps position i beside designated[i], so a complete object has
                // exactly five entries here.
                object.designatedPositions.emplace_back();
            }
        }
    }
    if (sound)
        return;
    // From here on the file was refused; a sound one leaves these fields at their defaults.
    report.refused = true;
    report.problemOffset = fault.offset;
    report.problemObject = fault.objectNumber;
    report.problem = DescribeGeometryFault(fault);
    // The loader's text is in code page 1250, and the report holds UTF-8.
    report.loaderProblem = Cp1250ToUtf8(GeometryFaultText(fault).c_str());
}

void PrintVector(FILE* out, const Vector3& v) { std::fprintf(out, "(%g, %g, %g)", v.x, v.y, v.z); }

}  // namespace

void PrintSizeAndBounds(FILE* out, const Vector3& low, const Vector3& high)
{
    // The differences are taken in double to keep float rounding out of the printed size. Corners
    // (-1, -2, 0) and (3, 2, 2.5) give "size 4 x 4 x 2.5".
    std::fprintf(out, "size %g x %g x %g, bounds ", double(high.x) - low.x, double(high.y) - low.y,
                 double(high.z) - low.z);
    PrintVector(out, low);
    std::fprintf(out, " to ");
    PrintVector(out, high);
    std::fprintf(out, " (without the designated vertices)\n");
}

// The bytes are only borrowed for the call.
InfoReport InspectGeometry(const std::string& bytes)
{
    InfoReport report;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    GeometryFileLayout layout;
    GeometryFileFault fault;
    const bool sound = WalkGeometryFile(data, bytes.size(), layout, fault);
    Fill(report, data, layout, sound, fault);
    // The length of the input counts, whether or not the walk got to its end.
    report.fileSize = bytes.size();
    return report;
}

// True means only that the file could be opened. A file the loader refuses also returns true, so
// callers must look at report.refused as well.
bool InspectGeometryFile(const std::string& fileName, InfoReport& report)
{
    // Clears what an earlier use left, so a failed open gives an empty report.
    report = InfoReport();
    std::FILE* file = OpenFile(fileName.c_str(), "rb");
    if (!file)
        return false;
    GeometryFileBytes bytes;
    GeometryFileLayout layout;
    GeometryFileFault fault;
    const bool sound = ReadGeometryFile(file, bytes, layout, fault);
    // The length is the file's, not only what the walk read of it.
    int64_t length = -1;
    // If the seek fails, length stays -1 and the size set from the walk is kept.
    if (SeekFile(file, 0, SEEK_END))
        length = TellFile(file);
    std::fclose(file);
    // The buffer must still be alive here, as the positions are read from it; the file itself is
    // no longer needed.
    Fill(report, bytes.data.get(), layout, sound, fault);
    if (length >= 0)
        report.fileSize = static_cast<std::size_t>(length);
    return true;
}

// The first line shows the object count the file states, and the totals line the number of objects
// the walk reached; for a refused file they can differ.
int PrintInfo(const std::string& fileName, const InfoReport& report, FILE* out)
{
    std::fprintf(out, "%s: %zu bytes, %d objects\n", fileName.c_str(), report.fileSize, report.objectCount);
    // The counts are 32-bit, and their sum over many objects may not fit in that.
    int64_t triangles = 0, vertices = 0;
    bool anyBounds = false;
    Vector3 low, high;
    for (std::size_t k = 0; k < report.objects.size(); ++k) {
        const InfoObject& o = report.objects[k];
        std::fprintf(out, "object %zu \"%s\" at byte %zu\n", k + 1, o.name.c_str(), o.offset);
        std::fprintf(out, "  vertices %d, triangles %d, texture coordinates %d, texture triangles %d, tracks %d\n",
                     o.vertexCount, o.triangleCount, o.texCoordCount, o.texTriangleCount, o.trackCount);
        // Counted before the completeness test, so the totals include what the header of a cut-off
        // object claims.
        triangles += o.triangleCount;
        vertices += o.vertexCount;
        if (!o.complete)
            continue;
        for (int i = 0; i < 5; ++i) {
            std::fprintf(out, "  %-8s vertex %d", kDesignatedNames[i], o.designated[i]);
            // The same range test as in Fill: outside it the stored position is only a
            // placeholder, and just the index is printed.
            if (o.designated[i] >= 0 && o.designated[i] < o.vertexCount) {
                std::fprintf(out, " at ");
                PrintVector(out, o.designatedPositions[i]);
            }
            std::fprintf(out, "\n");
        }
        // An object with nothing but designated vertices has no bounds and must not draw the
        // overall box to the origin.
        if (o.meshVertexCount > 0) {
            std::fprintf(out, "  bounds ");
            PrintVector(out, o.boundsLow);
            std::fprintf(out, " to ");
            PrintVector(out, o.boundsHigh);
            std::fprintf(out, " (designated vertices left out)\n");
            // The overall box starts from the first object that has bounds and grows from there.
            if (anyBounds) {
                low = Vector3(std::min(low.x, o.boundsLow.x), std::min(low.y, o.boundsLow.y),
                              std::min(low.z, o.boundsLow.z));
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
    // Without any mesh vertices low and high were never set to anything measured, so the line is
    // left out.
    if (anyBounds)
        PrintSizeAndBounds(out, low, high);
    if (!report.refused) {
        std::fprintf(out, "the loader accepts this file\n");
        // The end is one past the last byte used: an end of 1000 in a file of 1010 bytes prints
        // "bytes 1000 to 1009".
        if (report.end < report.fileSize)
            std::fprintf(out, "bytes %zu to %zu, after the last object, are not read\n", report.end,
                         report.fileSize - 1);
    } else {
        std::fprintf(out, "refused: %s, at byte %zu", report.problem.c_str(), report.problemOffset);
        // Number 0 stands for the object count at the head of the file, which belongs to no
        // object.
        if (report.problemObject > 0)
            std::fprintf(out, " (object %d)", report.problemObject);
        std::fprintf(out, "\n");
    }
    if (report.refused)
        std::fprintf(out, "loader: %s\n", report.loaderProblem.c_str());
    return report.refused ? 1 : 0;
}
