/*
 * Runs a private Xvfb server as a child process and answers message boxes by way of outside
 * programs. The constructor forks the server and reads its display number from a pipe; the
 * destructor stops it. A failed start leaves the name empty, and confirming boxes then does
 * nothing.
 */
#include "support/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

PrivateDisplay::PrivateDisplay(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The server gets the pipe's write end as a number in its arguments, so that end has to
        // stay open across exec.
        const std::string fd = std::to_string(fds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit leaves the child without running the parent's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies ends the pipe, and the read below returns
    // 0 instead of waiting on.
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd watch{fds[0], POLLIN, 0};
    // The 15 seconds apply to each wait for a byte, not to the whole number.
    while (poll(&watch, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        name = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waiting collects the ended server, so no zombie process remains.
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
    std::string listing;
    if (std::FILE* tree = popen((environment + " xwininfo -root -children 2>/dev/null").c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, tree)) > 0)
            listing.append(chunk, n);
        pclose(tree);
    }
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t id = line.find("0x");
        if (id == std::string::npos ||
            (line.find(" \":-(\":") == std::string::npos && line.find(" \"Error\":") == std::string::npos))
            continue;
        // The id runs from "0x" to the next blank.
        const std::string window = line.substr(id, line.find(' ', id) - id);
        const std::string confirm =
            environment + " timeout 5 xdotool windowfocus " + window + " key Return >/dev/null 2>&1";
        if (std::system(confirm.c_str()) == 0)
            confirmed.push_back(window);
    }
    return confirmed;
}
