#include "render/PngFile.h"

#include <stb/stb_image_write.h>

#include <vector>

#include "platform/FileSystem.h"
#include "platform/GLHeaders.h"

namespace {

// stb's writer hands the encoded file over in pieces.
void Append(void* context, void* data, int size)
{
    std::vector<unsigned char>& png = *static_cast<std::vector<unsigned char>*>(context);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    png.insert(png.end(), bytes, bytes + size);
}

}  // namespace

bool WritePngFile(const std::string& fileName, int width, int height, const unsigned char* rgb, std::string& reason)
{
    if (width <= 0 || height <= 0) {
        reason = "the picture has no pixels";
        return false;
    }
    // The rows come bottom first and a PNG holds them top first. The turn is
    // a setting of the whole library, which the tools set too: it is set for
    // this picture and put back to the library's default after it.
    std::vector<unsigned char> png;
    stbi_flip_vertically_on_write(1);
    const bool encoded = stbi_write_png_to_func(Append, &png, width, height, 3, rgb, width * 3) != 0;
    stbi_flip_vertically_on_write(0);
    if (!encoded) {
        reason = "the picture could not be encoded";
        return false;
    }
    return WriteWholeFile(fileName, png.data(), png.size(), reason);
}

bool WriteBackBufferPng(const std::string& fileName, int width, int height, std::string& reason)
{
    if (width <= 0 || height <= 0) {
        reason = "the window has no picture";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return WritePngFile(fileName, width, height, pixels.data(), reason);
}
