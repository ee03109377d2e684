// korvel-render: runs the engine in a scene folder for a number of frames as
// fast as the machine allows - the same start-up, input poll, physics and
// renderer as the program, on a driven clock, in a window that is never
// shown - and keeps the last frame as a PNG and, on request, a JSON report of
// where every player stands and looks.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <stb/stb_image_write.h>

#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/FrameTimer.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "scene/Scene.h"

namespace {

const char kUsage[] =
    "usage: korvel-render FOLDER [--frames N] [--png FILE] [--json FILE] [--safe]\n"
    "                     [--hold KEY:FIRST-LAST] [--press KEY:FRAME] [--release KEY:FRAME]\n"
    "  Runs the scene of FOLDER (its settings.atr) for N frames (default 1) and writes\n"
    "  the last frame as PNG. Frames count from 1. --hold keeps KEY down from frame\n"
    "  FIRST to frame LAST; --press and --release change it at the start of a frame.\n"
    "  KEY is up, down, left, right, pageup, pagedown, comma, period, escape, space,\n"
    "  a letter or digit, or a virtual-key code in decimal.\n";

// The clock moves on by one millisecond at every reading, so a frame takes
// the same few readings on any machine and the frame-rate limit never waits
// on real time.
uint32_t gDrivenMilliseconds = 0;
uint32_t DrivenClock() { return ++gDrivenMilliseconds; }

struct KeyChange {
    int frame;
    uint8_t key;
    bool down;
};

struct Options {
    std::string folder;
    long frames = 1;
    std::string pngFileName;
    std::string jsonFileName;
    bool safe = false;
    std::vector<KeyChange> keyChanges;
};

bool ParseKey(const std::string& name, uint8_t& key)
{
    static const std::map<std::string, uint8_t> kNames = {
        {"up", vk::Up},        {"down", vk::Down},        {"left", vk::Left},        {"right", vk::Right},
        {"pageup", vk::Prior}, {"pagedown", vk::Next},    {"comma", vk::OemComma},   {"period", vk::OemPeriod},
        {"escape", vk::Escape}, {"space", vk::Space},     {"numpad1", vk::Numpad1}};
    const auto named = kNames.find(name);
    if (named != kNames.end()) {
        key = named->second;
        return true;
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        key = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    char* end = nullptr;
    const long code = std::strtol(name.c_str(), &end, 10);
    if (end != name.c_str() && *end == '\0' && code > 0 && code < 256) {
        key = static_cast<uint8_t>(code);
        return true;
    }
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))) {
        key = static_cast<uint8_t>(name[0]);
        return true;
    }
    return false;
}

bool ParseFrame(const char* text, long& frame)
{
    char* end = nullptr;
    errno = 0;
    frame = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && frame >= 1 && frame <= INT_MAX;
}

// "KEY:FRAME" or, for a hold, "KEY:FIRST-LAST".
bool ParseKeyChange(const std::string& arg, bool hold, bool down, std::vector<KeyChange>& changes)
{
    const std::size_t colon = arg.rfind(':');
    if (colon == std::string::npos)
        return false;
    uint8_t key;
    if (!ParseKey(arg.substr(0, colon), key))
        return false;
    const std::string frames = arg.substr(colon + 1);
    if (!hold) {
        long frame;
        if (!ParseFrame(frames.c_str(), frame))
            return false;
        changes.push_back({static_cast<int>(frame), key, down});
        return true;
    }
    const std::size_t dash = frames.find('-');
    long first, last;
    if (dash == std::string::npos || !ParseFrame(frames.substr(0, dash).c_str(), first) ||
        !ParseFrame(frames.substr(dash + 1).c_str(), last) || last < first)
        return false;
    changes.push_back({static_cast<int>(first), key, true});
    if (last < INT_MAX)
        changes.push_back({static_cast<int>(last + 1), key, false});
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            if (!ParseFrame(argv[++i], options.frames))
                return false;
        } else if (arg == "--png" && hasValue) {
            options.pngFileName = argv[++i];
        } else if (arg == "--json" && hasValue) {
            options.jsonFileName = argv[++i];
        } else if (arg == "--safe") {
            options.safe = true;
        } else if ((arg == "--hold" || arg == "--press" || arg == "--release") && hasValue) {
            if (!ParseKeyChange(argv[++i], arg == "--hold", arg != "--release", options.keyChanges))
                return false;
        } else if (options.folder.empty() && arg[0] != '-') {
            options.folder = arg;
        } else {
            return false;
        }
    }
    return !options.folder.empty();
}

// Output files are named from where the tool was started, not from the
// scene folder it changes into.
std::string Absolute(const std::string& name, const std::string& startFolder)
{
    if (name.empty() || name[0] == '/')
        return name;
    return startFolder + "/" + name;
}

bool WritePng(const std::string& fileName, int width, int height)
{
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

void PutVector(FILE* out, const Vector3* v)
{
    if (v == nullptr)
        std::fputs("null", out);
    else
        std::fprintf(out, "[%.9g, %.9g, %.9g]", v->x, v->y, v->z);
}

void PutString(FILE* out, const std::string& text)
{
    std::fputc('"', out);
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\')
            std::fprintf(out, "\\%c", ch);
        else if (ch < 0x20)
            std::fprintf(out, "\\u%04x", ch);
        else
            std::fputc(ch, out);
    }
    std::fputc('"', out);
}

