#pragma once
// The settings file's keywords, each with its values, and kSettingsKeywords,
// all of them in the order the settings reader applies them
// (AppWindow::ReadSettings, then AppWindow::LoadScenes for *LOADMESH).

#include "base/Keyword.h"

inline constexpr Keyword kKeywordResolution{"*RESOLUTION", "iii", kInSettings};  // width, height, colour bits
inline constexpr Keyword kKeywordFont{"*FONT", "s", kInSettings};
// Misspelt as the program has always read it.
inline constexpr Keyword kKeywordReferenceSpeed{"*REFFERENCESPEED", "i", kInSettings};
inline constexpr Keyword kKeywordFrameRateLimit{"*FRAMERATELIMIT", "i", kInSettings};  // frames per second
inline constexpr Keyword kKeywordPlayerCount{"*PLAYERCOUNT", "i", kInSettings};        // players added
inline constexpr Keyword kKeywordPlayerHeadLimit{"*PLAYERHEADLIMIT", "pn", kInSettings};
// The turning keys (yaw -, yaw +, pitch +, pitch -), then the moves and a spare.
inline constexpr Keyword kKeywordPlayerKeyboardControls{"*PLAYERKEYBOARDCONTROLS", "piiiiiiii", kInSettings};
inline constexpr Keyword kKeywordMouseSensitivity{"*MOUSESENSITIVITY", "n", kInSettings};
inline constexpr Keyword kKeywordJoystickSensitivity{"*JOYSTICKSENSITIVITY", "n", kInSettings};
inline constexpr Keyword kKeywordPlayerController{"*PLAYERCONTROLLER", "pi", kInSettings};
inline constexpr Keyword kKeywordPlayerViewport{"*PLAYERVIEWPORT", "piiii", kInSettings};  // x, y, width, height
inline constexpr Keyword kKeywordNearClippingPlane{"*NEARCLIPPINGPLANE", "n", kInSettings};
inline constexpr Keyword kKeywordFarClippingPlane{"*FARCLIPPINGPLANE", "n", kInSettings};
inline constexpr Keyword kKeywordFullScreen{"*FULLSCREEN", "", kInSettings};
inline constexpr Keyword kKeywordSafe{"*SAFE", "", kInSettings};
inline constexpr Keyword kKeywordLoadMesh{"*LOADMESH", "s", kInSettings};  // a geometry file

inline constexpr const Keyword* kSettingsKeywords[] = {
    &kKeywordResolution,
    &kKeywordFont,
    &kKeywordReferenceSpeed,
    &kKeywordFrameRateLimit,
    &kKeywordPlayerCount,
    &kKeywordPlayerHeadLimit,
    &kKeywordPlayerKeyboardControls,
    &kKeywordMouseSensitivity,
    &kKeywordJoystickSensitivity,
    &kKeywordPlayerController,
    &kKeywordPlayerViewport,
    &kKeywordNearClippingPlane,
    &kKeywordFarClippingPlane,
    &kKeywordFullScreen,
    &kKeywordSafe,
    &kKeywordLoadMesh,
};

static_assert(
    [] {
        for (const Keyword* keyword : kSettingsKeywords)
            if (!keyword->IsWellFormed() || keyword->places != kInSettings)
                return false;
        return true;
    }(),
    "a settings keyword is read only in the settings file, and its values are letters of Keyword::values");
