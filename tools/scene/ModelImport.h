#pragma once
// `korvel-scene import`: turns a model file of any format the import library
// reads into a geometry file, a skeleton attribute file with a block per
// object, and TGA textures beside them.

#include <string>

struct ImportOptions {
    std::string modelFileName;
    std::string geometryFileName;  // the .bin to write; the .atr is derived from it
    char upAxis = 'y';             // the model's up axis: 'y' (most formats) or 'z'
    float scale = 1.0f;            // world units per model unit
};

struct ImportResult {
    int objects = 0;
    long long triangles = 0;
    long long vertices = 0;  // as the loader counts them: designated vertices included
    int textures = 0;
};

// False with a message on stderr when the model cannot be read or the files
// cannot be written.
bool ImportModel(const ImportOptions& options, ImportResult& result);
