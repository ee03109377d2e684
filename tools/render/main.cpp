// korvel-render: runs the engine in a scene folder for a number of frames as
// fast as the machine allows - the same start-up, input poll, physics and
// renderer as the program, on a driven clock, in a window that is never
// shown - and keeps the last frame as a PNG and, on request, a JSON report of
// where every player stands and looks and where every object is.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <malloc.h>
#include <stb/stb_image_write.h>

#include "base/AppWindow.h"
#include "app/Application.h"
#include "app/Globals.h"
#include "input/InputTape.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Scene.h"

namespace {

// The tool's usage, written here only: the manual page is made from it (in
// the layout help2man reads), and a test holds the README's synopsis to it.
const char kUsage[] =
    "Usage: korvel-render FOLDER [OPTION]...\n"
    "  or:  korvel-render --help | --version\n"
    "Runs the scene of FOLDER (its settings.atr; defaultlog.txt is written there)\n"
    "for N frames without showing a window, and keeps the last frame drawn.\n"
    "\n"
    "Options:\n"
    "  --frames N          frames to run (default 1); frames count from 1\n"
    "  --png FILE          the last frame drawn, as PNG\n"
    "  --json FILE         where every player's object centre and camera eye and\n"
    "                      target, and every object's centre, are after that frame\n"
    "  --safe              draw with the immediate-mode renderer, as *SAFE does\n"
    "  --press KEY:F       KEY down from frame F on\n"
    "  --release KEY:F     KEY up from frame F on, once it was down a whole frame\n"
    "  --hold KEY:F-L      KEY down from frame F to frame L\n"
    "  --repeat P          the key script starts over every P frames\n"
    "  --memory FILE       'frame resident-KiB heap-KiB' lines, every N frames of\n"
    "                      --memory-every and after the last frame\n"
    "  --memory-every N    frames between --memory lines (default 1000)\n"
    "  --record FILE       every frame's input, as korvel --record writes it\n"
    "  --replay FILE       the frames of FILE instead of a key script (all of them\n"
    "                      unless --frames), checked as korvel --replay checks\n"
    "                      them; without --png no display is needed. With\n"
    "                      --record they are written again with this run's digests\n"
    "\n"
    "KEY is up, down, left, right, pageup, pagedown, home, end, insert, delete,\n"
    "comma, period, escape, space, return, tab, shift, control, alt, numpad0 to\n"
    "numpad9, f1 to f24, a letter or digit, lbutton, mbutton, rbutton (the mouse\n"
    "buttons), or a virtual-key code in decimal.\n"
    "Escape ends the program as it does for a player: the frame it was held in\n"
    "is the last one drawn and the one kept.\n"
    "\n"
    "Exit status 0 when the frames ran (or Escape ended them) and the files were\n"
    "written, 1 when start-up or a file failed or a replay went otherwise, 2 for\n"
    "a bad command line or a replay file it refuses.\n";

// The mouse buttons' virtual-key codes: the script holds them like keys, and
// they reach the window as its mouse buttons.
constexpr uint8_t kLeftButton = 0x01, kRightButton = 0x02, kMiddleButton = 0x04;

// The clock moves on by one millisecond at every reading, so a frame takes
// the same few readings on any machine and the frame-rate limit never waits
// on real time.
uint32_t gDrivenMilliseconds = 0;
uint32_t DrivenClock() { return ++gDrivenMilliseconds; }

bool ParseWhole(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

bool ParseFrame(const std::string& text, long& frame)
{
    return ParseWhole(text, frame) && frame >= 1 && frame <= INT_MAX;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ParseKey(const std::string& given, uint8_t& key)
{
    struct Named {
        const char* name;
        uint8_t code;
    };
    static const Named kNames[] = {
        {"up", vk::Up},         {"down", vk::Down},        {"left", vk::Left},
        {"right", vk::Right},   {"pageup", vk::Prior},     {"pagedown", vk::Next},
        {"home", vk::Home},     {"end", vk::End},          {"insert", vk::Insert},
        {"delete", vk::Delete}, {"comma", vk::OemComma},   {"period", vk::OemPeriod},
        {"escape", vk::Escape}, {"space", vk::Space},      {"return", vk::Return},
        {"tab", vk::Tab},       {"shift", vk::Shift},      {"control", vk::Control},
        {"alt", vk::Menu},      {"lbutton", kLeftButton},  {"mbutton", kMiddleButton},
        {"rbutton", kRightButton}};
    const std::string name = Lower(given);
    for (const Named& named : kNames) {
        if (name == named.name) {
            key = named.code;
            return true;
        }
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        key = static_cast<uint8_t>(vk::LetterA + (name[0] - 'a'));
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        key = static_cast<uint8_t>(vk::Digit0 + (name[0] - '0'));
        return true;
    }
    long n = 0;
    if (name.size() == 7 && name.compare(0, 6, "numpad") == 0 && ParseWhole(name.substr(6), n)) {
        key = static_cast<uint8_t>(vk::Numpad0 + n);
        return true;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && ParseWhole(name.substr(1), n) &&
        n >= 1 && n <= 24) {
        key = static_cast<uint8_t>(vk::F1 + (n - 1));
        return true;
    }
    if (ParseWhole(name, n) && n > 0 && n < 256) {
        key = static_cast<uint8_t>(n);
        return true;
    }
    return false;
}

// Which keys are down in which frame. The engine reads the keys once per
// frame, so a key is held for at least one whole frame: a release in the
// frame of its press (or before the key went down at all) lets it go a frame
// later, or is nothing to release.
class KeyScript {
public:
    void Add(uint8_t key, long frame, bool down) { changes_.push_back({key, frame, down}); }
    void SetRepeatPeriod(long period) { period_ = period; }

    // Run once after the last Add.
    void Prepare()
    {
        for (const Change& c : changes_) {
            bool known = false;
            for (uint8_t k : keys_)
                known = known || k == c.key;
            if (!known)
                keys_.push_back(c.key);
        }
        for (uint8_t key : keys_) {
            // This key's changes by frame; a press before a release in one frame.
            std::vector<Change> mine;
            for (const Change& c : changes_) {
                if (c.key == key)
                    mine.push_back(c);
            }
            for (size_t i = 1; i < mine.size(); ++i) {
                for (size_t j = i; j > 0 && Before(mine[j], mine[j - 1]); --j)
                    std::swap(mine[j], mine[j - 1]);
            }
            bool open = false;
            Span span{key, 0, 0};
            for (const Change& c : mine) {
                if (c.down && !open) {
                    open = true;
                    span.from = c.frame > span.to ? c.frame : span.to;
                } else if (!c.down && open) {
                    open = false;
                    span.to = c.frame > span.from ? c.frame : span.from + 1;
                    spans_.push_back(span);
                }
            }
            if (open) {
                span.to = LONG_MAX;
                spans_.push_back(span);
            }
        }
    }

    const std::vector<uint8_t>& Keys() const { return keys_; }

    bool IsDown(uint8_t key, long frame) const
    {
        if (period_ > 0)
            frame = (frame - 1) % period_ + 1;
        for (const Span& s : spans_) {
            if (s.key == key && frame >= s.from && frame < s.to)
                return true;
        }
        return false;
    }

private:
    struct Change {
        uint8_t key;
        long frame;
        bool down;
    };
    struct Span {
        uint8_t key;
        long from;  // first frame down
        long to;    // first frame up again
    };
    static bool Before(const Change& a, const Change& b)
    {
        return a.frame != b.frame ? a.frame < b.frame : (a.down && !b.down);
    }

    std::vector<Change> changes_;
    std::vector<uint8_t> keys_;
    std::vector<Span> spans_;
    long period_ = 0;
};

struct Options {
    std::string folder;
    long frames = 1;
    std::string pngFileName;
    std::string jsonFileName;
    std::string memoryFileName;
    long memoryEvery = 1000;
    bool framesGiven = false;
    std::string recordFileName;
    std::string replayFileName;
    bool safe = false;
    KeyScript keys;
};

// "KEY:FRAME" or, for a hold, "KEY:FIRST-LAST".
bool ParseKeyChange(const std::string& arg, bool hold, bool down, KeyScript& keys)
{
    const std::size_t colon = arg.rfind(':');
    uint8_t key = 0;
    if (colon == std::string::npos || !ParseKey(arg.substr(0, colon), key))
        return false;
    const std::string frames = arg.substr(colon + 1);
    long first = 0, last = 0;
    if (!hold) {
        if (!ParseFrame(frames, first))
            return false;
        keys.Add(key, first, down);
        return true;
    }
    const std::size_t dash = frames.find('-');
    if (dash == std::string::npos || !ParseFrame(frames.substr(0, dash), first) ||
        !ParseFrame(frames.substr(dash + 1), last) || last < first)
        return false;
    keys.Add(key, first, true);
    keys.Add(key, last + 1, false);
    return true;
}

// What the option needs, for the message when it is missing or cannot be used.
const char* OptionNeeds(const std::string& option)
{
    struct Need {
        const char* option;
        const char* needs;
    };
    static const Need kNeeds[] = {
        {"--frames", "--frames takes a number of frames from 1"},
        {"--png", "--png takes a file name"},
        {"--json", "--json takes a file name"},
        {"--memory", "--memory takes a file name"},
        {"--memory-every", "--memory-every takes a number of frames from 1"},
        {"--repeat", "--repeat takes a number of frames from 1"},
        {"--hold", "--hold takes KEY:FIRST-LAST, such as up:1-60"},
        {"--press", "--press takes KEY:FRAME, such as l:10"},
        {"--release", "--release takes KEY:FRAME, such as l:20"},
        {"--record", "--record takes a file name"},
        {"--replay", "--replay takes a file name"},
    };
    for (const Need& need : kNeeds) {
        if (option == need.option)
            return need.needs;
    }
    return nullptr;
}

// False with what is wrong in problem; exits at once for --help and --version.
bool ParseOptions(int argc, char** argv, Options& options, std::string& problem)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("korvel-render %s\n", KORVEL_VERSION);
            std::exit(0);
        }
        if (arg == "--safe") {
            options.safe = true;
            continue;
        }
        if (const char* needs = OptionNeeds(arg)) {
            if (i + 1 >= argc) {
                problem = needs;
                return false;
            }
            const std::string value = argv[++i];
            bool ok = true;
            if (arg == "--frames") {
                ok = ParseFrame(value, options.frames);
                options.framesGiven = true;
            } else if (arg == "--record") {
                options.recordFileName = value;
            } else if (arg == "--replay") {
                options.replayFileName = value;
            } else if (arg == "--png") {
                options.pngFileName = value;
            } else if (arg == "--json") {
                options.jsonFileName = value;
            } else if (arg == "--memory") {
                options.memoryFileName = value;
            } else if (arg == "--memory-every") {
                ok = ParseFrame(value, options.memoryEvery);
            } else if (arg == "--repeat") {
                long period = 0;
                ok = ParseFrame(value, period);
                options.keys.SetRepeatPeriod(period);
            } else {
                ok = ParseKeyChange(value, arg == "--hold", arg != "--release", options.keys);
            }
            if (!ok) {
                problem = std::string(needs) + ", not " + value;
                return false;
            }
            continue;
        }
        if (!arg.empty() && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        }
        if (!options.folder.empty()) {
            problem = "one FOLDER only, not also " + arg;
            return false;
        }
        options.folder = arg;
    }
    if (options.folder.empty()) {
        problem = "a FOLDER holding settings.atr is needed";
        return false;
    }
    options.keys.Prepare();
    if (!options.replayFileName.empty() && !options.keys.Keys().empty()) {
        problem = "--replay takes its keys from the file, not from --hold, --press or --release";
        return false;
    }
    return true;
}

