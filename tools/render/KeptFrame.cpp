#include "KeptFrame.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/GLHeaders.h"
#include <stb/stb_image_write.h>

#include "platform/FileSystem.h"

namespace {

// stb's writer hands the encoded file over in pieces.
void Append(void* context, void* data, int size)
{
    std::vector<unsigned char>& png = *static_cast<std::vector<unsigned char>*>(context);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    png.insert(png.end(), bytes, bytes + size);
}

}  // namespace

bool KeptFrame::WritePng(const std::string& fileName, int width, int height)
{
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "%s: the window has no picture\n", fileName.c_str());
        return false;
    }
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom.
    stbi_flip_vertically_on_write(1);
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 3, pixels.data(), width * 3)) {
        std::fprintf(stderr, "%s: could not encode the picture\n", fileName.c_str());
        return false;
    }
    std::string reason;
    if (!WriteWholeFile(fileName, png.data(), png.size(), reason)) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), reason.c_str());
        return false;
    }
    return true;
}
