#pragma once
// A small sound geometry file whose objects the attribute fuzzer's blocks can
// name: every role an attribute file gives has an object to land on.

#include <string>

std::string SeedGeometryFile();

// Block names the seed geometry holds, for seeds and dictionaries.
extern const char* const kSeedObjectNames[];
extern const int kSeedObjectCount;