// Output files are named from where the tool was started, not from the
// scene folder it changes into.
std::string Absolute(const std::string& name, const std::string& startFolder)
{
    if (name.empty() || name[0] == '/')
        return name;
    return startFolder + "/" + name;
}

// Heap in use in KiB: what the process (the GL driver included) holds from
// malloc, whatever the pages the allocator keeps around.
long HeapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// Resident set size in KiB, 0 when unknown.
long ResidentKiB()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The frame kept was drawn without its swap, so it is still the back buffer.
bool WritePng(const std::string& fileName, int width, int height)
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

void PutVector(FILE* out, const Vector3* v)
{
    // %.9g gives every float back bit for bit; JSON has no NaN or infinity.
    if (v == nullptr || v->x != v->x || v->y != v->y || v->z != v->z ||
        v->x - v->x != 0.0f || v->y - v->y != 0.0f || v->z - v->z != 0.0f)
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
    if (vertexIndex < 0 || vertexIndex >= object.VertexCount() || object.vertices == nullptr)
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
    std::fprintf(out, "{\n  \"frames\": %ld,\n  \"quit\": %s,\n  \"players\": [", framesRun,
                 quit ? "true" : "false");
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
    std::fputs(scene.playerCount ? "\n  ],\n  \"objects\": [" : "],\n  \"objects\": [", out);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        std::fprintf(out, "%s\n    {\"name\": ", i ? "," : "");
        PutString(out, Cp1250ToUtf8(object.name));
        std::fputs(", \"centre\": ", out);
        PutVector(out, VertexOf(scene, i, object.centreVertexIndex));
        std::fputs("}", out);
    }
    std::fputs(scene.objectCount ? "\n  ],\n  \"messages\": [" : "],\n  \"messages\": [", out);
    for (std::size_t m = 0; m < messages.size(); ++m) {
        std::fputs(m ? ", " : "", out);
        PutString(out, Cp1250ToUtf8(messages[m].text.c_str()));
    }
    std::fputs("]\n}\n", out);
    return std::fclose(out) == 0;
}

