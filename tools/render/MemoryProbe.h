#pragma once
// korvel-render's memory lines: 'frame resident-KiB heap-KiB', one a frame
// asked for, each flushed at once so a run that dies leaves what it had:
// they are written under the file's own name as the run goes.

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
    // The line for frame, with what the process holds now. A write that
    // fails ends the lines there.
    void Note(long frame);
    // False after a write, flush or close of the file failed, which is then
    // written to standard error with the system's reason.
    bool Close();

private:
    void Fail();

    FILE* file_ = nullptr;
    std::string fileName_;
    bool failed_ = false;
};
