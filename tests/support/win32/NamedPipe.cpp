/*
 * Makes the server end of a pipe whose name holds the process id and a running count, so that
 * neither parallel processes nor two objects in one process share a name.
 */
#include "support/NamedPipe.h"

#include <windows.h>

#include <atomic>
#include <string>

const char kEndlessDevice[] = "NUL";

NamedPipe::NamedPipe(const std::string&, const std::string& stem)
{
    static std::atomic<int> made{0};
    const std::string pipe =
        "\\\\.\\pipe\\" + stem + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
    HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE)
        return;
    // Held until destruction, because the pipe's name lasts only while a handle is open.
    handle = server;
    name = pipe;
}

NamedPipe::~NamedPipe()
{
    if (handle)
        CloseHandle(static_cast<HANDLE>(handle));
}
