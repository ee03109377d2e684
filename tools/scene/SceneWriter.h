#pragma once
// Writes geometry (.bin) and attribute (.atr) files the engine loads.
//
// Layout of every object written: the mesh's positions, then the centre,
// scratch, x-, y- and z-marker vertices (markers one unit from the centre
// along the world axes). A textured object gets texture triangles equal to its
// triangles and one spare texture coordinate, so that the renumbering the
// loader does leaves the five designated vertices in place.

#include <set>
#include <string>
#include <vector>

#include "MeshObject.h"

struct SceneDescription {
    std::vector<MeshObject> objects;
    // Entries of the GLOBALS block, e.g. "*TEXTURE wall.tga", "*LIGHT ...".
    std::vector<std::string> globals;
};

// The bytes of the geometry file.
std::string EncodeGeometry(const SceneDescription& scene);

// The attribute text: the GLOBALS block, then a block per object that has
// entries (or every object when blocksForAll). Blocks are written shortest
// name first, so no block is found under a longer name that ends in it.
std::string EncodeAttributes(const SceneDescription& scene, bool blocksForAll);

// Object names the loader stores them under, made unique the way it does,
// restricted to letters and digits and cut to fit the file's name field.
// Names in `taken` (those of other scenes loaded beside this one) are
// avoided too, so the loader never renumbers one.
void MakeObjectNamesSafe(SceneDescription& scene);
void MakeObjectNamesSafe(SceneDescription& scene, const std::set<std::string>& taken);

// Writes bytes as the whole file, whole or not at all (WriteWholeFile); false
// after the file and the system's reason were written to stderr.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// The attribute file name the engine derives from a geometry file name.
std::string AttributeFileNameFor(const std::string& geometryFileName);
