#pragma once
// Texture files in the forms the engine reads: uncompressed true-colour TGA
// and verbatim SGI RGB, both with the bottom row first, and the conversion of
// any other picture into such a TGA.

#include <cstdint>
#include <string>
#include <vector>

// Pixels with `channels` bytes each (3: red, green, blue; 4: with alpha),
// rows bottom first.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
};

// The file name extensions of the picture formats LoadPictureFile reads, in
// lower case without the dot, the formats game content keeps most first.
extern const char* const kPictureExtensions[];
extern const int kPictureExtensionCount;

std::string EncodeTga(const Picture& picture);
std::string EncodeSgi(const Picture& picture);

// The power of two from 2 to 512 nearest to a size (the larger of two as
// near), as the engine's readers accept it.
int TextureSizeFor(int size);

// Reads a picture in any format the image library knows (PNG, JPEG, BMP, TGA,
// ...), from a file or from memory, scales it to power-of-two sides and turns
// it bottom row first. False with a reason otherwise.
bool LoadPictureFile(const std::string& fileName, Picture& picture, std::string& error);
bool LoadPictureMemory(const uint8_t* bytes, std::size_t size, Picture& picture, std::string& error);
// Texels of 4 bytes each (blue, green, red, alpha), rows top first, as a
// model library hands an uncompressed embedded picture; alpha is kept only
// where some texel is not opaque.
bool LoadPictureTexels(const uint8_t* bgra, int width, int height, Picture& picture, std::string& error);
