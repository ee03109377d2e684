#pragma once
// A small walkable scene for the runs that check korvel-render itself: a
// floor and a player body with physics and a collision packet, its camera a
// separate object carried by the body's group. The numbers the tests check
// against are the ones the files are made from.

#include <initializer_list>
#include <string>

#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace e2e {

// Floor z = 0 over [-50, 50] x [-60, 10].
constexpr float kFloorZ = 0.0f;
// The body starts half a unit above the floor (its ellipsoid reaches 5 below
// its centre) and settles on it; the camera eye is 1 above the centre,
// looking along -y, the way the up arrow walks.
constexpr float kBodyX = 0.0f, kBodyY = -20.0f, kBodyZ = 5.5f;
constexpr float kEyeRise = 1.0f;

inline FixtureVec3 V(float x, float y, float z) { return FixtureVec3{x, y, z}; }

// Centre, unit markers along x, y and z, scratch, then any extra vertices;
// one degenerate triangle, so it draws nothing and is never met.
inline FixtureObject Marked(const std::string& name, FixtureVec3 c, std::initializer_list<FixtureVec3> extra = {})
{
    FixtureObject o;
    o.name = name;
    o.vertices = {c, V(c.x + 1, c.y, c.z), V(c.x, c.y + 1, c.z), V(c.x, c.y, c.z + 1), c};
    for (const FixtureVec3& v : extra)
        o.vertices.push_back(v);
    o.triangles = {{0, 0, 0}};
    o.centre = 0;
    o.xMarker = 1;
    o.yMarker = 2;
    o.zMarker = 3;
    o.scratch = 4;
    return o;
}

// Folder contents: settings.atr, walk.bin, walk.atr.
inline void WriteWalkScene(const TempDir& dir)
{
    FixtureObject floor;
    floor.name = "Floor";
    floor.vertices = {V(-50, -60, kFloorZ), V(50, -60, kFloorZ), V(50, 10, kFloorZ), V(-50, 10, kFloorZ),
                      V(0, -25, kFloorZ)};
    floor.triangles = {{0, 1, 2}, {0, 2, 3}};
    floor.centre = floor.scratch = floor.xMarker = floor.yMarker = floor.zMarker = 4;
    FixtureObject body = Marked("Body", V(kBodyX, kBodyY, kBodyZ));
    const float eyeZ = kBodyZ + kEyeRise;
    FixtureObject camera =
        Marked("Camera", V(kBodyX, kBodyY, kBodyZ), {V(kBodyX, kBodyY, eyeZ), V(kBodyX, kBodyY - 1, eyeZ)});
    dir.Write("walk.bin", EncodeSceneFile(SceneOf({floor, body, camera})));
    dir.Write("walk.atr", AttributeBlock("Body",
                                         "*GROUPPARENT 0\n*PHYSICS 1 0.5 0.5\n*PLAYEROBJECT 0\n"
                                         "*COLLIDER\n") +
                              AttributeBlock("Camera", "*GROUPMEMBER 0\n*CAMERAOBJECT 0 5 6\n*NOCOLLIDER\n"));
    dir.Write("settings.atr",
              "*RESOLUTION 160 120 24\n*PLAYERCOUNT 1\n*PLAYERVIEWPORT 0 0 0 160 120\n"
              "*LOADMESH walk.bin\n}\n");
}

}  // namespace e2e
