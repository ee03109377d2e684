// The program itself, started in an empty folder: its window under the
// virtual display, its log, and the ways it ends.
#include "support/FileSizeLimit.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

// Before the X11 headers, whose macros (None, Bool, Status) clash with it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stb/stb_image.h>
#include <fcntl.h>
#include <string>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Every wait lasts until what it waits for has happened or the program has
// ended: sanitizer builds start slowly, and the suite runs in parallel on
// machines that may be busy. The test's own time limit is the last resort.
namespace {

const char* const kLabels[] = {"V\xfdrobce GL implementace:", "Jm\xe9no rendereru:", "\xc8\xedslo verze:",
                               "Podporovan\xe9 roz\x9a\xed\xf8"
                               "en\xed OpenGl:"};

std::vector<std::string> Entries(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // "d.m.y h:m:s text": drop the stamp's two fields.
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        lines.push_back(second == std::string::npos ? line : line.substr(second + 1));
    }
    return lines;
}

// Starts the program in the folder, with stderr into stderr.txt in logFolder
// (default: that folder), on the display, with the arguments; XDG_DATA_HOME
// is set when dataHome is given.
pid_t StartProgramIn(const std::string& folder, const char* display, const std::vector<std::string>& args = {},
                     const char* program = KORVEL_PROGRAM, const std::string& logFolder = "",
                     const std::string& dataHome = "")
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        const std::string errors = (logFolder.empty() ? folder : logFolder) + "/stderr.txt";
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, 2);
        setenv("DISPLAY", display, 1);
        unsetenv("WAYLAND_DISPLAY");
        if (!dataHome.empty())
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("korvel")};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    return pid;
}

pid_t StartProgram(const TempDir& dir, const char* display, const std::vector<std::string>& args = {})
{
    return StartProgramIn(dir.Path(), display, args);
}