const Vector3* VertexOf(const Scene& scene, int32_t objectIndex, int32_t vertexIndex)
{
    if (objectIndex < 0 || objectIndex >= scene.objectCount)
        return nullptr;
    const SceneObject& object = scene.objects[objectIndex];
    if (vertexIndex < 0 || vertexIndex >= object.VertexCount())
        return nullptr;
    return &object.vertices[vertexIndex];
}

bool WriteReport(const std::string& fileName, const Scene& scene, long framesRun, bool quit,
                 const std::vector<CapturedMessage>& messages)
{
    FILE* out = std::fopen(fileName.c_str(), "w");
    if (out == nullptr) {
        std::perror(fileName.c_str());
        return false;
    }
    std::fprintf(out, "{\n  \"frames\": %ld,\n  \"quit\": %s,\n  \"players\": [", framesRun, quit ? "true" : "false");
    for (int32_t p = 0; p < scene.playerCount; ++p) {
        const Player& player = scene.players[p];
        const int32_t body = player.playerObjectIndex;
        std::fprintf(out, "%s\n    {\"index\": %d, \"objectCentre\": ", p ? "," : "", p);
        PutVector(out, body >= 0 && body < scene.objectCount
                           ? VertexOf(scene, body, scene.objects[body].centreVertexIndex)
                           : nullptr);
        std::fputs(", \"cameraEye\": ", out);
        PutVector(out, VertexOf(scene, player.cameraObjectIndex, player.eyeVertexIndex));
        std::fputs(", \"cameraTarget\": ", out);
        PutVector(out, VertexOf(scene, player.cameraObjectIndex, player.targetVertexIndex));
        std::fputs("}", out);
    }
    std::fputs("\n  ],\n  \"objects\": [", out);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        std::fprintf(out, "%s\n    {\"name\": ", i ? "," : "");
        PutString(out, Cp1250ToUtf8(object.name));
        std::fputs(", \"centre\": ", out);
        PutVector(out, VertexOf(scene, i, object.centreVertexIndex));
        std::fputs("}", out);
    }
    std::fputs("\n  ],\n  \"messages\": [", out);
    for (std::size_t m = 0; m < messages.size(); ++m) {
        std::fputs(m ? ", " : "", out);
        PutString(out, Cp1250ToUtf8(messages[m].text.c_str()));
    }
    std::fputs("]\n}\n", out);
    return std::fclose(out) == 0;
}

void ApplyKeyChanges(const std::vector<KeyChange>& changes, long frame, std::map<uint8_t, bool>& held)
{
    for (const KeyChange& change : changes) {
        if (change.frame == frame)
            held[change.key] = change.down;
    }
}

// One turn of the program's frame loop. On the last frame the renderer is
// kept from swapping, so the picture stays in the back buffer to be read.
bool RunFrame(const std::map<uint8_t, bool>& held, bool last)
{
    // The hidden window never has the keyboard: the script is the keyboard.
    for (const auto& key : held)
        gAppWindow->keyStates[key.first] = key.second ? 1 : 0;
    const DeviceContextHandle deviceContext = gAppWindow->deviceContext;
    if (last)
        gAppWindow->deviceContext = nullptr;
    // Escape posts the destroy; the next drain ends the run as it ends the program.
    const bool running = RunOneFrame();
    if (running)
        gAppWindow->deviceContext = deviceContext;
    return running;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    char startFolder[PATH_MAX];
    if (getcwd(startFolder, sizeof startFolder) == nullptr) {
        std::perror("getcwd");
        return 2;
    }
    const std::string pngFileName = Absolute(options.pngFileName, startFolder);
    const std::string jsonFileName = Absolute(options.jsonFileName, startFolder);
    if (chdir(options.folder.c_str()) != 0) {
        std::perror(options.folder.c_str());
        return 2;
    }

    SetClockSource(DrivenClock);
    // A message box would wait for a user who is not there; they are
    // collected, reported on standard error and in the JSON report.
    BeginMessageCapture();
    KeepPlatformWindowsHidden(true);
    static const char instance = 0;
    const bool started = StartUp(&instance, nullptr, "", SW_SHOWDEFAULT);
    if (started && options.safe)
        gAppWindow->safeRendering = true;

    long framesRun = 0;
    bool quit = !started;
    std::map<uint8_t, bool> held;
    bool ok = started;
    while (started && framesRun < options.frames) {
        ApplyKeyChanges(options.keyChanges, framesRun + 1, held);
        const bool last = framesRun + 1 == options.frames;
        if (!RunFrame(held, last)) {
            quit = true;
            break;
        }
        ++framesRun;
        if (last && !pngFileName.empty())
            ok = WritePng(pngFileName, gAppWindow->windowRect.right, gAppWindow->windowRect.bottom) && ok;
    }
    if (quit && started)
        std::fprintf(stderr, "the program ended after %ld frames\n", framesRun);

    const std::vector<CapturedMessage> messages = CapturedMessages();
    for (const CapturedMessage& message : messages)
        std::fprintf(stderr, "message: %s\n", Cp1250ToUtf8(message.text.c_str()).c_str());
    if (!jsonFileName.empty() && gScene != nullptr)
        ok = WriteReport(jsonFileName, *gScene, framesRun, quit, messages) && ok;
    if (gAppWindow != nullptr)
        ShutDown();
    EndMessageCapture();
    ReleaseWindowSystem();
    if (!started) {
        std::fprintf(stderr, "the window could not be created\n");
        return 1;
    }
    return ok ? 0 : 1;
}
