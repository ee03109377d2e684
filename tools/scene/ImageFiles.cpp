/*
 * Turns pictures from a file, from encoded bytes or from raw texels into a Picture with
 * power-of-two sides and its bottom row first, and encodes a Picture as TGA or SGI bytes. The
 * loaders check the claimed size before they decode or allocate anything, then settle on 3 or 4
 * channels. Both stb paths go through FromDecoded, which owns the decoded buffer; raw texels go
 * straight to FromTopFirst, where scaling and flipping happen. The encoders do neither: they write
 * the pixels in the order the Picture holds them.
 */
#include "ImageFiles.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

namespace {

// Both limits must be powers of two, because TextureSizeFor reaches the largest by doubling the
// smallest.
constexpr int kSmallestTexture = 2;
constexpr int kLargestTexture = 512;
constexpr uint16_t kSgiMagic = 474;
constexpr std::size_t kSgiHeaderBytes = 512;

// SGI headers keep the high byte first whatever the host's byte order; 474 goes out as 0x01, 0xDA.
void PutBigEndian16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

// Pictures are scaled down to at most 512 x 512; one claiming more pixels
// than this is refused before it is decoded.
constexpr long long kLargestPicturePixels = 16384LL * 16384LL;

bool SizeAllowed(int width, int height, std::string& error)
{
    // The sides are checked one by one, since two negative ones would give a positive product, and
    // the product is taken in 64 bits so that it cannot overflow int. Only the area is limited:
    // 100000 x 2000 passes.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kLargestPicturePixels) {
        error = "the picture claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    return true;
}

// Rows top first in, power-of-two sides and rows bottom first out.
bool FromTopFirst(const unsigned char* decoded, int width, int height, int channels, Picture& picture,
                  std::string& error)
{
    // The count chosen here must match the layout of the decoded bytes, so callers pass 3 or 4 and
    // have converted the pixels beforehand.
    picture.channels = channels == 4 ? 4 : 3;
    // Each side is rounded by itself, so proportions can change: 300 x 200 becomes 256 x 256.
    picture.width = TextureSizeFor(width);
    picture.height = TextureSizeFor(height);
    std::vector<uint8_t> scaled(std::size_t(picture.width) * picture.height * picture.channels);
    // A stride of 0 tells stb that the rows are tightly packed, which the row arithmetic below
    // also relies on.
    const bool ok = stbir_resize_uint8(decoded, width, height, 0, scaled.data(), picture.width, picture.height, 0,
                                       picture.channels) != 0;
    if (!ok) {
        error = "the picture could not be scaled";
        return false;
    }
    const std::size_t row = std::size_t(picture.width) * picture.channels;
    picture.pixels.resize(scaled.size());
    for (int y = 0; y < picture.height; ++y) {
        // Output row 0 takes the last scaled row; with a height of 64, row 0 comes from row 63 and
        // row 63 from row 0.
        const uint8_t* from = scaled.data() + row * std::size_t(picture.height - 1 - y);
        std::copy(from, from + row, picture.pixels.begin() + row * std::size_t(y));
    }
    return true;
}

// stb hands rows top first; the engine's textures start at the bottom row.
bool FromDecoded(unsigned char* decoded, int width, int height, int channels, Picture& picture, std::string& error)
{
    if (decoded == nullptr) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return false;
    }
    const bool ok = FromTopFirst(decoded, width, height, channels, picture, error);
    // The pixels have been copied into the picture by now, so the buffer is released whether or
    // not scaling worked.
    stbi_image_free(decoded);
    return ok;
}

// Grey with alpha (2) widens to 4 so the alpha survives; plain grey (1) widens to 3. The encoders'
// pixel layouts then need only these two cases.
int ChannelsWanted(int channelsInFile) { return channelsInFile == 2 || channelsInFile == 4 ? 4 : 3; }

}  // namespace

const char* const kPictureExtensions[] = {"tga", "jpg", "png", "jpeg", "bmp", "gif", "psd", "pic", "ppm", "pgm", "hdr"};
const int kPictureExtensionCount = static_cast<int>(sizeof kPictureExtensions / sizeof kPictureExtensions[0]);

