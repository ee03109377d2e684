#pragma once
// What an image reader gives for one file, read with its message boxes
// captured: the texture tests' way of calling the TGA and SGI readers.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

// The readers' shape: pixels to release with free(), or null.
typedef unsigned char* (*ImageReader)(const char* fileName, int32_t& width, int32_t& height, int32_t& components,
                                      const char** refusal);

struct ImageRead {
    unsigned char* pixels = nullptr;
    int32_t width = -1;
    int32_t height = -1;
    int32_t components = 3;
    std::vector<CapturedMessage> messages;

    ImageRead() = default;
    ImageRead(const ImageRead&) = delete;
    ImageRead& operator=(const ImageRead&) = delete;
    ~ImageRead() { std::free(pixels); }

    void From(ImageReader reader, const std::string& path)
    {
        BeginMessageCapture();
        pixels = reader(path.c_str(), width, height, components, nullptr);
        messages = CapturedMessages();
        EndMessageCapture();
    }
};
