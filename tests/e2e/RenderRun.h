#pragma once
// Runs korvel-render on a folder and reads back what it wrote: the exit
// status, standard error, the PNG of the last frame and the JSON report.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "support/TempDir.h"
#include "support/ToolRun.h"

// Empty when the build has no korvel-render; the tests then skip.
#ifndef KORVEL_RENDER
#define KORVEL_RENDER ""
#endif

inline bool HaveKorvelRender() { return KORVEL_RENDER[0] != '\0'; }

// Skips the test where the build has no korvel-render.
#define REQUIRE_TOOL()                                         \
    do {                                                       \
        if (!HaveKorvelRender())                               \
            GTEST_SKIP() << "this build has no korvel-render"; \
    } while (0)

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
};

inline bool ReadPng(const std::string& fileName, Image* image)
{
    int channels = 0;
    unsigned char* data = stbi_load(fileName.c_str(), &image->width, &image->height, &channels, 3);
    if (data == nullptr)
        return false;
    image->rgb.assign(data, data + static_cast<size_t>(image->width) * image->height * 3);
    stbi_image_free(data);
    return true;
}

struct RenderRun {
    int exitCode = -1;
    std::string errors;  // standard error
    std::string json;    // empty unless asked for
    Image frame;         // empty unless asked for
    bool framePresent = false;
};

// Runs the tool on the folder with the extra arguments, asking for the PNG
// and the report; both land in a folder of their own.
inline RenderRun RunRender(const std::string& folder, const std::string& arguments)
{
    TempDir outputs;
    const std::string png = outputs.File("frame.png");
    const std::string json = outputs.File("report.json");
    const std::string errors = outputs.File("stderr.txt");
    const std::string command = std::string(ShellQuoted(KORVEL_RENDER)) + " " + ShellQuoted(folder) + " " + arguments +
                                " --png " + ShellQuoted(png) + " --json " + ShellQuoted(json);
    RenderRun run;
    run.exitCode = RunCommandErrorsOnly(command, errors);
    run.errors = ReadWholeFile(errors);
    run.json = ReadWholeFile(json);
    run.framePresent = ReadPng(png, &run.frame);
    return run;
}

struct Point3 {
    double x = 0, y = 0, z = 0;
    bool present = false;
};

// The triple after `"key": [` in the text from `from` on; absent for null.
inline Point3 TripleAfter(const std::string& json, size_t from, const std::string& key)
{
    Point3 p;
    const size_t at = json.find("\"" + key + "\": ", from);
    if (at == std::string::npos)
        return p;
    const char* text = json.c_str() + at + key.size() + 4;
    p.present = std::sscanf(text, "[%lf, %lf, %lf]", &p.x, &p.y, &p.z) == 3;
    return p;
}

// The report's line of player p.
inline size_t PlayerEntry(const std::string& json, int p)
{
    const size_t players = json.find("\"players\": [");
    if (players == std::string::npos)
        return std::string::npos;
    return json.find("{\"index\": " + std::to_string(p) + ",", players);
}

inline Point3 PlayerCentre(const std::string& json, int p)
{
    const size_t at = PlayerEntry(json, p);
    return at == std::string::npos ? Point3{} : TripleAfter(json, at, "objectCentre");
}

inline Point3 PlayerEye(const std::string& json, int p)
{
    const size_t at = PlayerEntry(json, p);
    return at == std::string::npos ? Point3{} : TripleAfter(json, at, "cameraEye");
}
