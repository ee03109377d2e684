#pragma once
// Pictures written as PNG files: 8-bit RGB, compressed by stb's image
// writer.

#include <string>

// rgb holds width x height pixels of three bytes, the bottom row first (as
// GL reads them). The file is written whole or not at all (WriteWholeFile);
// false, with the reason in reason, when it cannot be written.
bool WritePngFile(const std::string& fileName, int width, int height, const unsigned char* rgb, std::string& reason);

// The window's back buffer as glReadPixels gives it, written as a PNG.
bool WriteBackBufferPng(const std::string& fileName, int width, int height, std::string& reason);
