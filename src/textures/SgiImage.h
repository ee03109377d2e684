#pragma once
// Reader for SGI image files (the scene's ".rgb" textures), verbatim or
// run-length encoded, one byte per channel, any channel count. The result is
// always four bytes per pixel. Boxes have the caption ":-(" and no icon.
//
// A file that cannot be opened (missing, unreadable, not a regular file) and
// running out of memory for the reader's own state end the process (exit
// status 1) after the box; the first also prints "name: reason" to stderr. A damaged file (short header, rows or
// tables outside the file, run-length file without channels, a side longer
// than kSgiLargestSide) is refused with "Textura nejde nahrat" and null.

#include <cstdint>
#include <cstdio>

// Bounds what a lying header can make the reader allocate (64 MiB of pixels);
// larger than any texture side this program uploads.
constexpr int kSgiLargestSide = 4096;

struct SgiImage {
    uint16_t magic;
    uint16_t type;  // storage byte (1 = run-length) high, bytes per channel low
    uint16_t dimension;
    uint16_t xsize;  // pixels per row
    uint16_t ysize;  // rows, bottom first
    uint16_t zsize;  // channels
    std::FILE* file;
    unsigned char* scratch;  // 256 * xsize bytes: the encoded bytes of one row
    // Of the channels read (at most four): the tables hold ysize * zsize
    // entries each, and the rest are never read. Run-length files only.
    uint32_t* rowOffsets;  // file positions
    int32_t* rowLengths;   // encoded byte counts
    int64_t fileBytes;     // size of the file, for checking where rows lie
};

// Opens the file and reads header and row tables. Null after a box when the
// file is damaged. Does not return when the file is missing or memory runs out.
SgiImage* OpenSgiImage(const char* fileName);

// Reads row y of channel z into destination (xsize bytes). Bytes a short
// run-length row leaves are zero. False when the row lies outside the file or
// the tables; destination is then all zero.
bool ReadSgiRow(SgiImage* image, unsigned char* destination, int y, int z);

// Closes the file and releases the image with everything it owns.
void CloseSgiImage(SgiImage* image);

// Returns xsize * ysize RGBA pixels, bottom row first, allocated with malloc:
// the caller frees it. 1 channel -> (l, l, l, 255), 2 -> (l, l, l, a),
// 3 -> (r, g, b, 255), 4 or more -> channels 0..3. width, height and
// components (the file's channel count) are written as soon as the header is
// read, also when the pixels then cannot be delivered. *refusal (when given)
// receives the text of the box shown for a refused file, null with pixels.
unsigned char* ReadSgiImage(const char* fileName, int32_t& width, int32_t& height, int32_t& components,
                            const char** refusal = nullptr);
