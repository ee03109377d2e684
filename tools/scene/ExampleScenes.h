#pragma once
// The example scenes shipped in examples/: their description lives here, in
// code, and `korvel-scene examples <folder>` writes every file of them.
//
// examples/demo        one player walking a small level: textured floors and
//                      walls, a ramp down to a lower floor, obstacles, a lamp,
//                      a lift on a motion track carrying a crate, an
//                      invisible wall, and the twenty billboards in view.
// examples/splitscreen the same level for two players side by side, one on
//                      the keyboard and one on the mouse.

#include <string>

#include "SceneWriter.h"

// Where things stand, for the end-to-end tests and for anyone editing the
// level: one place, read by the description and by the tests' expectations.
namespace ExampleLayout {
constexpr float kUpperFloorTop = 0.0f;
constexpr float kLowerFloorTop = -10.0f;
// A collider's ellipsoid is 5 units tall above and below its centre.
constexpr float kBodyHalfHeight = 5.0f;
constexpr float kSpawnX = -4.0f, kSpawnY = 22.0f;
constexpr float kSecondSpawnX = 13.0f, kSecondSpawnY = 22.0f;
// Height of the eye above the body's centre.
constexpr float kEyeAboveCentre = 3.5f;
// The lift rises this much per step for kLiftSteps steps, then comes back.
constexpr float kLiftRisePerStep = 0.05f;
constexpr int kLiftSteps = 200;
// The key that runs the lift (L), and the player index of its driver in
// each example.
constexpr int kLiftKey = 0x4C;
}  // namespace ExampleLayout

// The scene of one example: players are the bodies with cameras and spawn
// points; the lift's driver is bound to player index `playerCount`.
SceneDescription ExampleScene(int playerCount);

// The settings file text of each example.
std::string DemoSettings();
std::string SplitScreenSettings();

// Writes demo/ and splitscreen/ under the folder. False when a file cannot
// be written.
bool WriteExamples(const std::string& folder);
