#include "support/PrivateDisplay.h"
#include "support/ToolRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace {

// The property that marks a box as answered by a test.
const char kMark[] = "KORVEL_TEST_BOX";

void SetMark(const std::string& environment, const std::string& window, const char* value)
{
    const std::string command =
        environment + " xprop -id " + window + " -f " + kMark + " 8s -set " + kMark + " " + value + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // The box is gone already; nothing to mark.
    }
}

}  // namespace

PrivateDisplay::PrivateDisplay(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        // -noreset: a server left without clients starts over, and drops
        // whoever connects meanwhile; between two polls of a test that is
        // often the program itself.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts connections; a
    // server that fails closes the pipe unwritten.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        name = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

std::vector<std::string> PrivateDisplay::ConfirmMessageBoxesOn(const std::string& displayName,
                                                               const std::string& xauthority)
{
    std::vector<std::string> confirmed;
    if (displayName.empty())
        return confirmed;
    std::string environment = "DISPLAY='" + displayName + "'";
    if (!xauthority.empty())
        environment += " XAUTHORITY='" + xauthority + "'";
    // Boxes name themselves in a property type that window searches by name
    // do not read, so the tree listing is used to find them.
    const std::string listing = CommandOutput(environment + " xwininfo -root -children 2>/dev/null");
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t id = line.find("0x");
        if (id == std::string::npos ||
            (line.find(" \":-(\":") == std::string::npos && line.find(" \"Error\":") == std::string::npos))
            continue;
        const std::string window = line.substr(id, line.find(' ', id) - id);
        // answered: confirmed once, going away now; retry: seen, but the key
        // could not be given (not mapped yet), so it still waits for one.
        const std::string mark = CommandOutput(environment + " xprop -id " + window + " " + kMark + " 2>/dev/null");
        const bool answered = mark.find("\"answered\"") != std::string::npos;
        const bool retry = mark.find("\"retry\"") != std::string::npos;
        if (answered)
            continue;
        // Marked before the key: only the key ends the box, so the mark is
        // sure to land on this box and not on a later one with its id.
        SetMark(environment, window, "answered");
        const std::string confirm = environment + " xdotool windowfocus " + window + " key Return >/dev/null 2>&1";
        if (std::system(confirm.c_str()) != 0)
            SetMark(environment, window, "retry");
        if (!retry)
            confirmed.push_back(window);
    }
    return confirmed;
}
