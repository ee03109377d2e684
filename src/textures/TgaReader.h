#pragma once
// Reader for the one kind of TGA file the textures use: uncompressed
// true-colour (image type 2, no colour map), 24 or 32 bits per pixel, each
// side a power of two from 2 to 512. Every refusal shows a box (caption ":-(",
// no icon) and returns null; nothing goes to the log, and the program goes on.

#include <cstdint>

// True for 2, 4, 8, ..., 512 and nothing else (1 and 1024 are refused).
bool IsPowerOfTwoSize(int value);

// Returns width x height x components bytes in red, green, blue (, alpha)
// order, bottom row first, allocated with malloc: the caller frees it.
// The out values are written when the header was accepted, even when the
// pixel data then turns out short; on earlier refusals they are left alone.
// An image ID field is skipped; a file marked top-left origin is turned over.
// *refusal (when given) receives the text of the box shown for a refused
// file, null with pixels.
unsigned char* ReadTga(const char* fileName, int32_t& width, int32_t& height, int32_t& components,
                       const char** refusal = nullptr);
