#pragma once
// Finding the picture a model names for a texture the way a modelling tool
// or a game would find it. The name as written is looked for first:
//   - the path as written (relative to the model's folder), then the file
//     name beside the model, then the same two ignoring letter case, then
//     the file name anywhere under the model's folder;
//   - the path against each of the folders above the model (a path from the
//     content's root: `models/a/b/skin.tga` written in `models/a/b/`);
//   - in the folders beside the model's folder and beside each folder above
//     it (`textures/` beside `models/`), where the model's own folders are
//     mirrored first, then anywhere under them.
// Then the same places for the name with each picture format's extension in
// place of its own or added to a name without one (game data names `skin`
// or `skin.tga` for a `skin.jpg`).
//
// The folders above the model are searched up to kAncestorLevels levels up;
// the search by name never lists the filesystem root or the home folder
// (the paths are still tried there), and stops after a bounded number of
// entries and levels under each folder.

#include <string>

constexpr int kAncestorLevels = 4;

// The file found, in `found`; false when none of the places holds it.
bool FindTextureFile(const std::string& written, const std::string& modelFolder, std::string& found);

// A picture's path as a model writes it with Windows separators made '/',
// a file URI's scheme taken off and %XX escapes decoded.
std::string NormalisedPicturePath(const std::string& written);
