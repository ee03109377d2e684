/*
 * Turns the fault record of a geometry file into one line of English. DescribeGeometryFault picks
 * the sentence by the kind of problem and fills it from three lookups that name the count, index
 * or array concerned. No state is kept and the text depends on the record alone, so whoever fills
 * it must set the fields its problem uses.
 */
#include "check/GeometryFaultLine.h"

namespace {

// Fields that are not counts fall to the plain word, so the sentence still reads when a field has
// no name here.
const char* CountName(GeometryField field)
{
    switch (field) {
    case GeometryField::ObjectCount: return "object count";
    case GeometryField::VertexCount: return "vertex count";
    case GeometryField::TriangleCount: return "triangle count";
    case GeometryField::TexCoordCount: return "texture coordinate count";
    case GeometryField::TexTriangleCount: return "texture triangle count";
    case GeometryField::TrackCount: return "track count";
    case GeometryField::StepCount: return "step count";
    default: return "count";
    }
}

const char* IndexName(GeometryField field)
{
    switch (field) {
    case GeometryField::TriangleVertex: return "triangle vertex";
    case GeometryField::TexTriangleCoordinate: return "texture triangle coordinate";
    case GeometryField::CentreVertex: return "centre";
    case GeometryField::ScratchVertex: return "scratch";
    case GeometryField::XMarker: return "x marker";
    case GeometryField::YMarker: return "y marker";
    case GeometryField::ZMarker: return "z marker";
    default: return "index";
    }
}

const char* ArrayName(GeometryArray array)
{
    // There is no default: None, or a value outside the enumeration, leaves the switch and gets
    // the general word.
    switch (array) {
    case GeometryArray::Objects: return "objects";
    case GeometryArray::Vertices: return "vertices";
    case GeometryArray::Triangles: return "triangles";
    case GeometryArray::TexCoords: return "texture coordinates";
    case GeometryArray::TexTriangles: return "texture triangles";
    case GeometryArray::Colours: return "vertex colours";
    case GeometryArray::Tracks: return "tracks";
    case GeometryArray::Steps: return "steps";
    case GeometryArray::None: break;
    }
    return "elements";
}

}  // namespace

std::string DescribeGeometryFault(const GeometryFileFault& fault)
{
    const std::string value = std::to_string(fault.value);
    // Built for each fault but used just for StepCount, the one field told apart by its track.
    const std::string track = "track " + std::to_string(fault.trackNumber);
    switch (fault.problem) {
    case GeometryProblem::CutOff:
        if (fault.field == GeometryField::ObjectCount)
            return "the file is shorter than the object count";
        if (fault.field == GeometryField::StepCount)
            return track + ": the file ends before its step count";
        return "the object's header is cut off";
    case GeometryProblem::Negative:
        return (fault.field == GeometryField::StepCount ? track + " " : std::string()) + CountName(fault.field) + " " +
               value + " is negative";
    case GeometryProblem::DoesNotFit: {
        std::string text = (fault.field == GeometryField::StepCount ? track + " " : std::string()) +
                           CountName(fault.field) + " " + value;
        if (fault.array == GeometryArray::Objects || fault.array == GeometryArray::Tracks)
            return text + ": the file is too short for that many " + ArrayName(fault.array);
        // With 50 steps in track 2, an array from byte 120 and a file of 300 bytes, the line reads
        // "track 2 step count 50: the file ends at byte 300, before all steps (from byte 120)".
        text += ": the file ends at byte " + std::to_string(fault.fileSize) + ", before all " + ArrayName(fault.array);
        return text + " (from byte " + std::to_string(fault.arrayAt) + ")";
    }
    case GeometryProblem::OutOfRange: {
        std::string text = IndexName(fault.field);
        if (fault.renumbered && fault.field == GeometryField::TriangleVertex)
            text += " (renumbered by texture)";
        text += " " + value + " is outside ";
        // limit is one past the last valid index: 8 gives "0..7". At 0 there is no valid index and
        // so no range to print.
        return text + (fault.limit > 0 ? "0.." + std::to_string(fault.limit - 1) : std::string("an empty array"));
    }
    case GeometryProblem::FewerTexTriangles:
        return "texture triangle count " + value + " is below the triangle count " + std::to_string(fault.limit);
    case GeometryProblem::FewerTexCoords:
        return "texture coordinate count " + value + " without texture triangles is below the vertex count " +
               std::to_string(fault.limit);
    }
    // Reached by a problem without a case above; the caller then gets an empty line.
    return std::string();
}
