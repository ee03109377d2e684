#include "support/ToolRun.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>  // _popen
#include <iterator>
#include <memory>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Commands go to cmd.exe, as std::system and _popen hand them over. cmd
// takes the first and the last quote of the line away when the line holds
// more than two, so the whole line is quoted once more.

namespace {

std::string ForCmd(const std::string& line) { return "\"" + line + "\""; }

}  // namespace

std::string ShellQuoted(const std::string& text)
{
    // A program reads its arguments as the C library splits them: a quote
    // inside is escaped with a backslash.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

int RunCommand(const std::string& command, const std::string& outputFile)
{
    // std::system gives cmd's exit code, which is the last command's.
    std::fflush(nullptr);
    return std::system(ForCmd(command + " >" + ShellQuoted(outputFile) + " 2>&1").c_str());
}

int RunCommandSplit(const std::string& command, const std::string& outputFile, const std::string& errorFile)
{
    std::fflush(nullptr);
    return std::system(ForCmd(command + " >" + ShellQuoted(outputFile) + " 2>" + ShellQuoted(errorFile)).c_str());
}

int RunCommandErrorsOnly(const std::string& command, const std::string& errorFile)
{
    std::fflush(nullptr);
    return std::system(ForCmd(command + " >NUL 2>" + ShellQuoted(errorFile)).c_str());
}

int RunCommandMeasured(const std::string& command, const std::string& outputFile, long& peakKiB)
{
    // Windows counts a peak working set per process, not over the processes
    // a command starts; callers skip the bound when it is unknown.
    peakKiB = -1;
    return RunCommand(command, outputFile);
}

// cmd's type stops at a Ctrl+Z byte of a binary file: the bytes go through
// a pipe of the system's own, written by a thread of this process.
std::FILE* OpenFileThroughPipe(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return nullptr;
    auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0))
        return nullptr;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY | _O_BINARY);
    std::FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "rb");
    if (!stream) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return nullptr;
    }
    // Stops when every byte is written or the reader has closed its end.
    std::thread([bytes, writeEnd] {
        for (size_t at = 0; at < bytes->size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes->size() - at, 65536));
            if (!WriteFile(writeEnd, bytes->data() + at, chunk, &written, nullptr))
                break;
            at += written;
        }
        CloseHandle(writeEnd);
    }).detach();
    return stream;
}

void ClosePipe(std::FILE* pipe) { std::fclose(pipe); }

std::string CommandOutput(const std::string& command)
{
    std::string out;
    std::fflush(nullptr);
    if (std::FILE* pipe = _popen(ForCmd(command).c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        _pclose(pipe);
    }
    return out;
}
