/*
 * Passes the back buffer to WriteBackBufferPng and, on failure, prints the reason after the file
 * name on standard error.
 */
#include "KeptFrame.h"

#include <cstdio>
#include <string>

#include "render/PngFile.h"

bool KeptFrame::WritePng(const std::string& fileName, int width, int height)
{
    std::string reason;
    if (!WriteBackBufferPng(fileName, width, height, reason)) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), reason.c_str());
        return false;
    }
    return true;
}