// Expects width * height * channels bytes in the picture, with 3 or 4 channels.
std::string EncodeTga(const Picture& picture)
{
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    // The sides are stored low byte first, the reverse of SGI: a width of 512 gives 0, then 2.
    out[12] = static_cast<char>(picture.width & 0xFF);
    out[13] = static_cast<char>(picture.width >> 8);
    out[14] = static_cast<char>(picture.height & 0xFF);
    out[15] = static_cast<char>(picture.height >> 8);
    out[16] = static_cast<char>(picture.channels * 8);
    out[17] = static_cast<char>(picture.channels == 4 ? 8 : 0);  // alpha bits, bottom-left origin
    const std::size_t count = std::size_t(picture.width) * picture.height;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = picture.pixels.data() + i * picture.channels;
        // TGA stores blue, green, red, so the first and third bytes trade places.
        out.push_back(static_cast<char>(p[2]));
        out.push_back(static_cast<char>(p[1]));
        out.push_back(static_cast<char>(p[0]));
        if (picture.channels == 4)
            out.push_back(static_cast<char>(p[3]));
    }
    return out;
}

std::string EncodeSgi(const Picture& picture)
{
    std::string out;
    PutBigEndian16(out, kSgiMagic);
    out.push_back(0);  // verbatim
    out.push_back(1);  // one byte per channel
    PutBigEndian16(out, 3);
    PutBigEndian16(out, static_cast<uint16_t>(picture.width));
    PutBigEndian16(out, static_cast<uint16_t>(picture.height));
    PutBigEndian16(out, static_cast<uint16_t>(picture.channels));
    // Pads the 12 bytes written so far up to the fixed header size, because the pixel data has to
    // start at byte 512.
    out.resize(kSgiHeaderBytes, '\0');
    // Channel after channel, each bottom row first.
    for (int c = 0; c < picture.channels; ++c) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                out.push_back(
                    static_cast<char>(picture.pixels[(std::size_t(y) * picture.width + x) * picture.channels + c]));
        }
    }
    return out;
}

// Tries each power of two in turn and keeps the nearest: 5 gives 4, 48 lies 16 from both 32 and 64
// and gives 64, and 2000 stops at 512. Sizes of zero or below give 2.
int TextureSizeFor(int size)
{
    int best = kSmallestTexture;
    for (int candidate = kSmallestTexture; candidate <= kLargestTexture; candidate *= 2) {
        // On a tie the larger keeps the detail.
        if (std::abs(candidate - size) <= std::abs(best - size))
            best = candidate;
    }
    return best;
}

bool LoadPictureFile(const std::string& fileName, Picture& picture, std::string& error)
{
    int width = 0, height = 0, channels = 0;
    // Reads only the header, so an oversized picture is turned away before memory is spent on its
    // pixels.
    if (!stbi_info(fileName.c_str(), &width, &height, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return false;
    }
    if (!SizeAllowed(width, height, error))
        return false;
    const int wanted = ChannelsWanted(channels);
    unsigned char* decoded = stbi_load(fileName.c_str(), &width, &height, &channels, wanted);
    // stb reports the file's own channel count in channels even when it converts, so wanted is
    // what describes the buffer.
    return FromDecoded(decoded, width, height, wanted, picture, error);
}

bool LoadPictureMemory(const uint8_t* bytes, std::size_t size, Picture& picture, std::string& error)
{
    // stb takes the length as an int, so the size has to fit one before the casts below.
    if (size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        error = "the embedded picture is empty or too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return false;
    }
    if (!SizeAllowed(width, height, error))
        return false;
    const int wanted = ChannelsWanted(channels);
    unsigned char* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, wanted);
    return FromDecoded(decoded, width, height, wanted, picture, error);
}

bool LoadPictureTexels(const uint8_t* bgra, int width, int height, Picture& picture, std::string& error)
{
    if (bgra == nullptr || !SizeAllowed(width, height, error))
        return false;
    const std::size_t count = std::size_t(width) * height;
    std::vector<uint8_t> rgba(count * 4);
    // One texel with alpha below 255 is enough to keep the alpha channel for the whole picture.
    bool opaque = true;
    for (std::size_t i = 0; i < count; ++i) {
        rgba[4 * i] = bgra[4 * i + 2];
        rgba[4 * i + 1] = bgra[4 * i + 1];
        rgba[4 * i + 2] = bgra[4 * i];
        rgba[4 * i + 3] = bgra[4 * i + 3];
        opaque = opaque && bgra[4 * i + 3] == 255;
    }
    if (!opaque)
        return FromTopFirst(rgba.data(), width, height, 4, picture, error);
    // Drops every fourth byte, so a fully opaque picture ends up with 3 channels.
    std::vector<uint8_t> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i)
        std::copy(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 3, rgb.begin() + 3 * i);
    return FromTopFirst(rgb.data(), width, height, 3, picture, error);
}
