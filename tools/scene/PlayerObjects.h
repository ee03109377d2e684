#pragma once
// The objects the scene tools give a player (the example scenes and
// `korvel-scene level`): a body, a camera it carries and a spawn point.

#include <string>
#include <vector>

#include "MeshObject.h"
#include "SceneWriter.h"
#include "math/Vector3.h"

// A marker object: the given points and no triangles, never drawn, never in
// anyone's way.
MeshObject MarkerObject(const std::string& name, const std::vector<Vector3>& points, const Vector3& centre);

// Adds the player's objects, named "Player", "Player2"... after it: body, its
// mesh given and its centre centre, becomes the player's body, under physics,
// met by the others, and the parent of the player's group, entries it has
// already coming after those; a camera marker eyeAboveCentre above the centre,
// looking the way the body walks (-y) a little down, moves in that group;
// and a spawn point marker at spawn puts the body there on the first frame.
void AddPlayerObjects(SceneDescription& scene, int player, MeshObject body, const Vector3& centre, float eyeAboveCentre,
                      const Vector3& spawn);
