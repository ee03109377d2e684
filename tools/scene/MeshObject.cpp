/*
 * Builds a mesh as parallel lists of positions, colours and texture coordinates, plus triangles
 * that index them. Boxes are made of quads, and quads and floor grids add their vertices first and
 * then the triangles that use the returned or computed indices. Each shape is appended to what the
 * object already holds, so one object can gather several. The bounds, the centre and the texture
 * decision are worked out from these lists when asked for, so they follow later additions.
 */
#include "MeshObject.h"

#include <algorithm>
#include <cmath>

#include "base/AttributeKeywords.h"

namespace {

Vector3 Minus(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }

// For corners that run counter-clockwise as seen by a viewer, the product of the edges from the
// first corner points towards that viewer. AddBox relies on this.
Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Widened to double before multiplying, so the products are not rounded to float.
double Dot(const Vector3& a, const Vector3& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

double Distance(const Vector3& a, const Vector3& b) { return Minus(a, b).Length(); }

}  // namespace

// Grows all three lists together, so one index serves them all; WritesTexCoords depends on their
// equal length.
int32_t MeshObject::AddVertex(const Vector3& position, const Vector3& colour, const Vector3& texCoord)
{
    positions.push_back(position);
    colours.push_back(colour);
    texCoords.push_back(texCoord);
    return static_cast<int32_t>(positions.size() - 1);
}

// The corners go round the outline, with u along p0 to p1 and v along p0 to p3. A side of 6 with a
// tileSize of 2 repeats the texture 3 times; a tileSize of 0 or less stretches it once over the
// quad.
void MeshObject::AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                         const Vector3& colour, float tileSize)
{
    const float width = static_cast<float>(Distance(p1, p0));
    const float height = static_cast<float>(Distance(p3, p0));
    const float u = tileSize > 0.0f ? width / tileSize : 1.0f;
    const float v = tileSize > 0.0f ? height / tileSize : 1.0f;
    const int32_t i0 = AddVertex(p0, colour, Vector3(0.0f, 0.0f, 0.0f));
    const int32_t i1 = AddVertex(p1, colour, Vector3(u, 0.0f, 0.0f));
    const int32_t i2 = AddVertex(p2, colour, Vector3(u, v, 0.0f));
    const int32_t i3 = AddVertex(p3, colour, Vector3(0.0f, v, 0.0f));
    // Both triangles share the diagonal p0 to p2 and keep the winding of the corners, so they face
    // the same way.
    AddTriangle(i0, i1, i2);
    AddTriangle(i0, i2, i3);
}

// Every face gets its own four vertices, 24 in all, because a corner needs different texture
// coordinates on each face it touches.
void MeshObject::AddBox(const Vector3& l, const Vector3& h, const Vector3& colour, float tileSize)
{
    struct Face {
        Vector3 corners[4];
        Vector3 outward;
    };
    const Face faces[6] = {
        {{{l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}}, {0, 0, 1}},
        {{{l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {h.x, l.y, l.z}}, {0, 0, -1}},
        {{{l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z}}, {0, -1, 0}},
        {{{h.x, h.y, l.z}, {l.x, h.y, l.z}, {l.x, h.y, h.z}, {h.x, h.y, h.z}}, {0, 1, 0}},
        {{{l.x, h.y, l.z}, {l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}}, {-1, 0, 0}},
        {{{h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {h.x, l.y, h.z}}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        // Corners are listed counter-clockwise from outside; a box given
        // inside out still gets its faces turned the stated way.
        const Vector3 n = Cross(Minus(f.corners[1], f.corners[0]), Minus(f.corners[2], f.corners[0]));
        // Swapping the second and fourth corners reverses the winding. With l.x above h.x, the top
        // face's normal comes out pointing down and is turned back up. A face without area gives 0
        // and keeps its listed order.
        if (Dot(n, f.outward) >= 0.0)
            AddQuad(f.corners[0], f.corners[1], f.corners[2], f.corners[3], colour, tileSize);
        else
            AddQuad(f.corners[0], f.corners[3], f.corners[2], f.corners[1], colour, tileSize);
    }
}

void MeshObject::AddFloorGrid(float x0, float y0, float x1, float y1, float z, float cell, const Vector3& colour,
                              float tileSize)
{
    // The cell size is only a target: a width of 10 with cells of 4 gives 2.5, rounded to 3
    // columns of about 3.33, so the grid still ends at x1. At least one column is kept, as the
    // count is divided by below.
    const int columns = std::max(1, static_cast<int>(std::lround((x1 - x0) / cell)));
    const int rows = std::max(1, static_cast<int>(std::lround((y1 - y0) / cell)));
    // Vertices already in the object come first, so the grid's indices are offset by their number.
    const int32_t first = static_cast<int32_t>(positions.size());
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const float x = static_cast<float>(x0 + (double(x1) - x0) * i / columns);
            const float y = static_cast<float>(y0 + (double(y1) - y0) * j / rows);
            // Texture coordinates come from the position itself, so adjoining grids with the same
            // tileSize continue one pattern. The tileSize must not be 0 here.
            AddVertex(Vector3(x, y, z), colour, Vector3(x / tileSize, y / tileSize, 0.0f));
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // A row holds columns + 1 vertices. With 3 columns, the first cell uses first + 0, 1,
            // 5 and 4, counter-clockwise from above when x1 and y1 exceed x0 and y0, so the floor
            // faces up.
            const int32_t a = first + j * (columns + 1) + i;
            const int32_t b = a + 1;
            const int32_t c = a + columns + 2;
            const int32_t d = a + columns + 1;
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
        }
    }
}

Vector3 MeshObject::BoundsLow() const
{
    // There is no first position to start from, so an empty object yields a default Vector3 that
    // marks no real corner.
    if (positions.empty())
        return Vector3();
    Vector3 low = positions[0];
    for (const Vector3& p : positions)
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    return low;
}

Vector3 MeshObject::BoundsHigh() const
{
    if (positions.empty())
        return Vector3();
    Vector3 high = positions[0];
    for (const Vector3& p : positions)
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    return high;
}

// A centre set explicitly wins; otherwise it is the middle of the bounding box, not the average of
// the vertices, so a dense cluster does not pull it. Summing in double avoids float overflow.
Vector3 MeshObject::Centre() const
{
    if (centre)
        return *centre;
    const Vector3 low = BoundsLow();
    const Vector3 high = BoundsHigh();
    return Vector3(static_cast<float>((double(low.x) + high.x) / 2.0),
                   static_cast<float>((double(low.y) + high.y) / 2.0),
                   static_cast<float>((double(low.z) + high.z) / 2.0));
}

// The five indices directly after the object's own positions: 8 positions give 8 to 12.
DesignatedVertices DesignatedVerticesOf(int32_t positionCount)
{
    return {positionCount, positionCount + 1, positionCount + 2, positionCount + 3, positionCount + 4};
}

bool MeshObject::WritesTexCoords() const
{
    if (texCoords.empty() || texCoords.size() != positions.size() || triangles.empty())
        return false;
    for (const std::string& entry : attributes) {
        // Searching backwards from position 0 can only match at the start, so this tests whether
        // the entry begins with the keyword.
        if (entry.rfind(kKeywordTexture.text, 0) == 0)
            return true;
    }
    return false;
}
