#pragma once
// What `korvel-scene info` tells about a geometry file: its objects with their
// counts, designated vertices, bounds and tracks, and the first thing the
// engine's loader would refuse the file for, with the byte offset of the
// field at fault. All of it comes from the loader's own walk of the file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/GeometryFaultLine.h"
#include "math/Vector3.h"
#include "load/GeometryFile.h"

struct InfoObject {
    std::size_t offset = 0;  // first byte of the object's record
    std::string name;
    int32_t vertexCount = 0, triangleCount = 0, texCoordCount = 0, texTriangleCount = 0, trackCount = 0;
    int32_t designated[5] = {};                // centre, scratch, x, y and z marker, as stored
    bool complete = false;                     // every array was there to read
    Vector3 boundsLow, boundsHigh;             // of the vertices that are not designated ones
    int32_t meshVertexCount = 0;               // those vertices
    std::vector<Vector3> designatedPositions;  // filled when complete and the index is inside
    std::vector<int32_t> trackSteps;           // steps of each track read
};

struct InfoReport {
    std::size_t fileSize = 0;
    int32_t objectCount = 0;
    std::vector<InfoObject> objects;
    bool refused = false;
    std::size_t problemOffset = 0;
    int32_t problemObject = 0;  // 1 for the first object; 0 for the object count
    std::string problem;        // the tool's own words
    std::string loaderProblem;  // the loader's words for the same fault, UTF-8
    std::size_t end = 0;        // of a sound file: the byte after its last object
};

InfoReport InspectGeometry(const std::string& bytes);

// The same for a file, of which only what its headers describe is read.
// False when it cannot be opened (see LastOpenFailure).
bool InspectGeometryFile(const std::string& fileName, InfoReport& report);

// Prints the report; the result is the exit code: 0 accepted, 1 refused.
int PrintInfo(const std::string& fileName, const InfoReport& report, FILE* out);

// "size W x D x H, bounds (low) to (high)" on one line: what a scale and a
// placement are chosen by.
void PrintSizeAndBounds(FILE* out, const Vector3& low, const Vector3& high);
