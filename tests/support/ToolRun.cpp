/*
 * Runs shell commands and collects their output, either in a file with the exit code or directly
 * as a string. Commands reach the shell unchanged, so callers quote their own arguments with
 * ShellQuoted.
 */
#include "support/ToolRun.h"

#include <cstdio>  // popen
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string ShellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string ReadWholeFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int RunCommand(const std::string& command, const std::string& outputFile)
{
    const int status = std::system((command + " >" + ShellQuoted(outputFile) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        // Appended by length, so zero bytes in the output survive.
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}
