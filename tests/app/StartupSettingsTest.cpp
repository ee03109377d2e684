// The program itself, started in a folder with or without a settings file,
// each run on a virtual display of its own so that no other test's window can
// be taken for it. Needs Xvfb, xdotool, xprop and xwininfo; skipped without them.

#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The program sits beside the tests folder of the build.
std::string ProgramPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/'));
    return path + "/korvel";
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// One run of the program in a folder on a virtual display of its own; its
// standard error is kept in a file there. Every wait lasts until what it
// waits for has happened or the program has ended, however slow the machine.
class Program {
public:
    explicit Program(const TempDir& dir) : folder(dir.Path())
    {
        if (display.Name().empty())
            return;
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            const int fd = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("DISPLAY", display.Name().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            execl(ProgramPath().c_str(), "korvel", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Waits for the main window, confirming any message box on the way.
    // Returns the window id, or "" when the program ended without one.
    std::string WaitForMainWindow()
    {
        std::string window;
        WaitUntil([&] { return !(window = FirstWindow("^Korvel$")).empty(); });
        return window;
    }

    // Waits until the text has been reported that often, in a box or (when
    // the display cannot show the box) on standard error; start-up reports
    // some messages only after the window is open. Returns the count reached.
    int WaitForReports(const std::string& utf8Text, int wanted)
    {
        int count = 0;
        WaitUntil([&] { return (count = boxesConfirmed + CountOf(ErrorText(), utf8Text)) >= wanted; });
        return count;
    }

    int boxesConfirmed = 0;

    std::string ErrorText() const { return FileText("stderr.txt"); }

    // What to look at when something did not show up: standard error, the
    // windows on the display and the log.
    std::string Describe() const
    {
        return "standard error:\n" + ErrorText() + "\nwindows:\n" + X("xwininfo -root -children") + "\nlog:\n" +
               FileText("defaultlog.txt") + "\nrunning: " + (StillRunning() ? "yes" : "no");
    }

    // Looks without reaping the program.
    bool StillRunning() const
    {
        siginfo_t info{};
        return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // A command of the X tools, run against this program's display.
    std::string X(const std::string& command) const
    {
        return CommandOutput("DISPLAY='" + display.Name() + "' " + command + " 2>/dev/null");
    }

private:
    // Checks once more after the program has ended: what it wrote last counts.
    template <typename Done>
    void WaitUntil(Done done)
    {
        for (bool running = true;; running = StillRunning()) {
            boxesConfirmed += static_cast<int>(display.ConfirmMessageBoxes().size());
            if (done() || !running)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::string FirstWindow(const std::string& namePattern) const
    {
        const std::string ids = X("xdotool search --onlyvisible --name '" + namePattern + "'");
        return ids.substr(0, ids.find('\n'));
    }

    std::string FileText(const std::string& name) const
    {
        std::string text;
        if (std::FILE* f = std::fopen((folder + "/" + name).c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF)
                text += static_cast<char>(c);
            std::fclose(f);
        }
        return text;
    }

    PrivateDisplay display{1280, 1024};
    std::string folder;
    pid_t pid = -1;
};

std::string ClientSize(const Program& program, const std::string& window)
{
    const std::string info = program.X("xwininfo -id " + window);
    auto field = [&](const char* label) {
        const size_t at = info.find(label);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::string(label).size());
    };
    return std::to_string(field("Width:")) + "x" + std::to_string(field("Height:"));
}

class StartupSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("xwininfo") || !HaveTool("xprop"))
            GTEST_SKIP() << "Xvfb, xdotool, xprop or xwininfo missing";
        if (access(ProgramPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "program not built at " << ProgramPath();
    }
};

}  // namespace

TEST_F(StartupSettingsTest, ResolutionSettingSizesTheClientArea)
{
    TempDir dir;
    dir.Write("settings.atr", "*RESOLUTION 800 600 32\r\n}\r\n");
    Program program(dir);
    const std::string window = program.WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << program.Describe();
    EXPECT_EQ(ClientSize(program, window), "800x600");
    EXPECT_EQ(program.boxesConfirmed, 0);
    EXPECT_EQ(CountOf(program.ErrorText(), ":-("), 0);
    EXPECT_TRUE(program.StillRunning());
}

TEST_F(StartupSettingsTest, MissingSettingsFileIsReportedTwiceAndDefaultsApply)
{
    TempDir dir;
    Program program(dir);
    const std::string window = program.WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << program.Describe();
    EXPECT_EQ(ClientSize(program, window), "640x480");
    EXPECT_EQ(program.WaitForReports("Nebyl nalezen soubor s nastaven\xc3\xadm", 2), 2);
    EXPECT_TRUE(program.StillRunning());
}
