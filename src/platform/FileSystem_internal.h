#pragma once
// The system's side of FileSystem.cpp, defined in linux/ and win32/: what a
// name finds on disk, and opening a regular file for reading. The shared side
// turns names into paths and keeps the reason of the last failure.

#include <cstdio>
#include <string>

// Why the calling thread's last OpenFile failed: 0 after one that opened, an
// errno value, or this for a name that is no regular file.
constexpr int kNotRegularFile = -1;
void SetLastOpenError(int error);

bool PathExists(const std::string& path);

// The entry of folder whose name equals component ignoring ASCII case (the
// first in name order when several do); false when none does.
bool FindCaseInsensitive(const std::string& folder, const std::string& component, std::string& found);

// The file as a binary stream when it is a regular file, or as one that reads
// its text with CR LF folded to LF; null after setting the reason otherwise.
std::FILE* OpenRegularForReading(const std::string& path);
std::FILE* OpenTextForReading(const std::string& path);
