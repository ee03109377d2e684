#pragma once
// Finding the picture a model names for a texture the way a modelling tool
// would find it: the path as written (relative to the model's folder),
// then the file name beside the model, then the same two ignoring letter
// case, then the file name anywhere under the model's folder.

#include <string>

// The file found, in `found`; false when none of the places holds it.
bool FindTextureFile(const std::string& written, const std::string& modelFolder, std::string& found);
