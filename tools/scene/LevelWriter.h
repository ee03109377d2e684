#pragma once
// `korvel-scene level FOLDER`: makes the geometry files of a folder a level
// one can walk in. It writes the folder's settings.atr, loading every
// geometry file there, and a player scene (players.bin and players.atr):
// per player an invisible body with a collision packet, a camera carried by
// it and a spawn point, standing on the floor found under a chosen spot with
// a clear gap below the body, and viewports side by side across the window.

#include <string>
#include <vector>

#include "math/Vector3.h"

enum class LevelController { Keyboard = 0, Mouse = 1, Joystick = 2 };

struct LevelOptions {
    std::string folder;
    int players = 1;
    // The spot to stand on; without one, the middle of the largest surface
    // that faces up.
    bool spotGiven = false;
    float spotX = 0.0f, spotY = 0.0f;
    std::vector<LevelController> controllers;  // one per player; empty: keyboard, mouse, joystick, joystick
    bool force = false;                        // replace settings or player files edited since they were written
};

struct LevelResult {
    std::vector<std::string> loaded;   // geometry files of the settings, in order
    std::vector<Vector3> bodyCentres;  // where each player's body starts
    float floorZ = 0.0f;               // under the first player
};

inline constexpr int kLargestLevelPlayers = 4;
// The body's ellipsoid reaches this far below its centre, and starts this
// far above the floor, so that it begins free of it and settles.
inline constexpr float kLevelBodyHalfHeight = 5.0f;
// And this far to each side: its footprint is a disc of this radius.
inline constexpr float kLevelBodyRadius = 2.0f;
inline constexpr float kLevelSpawnGap = 0.5f;
// Players stand side by side along x, this far apart.
inline constexpr float kLevelPlayerSpacing = 6.0f;
inline constexpr char kLevelPlayerScene[] = "players.bin";

// False with a message on stderr when the folder holds nothing to stand on
// (or the floor faces down), or a file cannot be written.
bool WriteLevel(const LevelOptions& options, LevelResult& result);