// One turn of the program's frame loop with the script's keys. A frame to be
// kept is drawn without the swap (the renderer skips it without a device
// context), so the picture stays in the back buffer to be read.
bool RunFrame(const KeyScript& keys, long frame, bool keep)
{
    // The hidden window never has the keyboard: the script is the keyboard.
    for (uint8_t key : keys.Keys()) {
        const bool down = keys.IsDown(key, frame);
        if (key == kLeftButton || key == kMiddleButton || key == kRightButton)
            gAppWindow->mouseButtons[key == kLeftButton ? 0 : key == kMiddleButton ? 1 : 2] = down;
        else
            gAppWindow->keyStates[key] = down ? 1 : 0;
    }
    const DeviceContextHandle deviceContext = gAppWindow->deviceContext;
    if (keep)
        gAppWindow->deviceContext = nullptr;
    const bool running = RunOneFrame();
    if (running)
        gAppWindow->deviceContext = deviceContext;
    return running;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string problem;
    if (!ParseOptions(argc, argv, options, problem)) {
        std::fprintf(stderr, "korvel-render: %s (korvel-render --help lists the options)\n", problem.c_str());
        return 2;
    }
    char startFolder[PATH_MAX];
    if (getcwd(startFolder, sizeof startFolder) == nullptr) {
        std::perror("getcwd");
        return 2;
    }
    const std::string pngFileName = Absolute(options.pngFileName, startFolder);
    const std::string jsonFileName = Absolute(options.jsonFileName, startFolder);
    const std::string memoryFileName = Absolute(options.memoryFileName, startFolder);
    const std::string recordFileName = Absolute(options.recordFileName, startFolder);
    const std::string replayFileName = Absolute(options.replayFileName, startFolder);
    if (chdir(options.folder.c_str()) != 0) {
        std::perror(options.folder.c_str());
        return 2;
    }
    FILE* memory = nullptr;
    if (!memoryFileName.empty() && (memory = std::fopen(memoryFileName.c_str(), "w")) == nullptr) {
        std::perror(memoryFileName.c_str());
        return 1;
    }

    // Scene files are named from the scene folder, as the program names them.
    InputTape tape;
    std::string tapeProblem;
    if (!replayFileName.empty() && !tape.StartReplay(replayFileName, tapeProblem)) {
        std::fprintf(stderr, "korvel-render: the replay is refused: %s\n", tapeProblem.c_str());
        return 2;
    }
    if (!recordFileName.empty() &&
        !tape.StartRecording(recordFileName, AppWindow::SceneFileNames("settings.atr"), tapeProblem)) {
        std::fprintf(stderr, "korvel-render: cannot record: %s\n", tapeProblem.c_str());
        return 1;
    }
    if (tape.Replaying() && !options.framesGiven)
        options.frames = tape.FramesInFile() > 0 ? tape.FramesInFile() : 1;
    // What moves does not depend on the picture, so a replay that keeps none
    // runs on the window stand-in, which needs no display.
    if (tape.Replaying() && pngFileName.empty())
        UseWindowStandIn(true);

    SetClockSource(DrivenClock);
    // A message box would wait for a user who is not there; they are
    // collected, reported on standard error and in the JSON report.
    BeginMessageCapture();
    KeepPlatformWindowsHidden(true);
    static const char instance = 0;
    const bool started = StartUp(&instance, nullptr, "", SW_SHOWDEFAULT);
    if (started && options.safe)
        gAppWindow->safeRendering = true;
    if (started && (tape.Recording() || tape.Replaying()))
        gAppWindow->tape = &tape;

    long framesRun = 0;
    bool quit = !started;
    bool kept = false;
    bool ok = started;
    while (started && framesRun < options.frames) {
        const long frame = framesRun + 1;
        // Escape posts the destroy; the next drain ends the run as it ends
        // the program, so its frame is the last one there is to keep.
        const bool escape = options.keys.IsDown(vk::Escape, frame);
        // A replay that went otherwise ends at its frame.
        if (tape.Diverged())
            break;
        const bool keep = frame == options.frames || escape;
        if (!RunFrame(options.keys, frame, keep)) {
            quit = true;
            break;
        }
        framesRun = frame;
        if (memory && (frame % options.memoryEvery == 0 || frame == options.frames)) {
            std::fprintf(memory, "%ld %ld %ld\n", frame, ResidentKiB(), HeapInUseKiB());
            std::fflush(memory);
        }
        if (keep) {
            kept = true;
            quit = frame < options.frames;
            break;
        }
    }
    if (quit && started && !tape.Replaying())
        std::fprintf(stderr, "the program ended after %ld frames\n", framesRun);
    if (kept && !pngFileName.empty())
        ok = WritePng(pngFileName, gAppWindow->windowRect.right, gAppWindow->windowRect.bottom) && ok;
    else if (!pngFileName.empty()) {
        std::fprintf(stderr, "%s: no frame was kept\n", pngFileName.c_str());
        ok = false;
    }

    const std::vector<CapturedMessage> messages = CapturedMessages();
    for (const CapturedMessage& message : messages)
        std::fprintf(stderr, "message: %s\n", Cp1250ToUtf8(message.text.c_str()).c_str());
    if (!jsonFileName.empty() && gScene != nullptr)
        ok = WriteReport(jsonFileName, *gScene, framesRun, quit, messages) && ok;
    // The program's own way out: the destroy runs the shut-down, which posts
    // the quit message that ends the drain.
    if (gAppWindow != nullptr && gAppWindow->window != nullptr)
        PostWindowMessage(gAppWindow->window, WM_DESTROY, 0, 0);
    for (int turn = 0; turn < 100 && DrainMessages(); ++turn) {
    }
    if (gAppWindow != nullptr)
        ShutDown();
    EndMessageCapture();
    ReleaseWindowSystem();
    if (memory)
        std::fclose(memory);
    if (!started) {
        std::fprintf(stderr, "the window could not be created\n");
        return 1;
    }
    if (tape.Replaying() && ReportReplay(tape, options.replayFileName, "korvel-render") != 0)
        return 1;
    return ok ? 0 : 1;
}
