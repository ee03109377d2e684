#pragma once
// A pipe that a file name reaches, for the tests of what the readers refuse:
// a FIFO in the folder on Linux, and on Windows a named pipe, whose name is
// \\.\pipe\STEM-NUMBER (Windows's pipes have no name in a folder). Nothing
// ever writes to it, so a reader that waited on it would wait for ever.
// Removed on destruction.

#include <string>

class NamedPipe {
public:
    NamedPipe(const std::string& folder, const std::string& stem);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // Empty when the pipe could not be made.
    const std::string& Name() const { return name; }

private:
    std::string name;
    void* handle = nullptr;
};

// A device that a reader would read for ever: /dev/zero on Linux, NUL on
// Windows (whose reads end at once; neither is a regular file).
extern const char kEndlessDevice[];
