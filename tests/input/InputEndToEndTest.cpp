// The program itself on a virtual display of its own, driven with real key
// events: holding the up arrow walks the player (its view changes), Page Up
// tilts the camera, and Escape ends the program through the shut-down with
// the two closing log lines and exit code 1. A private display keeps other
// windowed tests from taking the keyboard focus in the middle of this one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PrivateDisplay.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

std::string ProgramPath()
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    return path + "/../korvel";
}

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

struct Program {
    pid_t pid = -1;

    void Start(const std::string& path, const std::string& folder, const std::string& display)
    {
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            execl(path.c_str(), "korvel", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Looks without reaping: the exit code stays for WaitForExit.
    bool Running() const
    {
        siginfo_t info{};
        return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // The exit code, however long the program takes to end.
    int WaitForExit()
    {
        int status = 0;
        for (pid_t ended = 0; ended != pid; ended = waitpid(pid, &status, WNOHANG)) {
            if (ended < 0)
                return -1;
            Pause(50);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

std::string RunOn(const std::string& display, const std::string& command)
{
    const std::string line = "DISPLAY=" + display + " " + command;
    std::string out;
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// The window's pixels above the frame-rate readout, whose digits may change
// from frame to frame, as raw rows of an xwd dump. Empty when the dump fails.
std::string ViewPixels(const std::string& display, const std::string& window, const TempDir& dir)
{
    const std::string file = dir.File("view.xwd");
    RunOn(display, "xwd -silent -id " + window + " -out " + file);
    const std::string dump = dir.Read("view.xwd");
    if (dump.size() < 100)
        return "";
    const uint32_t headerSize = BigEndian32(dump, 0);
    const uint32_t height = BigEndian32(dump, 20);
    const uint32_t bytesPerLine = BigEndian32(dump, 48);
    const uint32_t colours = BigEndian32(dump, 76);
    const size_t start = headerSize + 12u * colours;
    const uint32_t keptRows = height > 40 ? height - 40 : 0;
    if (dump.size() < start + size_t(keptRows) * bytesPerLine)
        return "";
    return dump.substr(start, size_t(keptRows) * bytesPerLine);
}

// Every 32-bit pixel the same: the dump repeats itself shifted by one pixel.
bool Uniform(const std::string& pixels)
{
    return pixels.size() < 8 || pixels.compare(4, std::string::npos, pixels, 0, pixels.size() - 4) == 0;
}

FixtureVec3 V(float x, float y, float z)
{
    FixtureVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

FixtureObject Quad(const std::string& name, FixtureVec3 a, FixtureVec3 b, FixtureVec3 c, FixtureVec3 d)
{
    FixtureObject o;
    o.name = name;
    o.vertices = {a, b, c, d};
    o.colours = {V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), V(1, 1, 0)};
    FixtureTriangle t1, t2;
    t1.a = 0;
    t1.b = 1;
    t1.c = 2;
    t2.a = 0;
    t2.b = 2;
    t2.c = 3;
    o.triangles = {t1, t2};
    return o;
}

// A wall of four colours ten units ahead (along -y) and a floor, seen by a
// player whose body is its camera: eye at the centre, target one unit ahead,
// the y marker a tenth of a unit from the centre so a frame's walk is short.
void WriteScene(const TempDir& dir)
{
    FixtureScene scene;
    // Wound counter-clockwise as the player sees them, so neither is culled.
    scene.objects.push_back(Quad("Wall", V(10, -10, -2), V(-10, -10, -2), V(-10, -10, 8), V(10, -10, 8)));
    scene.objects.push_back(Quad("Floor", V(-10, -10, -2), V(10, -10, -2), V(10, 10, -2), V(-10, 10, -2)));
    FixtureObject body;
    body.name = "Body";
    body.vertices = {V(0, 0, 1), V(1, 0, 1), V(0, 0.1f, 1), V(0, 0, 2), V(0, -1, 1)};
    FixtureTriangle t;
    t.a = 0;
    t.b = 1;
    t.c = 3;
    body.triangles = {t};
    body.centre = 0;
    body.xMarker = 1;
    body.yMarker = 2;
    body.zMarker = 3;
    scene.objects.push_back(body);
    dir.Write("scene.bin", EncodeSceneFile(scene));
    dir.Write("scene.atr",
              "GLOBALS\n{\n*LIGHT 0.4 0.4 0.4 1 1 1 1 1 0 0 0 1 0 0 1 0 0 0 -1 0 180 1 0 0\n}\n"
              "Body\n{\n*PLAYEROBJECT 0\n*CAMERAOBJECT 0 0 4\n*INVISIBLE\n}\n");
    dir.Write("settings.atr",
              "*RESOLUTION 320 240 24\n*FRAMERATELIMIT 20\n*PLAYERCOUNT 1\n"
              "*PLAYERVIEWPORT 0 0 0 320 240\n*LOADMESH scene.bin\n}\n");
}

std::vector<std::string> LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(InputEndToEnd, KeysWalkAndTiltThePlayerAndEscapeEndsTheProgram)
{
    const std::string program = ProgramPath();
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "no virtual display";
    TempDir dir;
    WriteScene(dir);

    Program korvel;
    korvel.Start(program, dir.Path(), display.Name());
    // Frames may be slow (sanitizer builds, a busy machine): every step waits
    // for what it looks for, as long as the program runs, instead of a fixed
    // time.
    std::string window;
    while (window.empty() && korvel.Running()) {
        window = RunOn(display.Name(), "xdotool search --onlyvisible --name '^Korvel$' | head -n 1");
        if (window.empty())
            Pause(100);
    }
    ASSERT_FALSE(window.empty()) << "the program ended without a window";
    RunOn(display.Name(), "xdotool windowfocus --sync " + window);
    // A view is steady when two dumps a moment apart agree.
    auto steadyView = [&] {
        std::string before, now;
        while ((before.empty() || before != now) && korvel.Running()) {
            Pause(300);
            before = now;
            now = ViewPixels(display.Name(), window, dir);
        }
        return before == now ? now : std::string();
    };
    // Holds the key until the view differs from the one given.
    auto holdUntilViewChanges = [&](const char* key, const std::string& from) {
        RunOn(display.Name(), std::string("xdotool keydown ") + key);
        bool changed = false;
        while (!changed && korvel.Running()) {
            Pause(100);
            changed = ViewPixels(display.Name(), window, dir) != from;
        }
        RunOn(display.Name(), std::string("xdotool keyup ") + key);
        return changed;
    };

    // The window shows before the scene is loaded: wait for a steady view.
    const std::string still = steadyView();
    ASSERT_FALSE(still.empty()) << "the program ended before its view came to rest";
    EXPECT_FALSE(Uniform(still)) << "nothing drawn";

    EXPECT_TRUE(holdUntilViewChanges("Up", still)) << "the up arrow did not walk";
    const std::string walked = steadyView();
    EXPECT_FALSE(walked.empty()) << "the program ended while walking";
    EXPECT_TRUE(walked != still);

    EXPECT_TRUE(holdUntilViewChanges("Prior", walked)) << "Page Up did not tilt";

    // Held until the program ends, so the poll sees it down however long a turn takes.
    RunOn(display.Name(), "xdotool keydown Escape");
    EXPECT_EQ(korvel.WaitForExit(), 1);
    RunOn(display.Name(), "xdotool keyup Escape");

    const std::vector<std::string> lines = LogLines(dir.Read("defaultlog.txt"));
    ASSERT_GE(lines.size(), 3u);
    // "Logging ended...\n" ends in a line break of its own: an empty last line.
    EXPECT_TRUE(EndsWith(lines[lines.size() - 3], " Destructing Korvel")) << lines[lines.size() - 3];
    EXPECT_TRUE(EndsWith(lines[lines.size() - 2], " Logging ended...")) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "");
}
