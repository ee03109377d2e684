#pragma once
// A small walkable scene for the end-to-end runs, written into a folder:
// a floor, a wall ahead of the player, a lamp, a player body with physics and
// a collision packet, its camera as a separate object carried by the body's
// group, and a platform that player 1 drives with a rider in its group.
// The numbers the tests check against are the ones the files are made from.

#include <string>

#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace e2e {

// Window and colours (24-bit colour, so a colour reads back exactly).
constexpr int kWidth = 160, kHeight = 120;
constexpr float kSky[3] = {0.2f, 0.2f, 1.0f};  // the renderer's clear colour
constexpr float kFloorColour[3] = {0.1f, 0.6f, 0.1f};
constexpr float kWallColour[3] = {0.7f, 0.1f, 0.1f};

// Floor z = 0 over [-50, 50] x [-60, 10]; the wall faces the player at y = -40.
constexpr float kFloorZ = 0.0f;
constexpr float kWallY = -40.0f, kWallHalfWidth = 5.0f, kWallTop = 10.0f;
// The body starts half a unit above the floor (its ellipsoid reaches 5 below
// its centre) and settles on it; the camera eye is 1 above the centre,
// looking along -y, the way the up arrow walks.
constexpr float kBodyX = 0.0f, kBodyY = -20.0f, kBodyZ = 5.5f;
constexpr float kEyeRise = 1.0f;
// Player 1's platform, far behind player 0's view, and its rider on top.
constexpr float kPlatformX = 0.0f, kPlatformY = 200.0f, kPlatformZ = 1.0f;
constexpr float kRiderZ = 3.0f;

inline FixtureVec3 V(float x, float y, float z) { return FixtureVec3{x, y, z}; }

// Four corners counter-clockwise as seen from the side that faces, plus the
// middle as centre and markers: a quad that only stands still.
inline FixtureObject Quad(const std::string& name, FixtureVec3 a, FixtureVec3 b, FixtureVec3 c,
                          FixtureVec3 d, const float colour[3])
{
    FixtureObject o;
    o.name = name;
    const FixtureVec3 m{(a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4,
                        (a.z + b.z + c.z + d.z) / 4};
    o.vertices = {a, b, c, d, m};
    o.triangles = {{0, 1, 2}, {0, 2, 3}};
    o.centre = o.scratch = o.xMarker = o.yMarker = o.zMarker = 4;
    o.colours.assign(5, FixtureVec3{colour[0], colour[1], colour[2]});
    return o;
}

// Centre, unit markers along x, y and z, scratch, then any extra vertices;
// one degenerate triangle, so it draws nothing and is never met.
inline FixtureObject Marked(const std::string& name, FixtureVec3 c,
                            std::initializer_list<FixtureVec3> extra = {})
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

// Folder contents: settings.atr, walk.bin, walk.atr. extraSettings go into
// the settings block (e.g. "*SAFE\n"). Split screen: both players look through
// player 0's camera, player 0 in the left half of the window, player 1 in the right.
inline void WriteWalkScene(const TempDir& dir, const std::string& extraSettings = "",
                           bool splitScreen = false)
{
    const float x0 = -50, x1 = 50, y0 = -60, y1 = 10;
    FixtureObject floor = Quad("Floor", V(x0, y0, kFloorZ), V(x1, y0, kFloorZ),
                               V(x1, y1, kFloorZ), V(x0, y1, kFloorZ), kFloorColour);
    const float w = kWallHalfWidth;
    FixtureObject wall = Quad("Wall", V(w, kWallY, kFloorZ), V(-w, kWallY, kFloorZ),
                              V(-w, kWallY, kWallTop), V(w, kWallY, kWallTop), kWallColour);
    FixtureObject body = Marked("Body", V(kBodyX, kBodyY, kBodyZ));
    const float eyeZ = kBodyZ + kEyeRise;
    FixtureObject camera = Marked("Camera", V(kBodyX, kBodyY, kBodyZ),
                                  {V(kBodyX, kBodyY, eyeZ), V(kBodyX, kBodyY - 1, eyeZ)});
    FixtureObject platform = Marked("Platform", V(kPlatformX, kPlatformY, kPlatformZ),
                                    {V(kPlatformX, kPlatformY + 10, kPlatformZ + 5),
                                     V(kPlatformX, kPlatformY + 9, kPlatformZ + 5)});
    FixtureObject rider = Marked("Rider", V(kPlatformX, kPlatformY, kRiderZ));
    dir.Write("walk.bin", EncodeSceneFile(SceneOf({floor, wall, body, camera, platform, rider})));

    // Light ambient only, so a lit colour is 1.2 x the vertex colour (with the
    // global ambient 0.2), the same from every side.
    const std::string lamp =
        "*LIGHT 1 1 1 1  0 0 0 1  0 0 0 1  0 0 20 1  0 0 -1  0 180 1 0 0\n";
    dir.Write("walk.atr",
              AttributeBlock("GLOBALS", lamp) +
                  AttributeBlock("Body", "*GROUPPARENT 0\n*PHYSICS 1 0.5 0.5\n*PLAYEROBJECT 0\n"
                                         "*COLLIDER\n") +
                  AttributeBlock("Camera", std::string("*GROUPMEMBER 0\n*CAMERAOBJECT 0 5 6\n") +
                                               (splitScreen ? "*CAMERAOBJECT 1 5 6\n" : "") +
                                               "*NOCOLLIDER\n") +
                  AttributeBlock("Platform", std::string("*GROUPPARENT 1\n*PLAYEROBJECT 1\n") +
                                                 (splitScreen ? "" : "*CAMERAOBJECT 1 5 6\n") +
                                                 "*NOCOLLIDER\n") +
                  AttributeBlock("Rider", "*GROUPMEMBER 1\n*NOCOLLIDER\n"));

    // Player 0 walks with the arrows; player 1 drives the platform with W/S
    // (its view is a one-pixel strip, so the picture is player 0's).
    const std::string w0 = std::to_string(splitScreen ? kWidth / 2 : kWidth);
    const std::string h = std::to_string(kHeight);
    const std::string viewports =
        splitScreen ? "*PLAYERVIEWPORT 0 0 0 " + w0 + " " + h + "\n*PLAYERVIEWPORT 1 " + w0 +
                          " 0 " + w0 + " " + h + "\n"
                    : "*PLAYERVIEWPORT 0 0 0 " + w0 + " " + h + "\n*PLAYERVIEWPORT 1 0 0 1 1\n";
    dir.Write("settings.atr",
              "*RESOLUTION " + std::to_string(kWidth) + " " + h + " 24\n"
              "*PLAYERCOUNT 2\n" + viewports +
              "*PLAYERKEYBOARDCONTROLS 1 65 68 81 69 87 83 90 88\n" +
              extraSettings + "*LOADMESH walk.bin\n}\n");
}

}  // namespace e2e