// The exit code, or -1 when a signal ended the program. The message boxes
// the program shows on that display are confirmed meanwhile: a box waits for
// its user, and start-up shows one after the window is already open.
int WaitForExit(pid_t pid, const PrivateDisplay* boxes = nullptr)
{
    int status = 0;
    for (pid_t ended = 0; ended != pid; ended = waitpid(pid, &status, WNOHANG)) {
        if (ended < 0)
            return -1;
        if (boxes)
            boxes->ConfirmMessageBoxes();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's window goes away with it, possibly between two requests.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class KorvelProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XSetErrorHandler(IgnoreXErrors);
        ASSERT_FALSE(server.Name().empty()) << "no virtual display";
        display = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (display)
            XCloseDisplay(display);
    }

    // Other tests may run the program on the same display at the same time.
    bool IsOurs(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        bool ours = false;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            ours = count == 1 && format == 32 &&
                   *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
            XFree(data);
        }
        return ours;
    }

    // Looks without reaping: the exit code is still there for WaitForExit.
    bool Running() const
    {
        siginfo_t info{};
        return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // The program's mapped top-level window, once start-up has logged its
    // font; 0 when the program ended without one.
    Window WaitForWindow() { return WaitForWindowLoggingIn(dir.Path()); }

    // The same for a program whose scene folder, and so its log, is elsewhere.
    Window WaitForWindowLoggingIn(const std::string& sceneFolder)
    {
        for (bool running = true; running; running = Running()) {
            // An empty folder has no settings: start-up says so twice.
            confirmedBoxes += server.ConfirmMessageBoxes().size();
            Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(display, root, &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    char* name = nullptr;
                    XWindowAttributes attributes;
                    if (XFetchName(display, children[i], &name) && name) {
                        if (std::strcmp(name, "Korvel") == 0 && IsOurs(children[i]) &&
                            XGetWindowAttributes(display, children[i], &attributes) &&
                            attributes.map_state == IsViewable)
                            found = children[i];
                        XFree(name);
                    }
                }
                if (children)
                    XFree(children);
            }
            if (found && ReadWholeFile(sceneFolder + "/defaultlog.txt").find("Font") != std::string::npos)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // Waits until that many messages have been reported: boxes answered
    // (counting those WaitForWindow answered) or, where the display cannot
    // draw boxes, texts written to standard error instead. False when the
    // program ended first.
    bool WaitForReports(size_t count)
    {
        for (bool running = true;; running = Running()) {
            confirmedBoxes += server.ConfirmMessageBoxes().size();
            const std::string errors = dir.Read("stderr.txt");
            size_t written = 0;
            for (size_t at = errors.find(":-("); at != std::string::npos; at = errors.find(":-(", at + 1))
                ++written;
            if (confirmedBoxes + written >= count)
                return true;
            if (!running)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Waits until no box is left on the display: a box that goes away hands
    // the focus back, which would take it from a window given it before.
    void WaitForBoxesToGo()
    {
        while (Running()) {
            const std::string tree = ListWindows();
            if (tree.find("\":-(\"") == std::string::npos && tree.find("\"Error\"") == std::string::npos)
                return;
            server.ConfirmMessageBoxes();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The end of the log line holding the text, once it was written that many
    // times; npos when the program ended first. Boxes are answered meanwhile.
    size_t WaitForLog(const std::string& text, int times)
    {
        for (;;) {
            confirmedBoxes += server.ConfirmMessageBoxes().size();
            const std::string log = dir.Read("defaultlog.txt");
            size_t at = std::string::npos;
            int found = 0;
            for (size_t from = 0; found < times && (at = log.find(text, from)) != std::string::npos; from = at + 1)
                ++found;
            if (found == times)
                return log.find('\n', at);
            if (!Running())
                return std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string ListWindows() const
    {
        return CommandOutput("DISPLAY='" + server.Name() + "' xwininfo -root -children 2>/dev/null");
    }

    void SendKey(Window window, KeySym key, bool press)
    {
        XKeyEvent e{};
        e.type = press ? KeyPress : KeyRelease;
        e.display = display;
        e.window = window;
        e.root = DefaultRootWindow(display);
        e.time = CurrentTime;
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(display, key);
        XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        XFlush(display);
    }

    // Presses F12 in the focused window, holds it until the log shows
    // `logged`, then holds Escape until the program ends; returns its exit
    // status and where the log held the text.
    int ScreenshotThenEscape(Window window, const std::string& logged, size_t& at)
    {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        SendKey(window, XK_F12, true);
        at = std::string::npos;
        while (Running() && (at = dir.Read("defaultlog.txt").find(logged)) == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SendKey(window, XK_F12, false);
        SendKey(window, XK_Escape, true);
        const int status = WaitForExit(pid, &server);
        pid = -1;
        SendKey(window, XK_Escape, false);
        return status;
    }

    // Starts the program in `elsewhere` on dir, waits for its window of the
    // given size logging in dir, closes it and expects exit 1 and a whole log.
    void RunFromElsewhereAndClose(const TempDir& elsewhere, int width, int height)
    {
        pid = StartProgramIn(elsewhere.Path(), server.Name().c_str(), {dir.Path()});
        const Window window = WaitForWindowLoggingIn(dir.Path());
        ASSERT_NE(window, 0u) << ReadWholeFile(elsewhere.File("stderr.txt"));
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
        Close(window);
        EXPECT_EQ(WaitForExit(pid, &server), 1);
        pid = -1;
        ExpectStartAndEndEntries();
    }

    void ExpectStartAndEndEntries()
    {
        const std::vector<std::string> log = Entries(dir.Read("defaultlog.txt"));
        ASSERT_GE(log.size(), 5u);
        EXPECT_EQ(log[0], "Logging started...");
        EXPECT_EQ(log[1], "");
        for (const char* label : kLabels) {
            size_t at = 0;
            while (at < log.size() && log[at] != label)
                ++at;
            ASSERT_LT(at + 1, log.size()) << label;
            EXPECT_FALSE(log[at + 1].empty()) << "the string after " << label;
        }
        EXPECT_EQ(log[log.size() - 3], "Destructing Korvel");
        EXPECT_EQ(log[log.size() - 2], "Logging ended...");
        EXPECT_EQ(log[log.size() - 1], "");
    }

    void Close(Window window)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }

    PrivateDisplay server;
    size_t confirmedBoxes = 0;
    Display* display = nullptr;
    TempDir dir;
    pid_t pid = -1;
};
}  // namespace

TEST_F(KorvelProgramTest, OpensItsWindowAtTheTopLeftAndEndsWithOneWhenClosed)
{
    pid = StartProgram(dir, server.Name().c_str());
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << "no window titled Korvel";

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    int x = -1, y = -1;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    Close(window);

    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    ExpectStartAndEndEntries();
}

TEST_F(KorvelProgramTest, HeldEscapeEndsTheProgramWithOne)
{
    pid = StartProgram(dir, server.Name().c_str());
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    // The second reading of the missing settings shows its box after the
    // window is open; a key held while a box takes the focus is let go.
    ASSERT_TRUE(WaitForReports(2));
    WaitForBoxesToGo();
    // The boxes took the focus; give it back, as a user's click would.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    // Held until the end, as a user's press is: a tap that is down and up
    // again within one message drain never reaches the key state.
    SendKey(window, XK_Escape, true);
    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    SendKey(window, XK_Escape, false);
    ExpectStartAndEndEntries();
}

TEST_F(KorvelProgramTest, RunsTheSceneOfTheFolderItIsGivenAndLogsThere)
{
    dir.Write("settings.atr", "*RESOLUTION 320 240 32\n*FRAMERATELIMIT 30\n}\n");
    TempDir elsewhere;
    RunFromElsewhereAndClose(elsewhere, 320, 240);
    EXPECT_EQ(elsewhere.Read("defaultlog.txt"), "");
}

// The layout of an installed tree, bin/korvel beside share/korvel/examples:
// the demo is copied from there into the data folder on first start.
TEST_F(KorvelProgramTest, DemoRunsACopyOfTheInstalledDemoMadeOnFirstStart)
{
    TempDir tree;
    const std::string demo = tree.File("share/korvel/examples/demo");
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuoted(tree.File("bin")) + " " + ShellQuoted(demo) + " && cp " +
                             ShellQuoted(KORVEL_PROGRAM) + " " + ShellQuoted(tree.File("bin/korvel")) +
                             " && printf '*RESOLUTION 320 240 32\\n}\\n' >" + ShellQuoted(demo + "/settings.atr") +
                             " && chmod -R a-w " + ShellQuoted(demo),
                         dir.File("setup.txt")),
              0)
        << dir.Read("setup.txt");
    const std::string data = dir.File("data");
    const std::string copy = data + "/korvel/demo";
    pid = StartProgramIn(tree.Path(), server.Name().c_str(), {"--demo"}, tree.File("bin/korvel").c_str(), dir.Path(),
                         data);
    const Window window = WaitForWindowLoggingIn(copy);
    ASSERT_NE(window, 0u) << dir.Read("stderr.txt");
    Close(window);
    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    EXPECT_EQ(ReadWholeFile(copy + "/settings.atr"), "*RESOLUTION 320 240 32\n}\n");
    EXPECT_NE(ReadWholeFile(copy + "/defaultlog.txt").find("Destructing Korvel"), std::string::npos);
    RunCommand("chmod -R u+w " + ShellQuoted(tree.Path()), dir.File("setup.txt"));
}

TEST(KorvelProgramNoDisplayTest, WithoutADisplaySaysSoAndEndsWithTwoAfterTheShutDown)
{
    TempDir dir;
    const pid_t pid = StartProgram(dir, ":65000");
    ASSERT_EQ(WaitForExit(pid), 2);
    const std::vector<std::string> log = Entries(dir.Read("defaultlog.txt"));
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[log.size() - 4], "Unable to create main window");
    EXPECT_EQ(log[log.size() - 3], "Destructing Korvel");
    EXPECT_EQ(log[log.size() - 2], "Logging ended...");
    EXPECT_NE(dir.Read("stderr.txt").find("Unable to create main window"), std::string::npos);
}

namespace {

void CopyExample(const std::string& name, const TempDir& dir)
{
    const std::string command =
        "cp -r '" + std::string(KORVEL_SOURCE_DIR) + "/examples/" + name + "/.' '" + dir.Path() + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
}

// The frame lines written so far: the lines after "frames" but digests.
int RecordedFrames(const std::string& replay)
{
    const size_t frames = replay.find("\nframes\n");
    int count = 0;
    for (size_t at = frames == std::string::npos ? replay.size() : frames + 8, end;
         (end = replay.find('\n', at)) != std::string::npos; at = end + 1)
        count += replay[at] != '=' && replay.compare(at, 4, "end ") != 0;
    return count;
}

}  // namespace

// A folder with mistakes says so at start-up, as korvel-scene check names
// them, and runs as it would have: the window, the scene and the log as ever.
// Only errors are told; the passed-over note is a warning.
TEST_F(KorvelProgramTest, TellsTheCheckersErrorsOnStandardErrorAndRunsAsBefore)
{
    CopyExample("demo", dir);
    std::string settings = dir.Read("settings.atr");
    const size_t limit = settings.find("*FRAMERATELIMIT");
    ASSERT_NE(limit, std::string::npos);
    settings.replace(limit, 15, "*FRAMERATELIMT");
    dir.Write("settings.atr", "a note\n" + settings);
    TempDir elsewhere;
    RunFromElsewhereAndClose(elsewhere, 800, 600);
    EXPECT_NE(dir.Read("defaultlog.txt").find("level.bin"), std::string::npos);
    const std::string errors = ReadWholeFile(elsewhere.File("stderr.txt"));
    EXPECT_EQ(errors.rfind(dir.Path() + "/settings.atr:3: unknown keyword `*FRAMERATELIMT` (did you mean "
                                        "`*FRAMERATELIMIT`?)\nkorvel: run korvel-scene check for all of them\n",
                           0),
              0u)
        << errors;
    EXPECT_EQ(errors.find("warning"), std::string::npos) << errors;
}

// Nothing at all for a folder the checker finds no error in.
TEST_F(KorvelProgramTest, WritesNothingForAFolderWithoutErrors)
{
    CopyExample("demo", dir);
    pid = StartProgram(dir, server.Name().c_str());
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << dir.Read("stderr.txt");
    Close(window);
    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    EXPECT_EQ(dir.Read("stderr.txt").find("korvel-scene check"), std::string::npos) << dir.Read("stderr.txt");
}

// The program replays a recording in place of the devices through its own
// frame loop, paced as it runs, and ends with 0 when everything moved as
// recorded.
TEST_F(KorvelProgramTest, ReplaysTheSplitScreenWalkAndEndsWithZero)
{
    CopyExample("splitscreen", dir);
    pid = StartProgram(dir, server.Name().c_str(),
                       {"--replay", std::string(KORVEL_SOURCE_DIR) + "/tests/data/splitscreen-mouse.replay"});
    EXPECT_EQ(WaitForExit(pid, &server), 0) << dir.Read("stderr.txt");
    pid = -1;
    EXPECT_NE(dir.Read("stderr.txt").find("matched, 240 frames\n"), std::string::npos) << dir.Read("stderr.txt");
}

// The user's Escape stops a replay; the frames run until then matched.
TEST_F(KorvelProgramTest, EscapeStopsAReplayWhichSaysHowFarItMatched)
{
    CopyExample("demo", dir);
    pid = StartProgram(dir, server.Name().c_str(),
                       {"--replay", std::string(KORVEL_SOURCE_DIR) + "/tests/data/demo-walk.replay"});
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    SendKey(window, XK_Escape, true);
    EXPECT_EQ(WaitForExit(pid, &server), 0) << dir.Read("stderr.txt");
    pid = -1;
    SendKey(window, XK_Escape, false);
    EXPECT_NE(dir.Read("stderr.txt").find(" of 1150 frames\n"), std::string::npos) << dir.Read("stderr.txt");
}

// What the window hears while recording (keys, focus, the cursor) is what
// the replay gives the same frames.
TEST_F(KorvelProgramTest, ARecordedRunReplaysAsItWent)
{
    CopyExample("demo", dir);
    pid = StartProgram(dir, server.Name().c_str(), {"--record", "run.replay"});
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    SendKey(window, XK_Up, true);
    // Past the first digest, so the replay has one to check.
    while (Running() && RecordedFrames(dir.Read("run.replay")) < 90)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SendKey(window, XK_Up, false);
    SendKey(window, XK_Escape, true);
    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    SendKey(window, XK_Escape, false);

    const std::string replay = dir.Read("run.replay");
    const int frames = RecordedFrames(replay);
    EXPECT_NE(replay.find("+26"), std::string::npos) << "the up arrow";
    EXPECT_NE(replay.find("+1B"), std::string::npos) << "Escape";
    EXPECT_NE(replay.find("\nend " + std::to_string(frames) + "\n"), std::string::npos) << replay;

    dir.Write("stderr.txt", "");
    pid = StartProgram(dir, server.Name().c_str(), {"--replay", "run.replay"});
    EXPECT_EQ(WaitForExit(pid, &server), 0) << dir.Read("stderr.txt");
    pid = -1;
    EXPECT_NE(dir.Read("stderr.txt").find("matched, " + std::to_string(frames) + " frames\n"), std::string::npos)
        << dir.Read("stderr.txt");
}

// F12 writes the frame beside the log, once per press, and logs its name.
TEST_F(KorvelProgramTest, F12WritesTheFrameAsAPngBesideTheLog)
{
    CopyExample("demo", dir);
    pid = StartProgram(dir, server.Name().c_str());
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    const std::string logged = "Sn\xedmek obrazovky: ";
    size_t at;
    EXPECT_EQ(ScreenshotThenEscape(window, logged, at), 1);

    const std::string log = dir.Read("defaultlog.txt");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(logged, at + 1), std::string::npos) << "one picture for one press";
    const std::string name = log.substr(at + logged.size(), log.find('\n', at) - at - logged.size());
    EXPECT_EQ(name.size(), std::string("korvel-20261218-231500-1.png").size()) << name;
    EXPECT_EQ(name.compare(0, 7, "korvel-"), 0) << name;
    EXPECT_EQ(name.substr(name.size() - 6), "-1.png") << name;
    const std::string png = dir.Read(name);
    ASSERT_GT(png.size(), 24u) << name;
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    auto bigEndian = [&png](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(bigEndian(16), 800u);
    EXPECT_EQ(bigEndian(20), 600u);
    // Compressed: the frame's pixels alone are 1.44 MB.
    EXPECT_LT(png.size(), 800u * 600u * 3u / 4u);
}

// A screenshot the disk has no room for is logged and told on standard error
// with the system's reason, leaves no file behind, and the run ends with 3.
TEST_F(KorvelProgramTest, AScreenshotThatCannotBeWrittenIsToldAndTheRunEndsWithThree)
{
    CopyExample("demo", dir);
    {
        // Room for the log, none for a picture of the window.
        FileSizeLimit full(64 << 10);
        pid = StartProgram(dir, server.Name().c_str());
    }
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    const std::string logged = "Sn\xedmek obrazovky se nepoda\xf8ilo ulo\x9eit: ";
    size_t at;
    EXPECT_EQ(ScreenshotThenEscape(window, logged, at), 3) << dir.Read("stderr.txt");

    const std::string log = dir.Read("defaultlog.txt");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(".png (File too large)"), std::string::npos) << line;
    const std::string errors = dir.Read("stderr.txt");
    EXPECT_NE(errors.find("cannot write the screenshot korvel-"), std::string::npos) << errors;
    EXPECT_NE(errors.find(".png: File too large\n"), std::string::npos) << errors;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string extension = entry.path().extension().string();
        EXPECT_TRUE(extension != ".png" && extension != ".tmp") << entry.path();
    }
}

// An edit to an attribute file shows in the running program within about a
// second, and a geometry file damaged meanwhile is refused while the scene
// that runs stays.
TEST_F(KorvelProgramTest, WatchReloadsAnEditedSceneAndKeepsItWhenAFileIsDamaged)
{
    CopyExample("demo", dir);
    pid = StartProgram(dir, server.Name().c_str(), {"--watch"});
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    // The mean of the picture's pixel bytes: its brightness.
    auto brightness = [this](size_t lineEnd) {
        const std::string log = dir.Read("defaultlog.txt");
        const size_t start = log.rfind(' ', lineEnd) + 1;
        int width = 0, height = 0, channels = 0;
        unsigned char* rgb =
            stbi_load(dir.File(log.substr(start, lineEnd - start)).c_str(), &width, &height, &channels, 3);
        if (!rgb)
            return 0.0;
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
        double sum = 0;
        for (size_t i = 0; i < size; ++i)
            sum += rgb[i];
        stbi_image_free(rgb);
        return size == 0 ? 0.0 : sum / static_cast<double>(size);
    };
    const std::string shot = "Sn\xedmek obrazovky: ";
    SendKey(window, XK_F12, true);
    const size_t first = WaitForLog(shot, 1);
    ASSERT_NE(first, std::string::npos);
    SendKey(window, XK_F12, false);

    // Without its two lights the level is lit by the ambient light alone.
    const std::string lit = dir.Read("level.atr");
    std::string dark = lit;
    const size_t globals = dark.find("GLOBALS\n{\n");
    ASSERT_NE(globals, std::string::npos);
    dark.erase(globals + 10, dark.find('}', globals) - globals - 10);
    dir.Write("level.atr", dark);
    ASSERT_NE(WaitForLog("sc\xe9na se na\xe8\xedt\xe1 znovu: level.atr", 1), std::string::npos);
    SendKey(window, XK_F12, true);
    const size_t second = WaitForLog(shot, 2);
    ASSERT_NE(second, std::string::npos);
    SendKey(window, XK_F12, false);
    EXPECT_LT(brightness(second), 0.8 * brightness(first));

    const std::string geometry = dir.Read("level.bin");
    dir.Write("level.bin", geometry.substr(0, 10));
    EXPECT_NE(WaitForLog("Sc\xe9na z\xf9st\xe1v\xe1 p\xf8"
                         "edchoz\xed",
                         1),
              std::string::npos);
    EXPECT_TRUE(Running());
    // Where the damage was shown in a box, the box took the keyboard focus
    // and nothing gave it back when it closed: the user clicks the window.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    SendKey(window, XK_Escape, true);
    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    SendKey(window, XK_Escape, false);
}

// A geometry file written in pieces, with pauses shorter than the watch's
// half second of settling but longer in all than its second between looks,
// is met half-written by a look; it is reloaded once, when it is whole, with
// no box and no refusal.
TEST_F(KorvelProgramTest, WatchReloadsAFileWrittenInPiecesOnceItIsWhole)
{
    CopyExample("demo", dir);
    pid = StartProgram(dir, server.Name().c_str(), {"--watch"});
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);

    const std::string geometry = dir.Read("level.bin");
    const int file = open(dir.File("level.bin").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(file, 0);
    const size_t kPieces = 12;
    // The longest time the file stood unchanged while half-written: a test
    // process held up for as long as the watch's settling time (half a
    // second) has let the file stop changing, and then proves nothing.
    auto lastWrite = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longestPause{};
    for (size_t piece = 0; piece < kPieces; ++piece) {
        const size_t from = geometry.size() * piece / kPieces;
        const size_t to = geometry.size() * (piece + 1) / kPieces;
        ASSERT_EQ(write(file, geometry.data() + from, to - from), static_cast<ssize_t>(to - from));
        const auto now = std::chrono::steady_clock::now();
        if (piece > 0)
            longestPause = std::max(longestPause, now - lastWrite);
        lastWrite = now;
        if (piece + 1 < kPieces)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    close(file);
    const auto pauseMs = std::chrono::duration_cast<std::chrono::milliseconds>(longestPause).count();

    const std::string reloading = "sc\xe9na se na\xe8\xedt\xe1 znovu: level.bin";
    ASSERT_NE(WaitForLog(reloading, 1), std::string::npos);
    // The picture is taken after the reload has ended: whatever it logged is
    // in the log by then.
    SendKey(window, XK_F12, true);
    ASSERT_NE(WaitForLog("Sn\xedmek obrazovky: ", 1), std::string::npos);
    SendKey(window, XK_F12, false);
    const std::string log = dir.Read("defaultlog.txt");
    if (pauseMs < 450) {
        EXPECT_EQ(log.find(reloading, log.find(reloading) + 1), std::string::npos) << log;
        EXPECT_EQ(log.find("Sc\xe9na z\xf9st\xe1v\xe1 p\xf8"
                           "edchoz\xed"),
                  std::string::npos)
            << log;
        EXPECT_EQ(confirmedBoxes, 0u);
    }

    SendKey(window, XK_Escape, true);
    EXPECT_EQ(WaitForExit(pid, &server), 1);
    pid = -1;
    SendKey(window, XK_Escape, false);
    if (pauseMs >= 450)
        GTEST_SKIP() << "the test stood still " << pauseMs << " ms between two writes, as long as the watch waits";
}
