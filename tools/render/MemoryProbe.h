#pragma once
// korvel-render's memory lines: 'frame resident-KiB heap-KiB', one a frame
// asked for, each flushed at once so a run that dies leaves what it had.

#include <cstdio>
#include <string>

class MemoryProbe {
public:
    MemoryProbe() = default;
    // Closes the file if Close did not.
    ~MemoryProbe();

    MemoryProbe(const MemoryProbe&) = delete;
    MemoryProbe& operator=(const MemoryProbe&) = delete;

    // Creates the file. False after the failure was written to standard error.
    bool Open(const std::string& fileName);
    // False until Open succeeded; Note does nothing then.
    bool IsOpen() const { return file_ != nullptr; }
    // The line for frame, with what the process holds now.
    void Note(long frame);
    void Close();

private:
    FILE* file_ = nullptr;
};
