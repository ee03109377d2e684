#include "KeptFrame.h"

#include <cstdio>
#include <vector>

#include "platform/GLHeaders.h"
#include <stb/stb_image_write.h>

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
    if (!stbi_write_png(fileName.c_str(), width, height, 3, pixels.data(), width * 3)) {
        std::fprintf(stderr, "%s: could not write the picture\n", fileName.c_str());
        return false;
    }
    return true;
}
