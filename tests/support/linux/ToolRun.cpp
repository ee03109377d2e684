/*
 * Runs command lines through sh and turns their wait status into an exit code, or collects their
 * output through popen. Redirections are appended to the command's text, so in "a; b" they apply
 * to b alone. The calls wait for the command, except OpenFileThroughPipe, whose cat runs until
 * ClosePipe collects it.
 */
#include "support/ToolRun.h"

#include <cstdio>  // popen
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ShellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // A single-quoted word cannot hold a quote, so it is closed, an escaped quote added and a
        // new one opened: a'b becomes 'a'\''b'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

int RunCommand(const std::string& command, const std::string& outputFile)
{
    const int status = std::system((command + " >" + ShellQuoted(outputFile) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCommandSplit(const std::string& command, const std::string& outputFile, const std::string& errorFile)
{
    const int status = std::system((command + " >" + ShellQuoted(outputFile) + " 2>" + ShellQuoted(errorFile)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCommandErrorsOnly(const std::string& command, const std::string& errorFile)
{
    const int status = std::system((command + " >/dev/null 2>" + ShellQuoted(errorFile)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCommandMeasured(const std::string& command, const std::string& outputFile, long& peakKiB)
{
    peakKiB = -1;
    const std::string line = command + " >" + ShellQuoted(outputFile) + " 2>&1";
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        // Reached only when sh cannot be started; _exit keeps the child from flushing its copy of
        // the parent's buffered output.
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    // The usage is this child's and that of descendants waited for; RUSAGE_CHILDREN would mix in
    // earlier commands.
    if (wait4(child, &status, 0, &usage) != child)
        return -1;
    peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::FILE* OpenFileThroughPipe(const std::string& fileName)
{
    return popen(("cat " + ShellQuoted(fileName)).c_str(), "r");
}

void ClosePipe(std::FILE* pipe) { pclose(pipe); }

std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}
