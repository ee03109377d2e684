#pragma once
// What the scene tools write as one object of a geometry file: a triangle
// mesh in world coordinates with a colour per vertex, optional texture
// coordinates per vertex, motion tracks, and the attribute entries of its
// block. The five designated vertices (centre, scratch, x, y and z markers)
// are not part of the mesh: the writer appends them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/Vector3.h"

struct MeshTriangle {
    int32_t a = 0, b = 0, c = 0;
};

struct MeshTrackStep {
    Vector3 translation;
    Vector3 axis;
    float angle = 0.0f;
};

class MeshObject {
public:
    std::string name;                // at most 49 bytes are written
    std::vector<Vector3> positions;  // world coordinates
    std::vector<Vector3> colours;    // one per position; empty means white
    // One (u, v, 0) per position; written only when the object also has a
    // "*TEXTURE " entry, since untextured objects need none.
    std::vector<Vector3> texCoords;
    std::vector<MeshTriangle> triangles;
    std::vector<std::vector<MeshTrackStep>> tracks;
    // The pivot; the middle of the positions' bounding box when not given.
    std::optional<Vector3> centre;
    // Lines of the object's attribute block, each a complete entry such as
    // "*TEXTURE floor.tga" or "*COLLIDER".
    std::vector<std::string> attributes;

    // Appends one position with its colour (and texture coordinate when the
    // object is textured) and returns its index.
    int32_t AddVertex(const Vector3& position, const Vector3& colour, const Vector3& texCoord = Vector3());
    void AddTriangle(int32_t a, int32_t b, int32_t c) { triangles.push_back({a, b, c}); }

    // An axis-aligned box from low to high, each face its own four corners,
    // faces turned outwards. Texture coordinates repeat once every tileSize
    // world units along the face (a tileSize of 0 maps each face once).
    void AddBox(const Vector3& low, const Vector3& high, const Vector3& colour, float tileSize = 0.0f);
    // A flat quad through four corners in counter-clockwise order seen from
    // the side the face turns to.
    void AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& colour,
                 float tileSize = 0.0f);

    bool WritesTexCoords() const;

    // A level rectangle at height z facing up, cut into square cells of the
    // given side, so lights (which shade per vertex) fall on it in pools.
    // Texture coordinates follow world x and y, one repeat per tileSize.
    void AddFloorGrid(float x0, float y0, float x1, float y1, float z, float cell, const Vector3& colour,
                      float tileSize);

    Vector3 BoundsLow() const;
    Vector3 BoundsHigh() const;
    Vector3 Centre() const;
};

// Indices of the designated vertices as the writer places them behind the
// mesh, for an object of the given number of positions.
struct DesignatedVertices {
    int32_t centre, scratch, xMarker, yMarker, zMarker;
};
DesignatedVertices DesignatedVerticesOf(int32_t positionCount);
