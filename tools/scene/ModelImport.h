#pragma once
// `korvel-scene import`: turns a model file of any format the import library
// reads into a geometry file, a skeleton attribute file with a block per
// object, and TGA textures beside them, placed in world coordinates.

#include <string>
#include <vector>

#include "math/Vector3.h"

struct aiScene;

struct ImportOptions {
    std::string modelFileName;
    std::string geometryFileName;  // the .bin to write; the .atr is derived from its file name
    char upAxis = 'y';             // the model's up axis: 'y' (most formats) or 'z'
    float scale = 1.0f;            // world units per model unit
    // Turned about the world x, then y, then z axis (after the up axis and the
    // scale), then moved.
    float rotateDegrees[3] = {0.0f, 0.0f, 0.0f};
    Vector3 translate;
    bool flipWinding = false;  // for data whose faces point inwards
    // A picture for every object that has no texture of its own.
    std::string textureFileName;
    // A part of a multi-part model (the head, upper and lower parts of an MD3
    // player joined by tags) reads the whole assembled model.
    bool allParts = false;
    bool force = false;  // replace an attribute file edited since it was written
    // What reading the model may allocate; 0 picks a bound from the file's size.
    std::size_t memoryLimitBytes = 0;
};

struct ImportResult {
    int objects = 0;
    long long triangles = 0;
    long long vertices = 0;  // as the loader counts them: designated vertices included
    int textures = 0;
    // The mesh's own extent in world units, designated vertices left out.
    Vector3 boundsLow, boundsHigh;
    std::vector<std::string> missingTextures;  // named by the model, found nowhere
};

// False with a message on stderr naming the model and saying why, in plain
// words, when the model cannot be read, gives nothing the program can use
// (no triangles, a position that is not a finite number), or the files
// cannot be written. Nothing is written then.
bool ImportModel(const ImportOptions& options, ImportResult& result);

// The same for a scene the model library has already read (or one made in
// memory): what is checked and written after the reading.
bool ImportModelScene(const aiScene* scene, const ImportOptions& options, ImportResult& result);

// The bound ImportModel puts on reading a file of this many bytes, unless
// the options give one.
std::size_t DefaultMemoryLimit(unsigned long long fileBytes);
