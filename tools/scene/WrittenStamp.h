#pragma once
// What the scene tools do with a file they wrote before: replace it, unless
// someone has edited it since (check/StampLine.h tells which).

#include <string>

#include "check/StampLine.h"

// Whether a run may replace the file, saying why not on stderr: an edited
// file is kept unless `force`.
bool MayReplace(const std::string& fileName, bool force);
