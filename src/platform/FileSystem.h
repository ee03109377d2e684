#pragma once
// Opening the files that settings and scene files name, as Windows would:
// "\" separates folders, a name whose case differs from the file on disk
// still finds it, and text mode ("r", "rt") reads CR LF as LF.

#include <cstdio>
#include <string>

// Same modes as fopen. Text-mode reads see LF wherever the file has CR LF;
// binary modes ("rb") see the bytes as stored. Returns nullptr when the file
// cannot be opened. The stream is closed with fclose as usual.
std::FILE* OpenFile(const char* name, const char* mode);

// The path OpenFile would use: separators turned to "/", and each component
// that does not exist under its exact name replaced by the one entry of its
// folder that matches it ignoring ASCII case (the first in name order when
// several do). A component with no match is kept as written.
std::string ResolvePath(const char* name);

// Reads up to length bytes from the stream's position into the buffer, as
// fread would, and leaves the stream after them. A big regular file is read
// in pieces on every core: the buffer of a big scene is fresh memory, whose
// first writes cost more than the copying.
std::size_t ReadStream(std::FILE* file, void* into, std::size_t length);
