#include "textures/TgaReader.h"

#include "base/Texts.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

#include <algorithm>  // swap_ranges in TurnOver
#include <cstdio>
#include <cstdlib>

namespace {

const char kTextCannotOpenTga[] = "Nelze otev\xf8\xedt soubor s TGA texturou";
const char kTextWrongTgaType[] = "Nespr\xe1vn\xfd typ TGA souboru";
const char kTextWrongTgaSize[] = "\x8apatn\xe9 rozm\xecry TGA textury";
const char kTextWrongTgaBits[] = "\x8apatn\xe9 TGA bity";
const char kTextBadTgaData[] = "\x8apatn\xe1 TGA data";

const int kTgaHeaderBytes = 18;
const unsigned char kTrueColourUncompressed = 2;
const unsigned char kTopLeftOriginBit = 0x20;

// Shows the box and hands its text to the caller that asked for it.
unsigned char* Refuse(const char* text, const char** refusal)
{
    ShowMessageBox(text, kCaptionSad, MessageIcon::None);
    if (refusal)
        *refusal = text;
    return nullptr;
}

// Rows of the file run top to bottom; GL wants the bottom row first.
void TurnOver(unsigned char* pixels, int width, int height, int components)
{
    const size_t rowBytes = static_cast<size_t>(width) * components;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = pixels + top * rowBytes;
        std::swap_ranges(a, a + rowBytes, pixels + bottom * rowBytes);
    }
}

}  // namespace

bool IsPowerOfTwoSize(int value)
{
    return value == 2 || value == 4 || value == 8 || value == 16 || value == 32 || value == 64 || value == 128 ||
           value == 256 || value == 512;
}

unsigned char* ReadTga(const char* fileName, int32_t& width, int32_t& height, int32_t& components, const char** refusal)
{
    if (refusal)
        *refusal = nullptr;
    // Read-only: a texture the process may not write is still a texture.
    std::FILE* file = OpenFile(fileName, "rb");
    if (!file)
        return Refuse(kTextCannotOpenTga, refusal);
    // A buffer of the reader's own: the stream would otherwise ask the file
    // system for a block size and allocate one, for a file read at most twice.
    char buffer[4096];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);

    // A file cut inside the header reads as zeros there, which the type and
    // size tests below then refuse.
    unsigned char header[kTgaHeaderBytes] = {};
    const size_t got = std::fread(header, 1, sizeof(header), file);

    const unsigned char idLength = header[0];
    const unsigned char colourMapType = header[1];
    const unsigned char imageType = header[2];
    if (colourMapType != 0 || imageType != kTrueColourUncompressed) {
        std::fclose(file);
        return Refuse(kTextWrongTgaType, refusal);
    }

    const int fileWidth = header[12] + 256 * header[13];
    const int fileHeight = header[14] + 256 * header[15];
    if (!IsPowerOfTwoSize(fileWidth) || !IsPowerOfTwoSize(fileHeight)) {
        std::fclose(file);
        return Refuse(kTextWrongTgaSize, refusal);
    }

    const unsigned char depth = header[16];
    if (depth != 24 && depth != 32) {
        std::fclose(file);
        return Refuse(kTextWrongTgaBits, refusal);
    }

    const int c = depth == 32 ? 4 : 3;
    const size_t n = static_cast<size_t>(fileWidth) * fileHeight * c;  // at most 1 MiB
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(n));
    if (pixels) {
        // Right after a whole header without an image ID the pixels are next;
        // seeking there would drop the buffer and read the file again.
        const bool positioned =
            (got == sizeof(header) && idLength == 0) || std::fseek(file, kTgaHeaderBytes + idLength, SEEK_SET) == 0;
        if (!positioned || std::fread(pixels, 1, n, file) != n) {
            std::free(pixels);
            pixels = nullptr;
        }
    }
    if (pixels) {
        for (size_t i = 0; i < n; i += c) {
            const unsigned char blue = pixels[i];
            pixels[i] = pixels[i + 2];
            pixels[i + 2] = blue;
        }
        if (header[17] & kTopLeftOriginBit)
            TurnOver(pixels, fileWidth, fileHeight, c);
    }
    std::fclose(file);

    components = c;
    width = fileWidth;
    height = fileHeight;

    if (!pixels)
        return Refuse(kTextBadTgaData, refusal);
    return pixels;
}
