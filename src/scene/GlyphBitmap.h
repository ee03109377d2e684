#pragma once
// One character of the scene's font as BuildFont rendered it (render/): the
// bitmap its display list draws, kept so that a long text can be drawn as
// one bitmap instead of one per character.

#include <cstdint>
#include <vector>

struct GlyphBitmap {
    int width = 0;              // pixels per row; 0 for a blank character
    int height = 0;             // rows
    int originX = 0;            // pen position right of the bitmap's left edge
    int originY = 0;            // pen position above the bitmap's bottom row
    int advanceX = 0;           // pixels the pen moves right after it
    std::vector<uint8_t> bits;  // rows bottom first, each whole bytes, high bit leftmost
};
