#pragma once
// The run's plain-text log: one time-stamped line per entry, flushed at once.

#include <cstdio>

#include "platform/Clock.h"

class Logger {
public:
    // Opens "defaultlog.txt", replacing an earlier log, and writes the start entry.
    Logger();
    // The same with the given file name; a name longer than 299 characters is cut there.
    explicit Logger(const char* name);
    // Writes the end entry and closes the file, if one is open.
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes stamp, text and a line break and flushes. False when no file is open.
    bool Log(const char* text);
    bool Log(const unsigned char* text);

    // Logging through a pointer that may be null: false and nothing written.
    static bool Log(Logger* logger, const char* text);
    static bool Log(Logger* logger, const unsigned char* text);

    // "%d.%d.%d %d:%d:%d " of the local time: day first, no leading zeros.
    bool WriteTimestamp();

    bool IsOpen() const { return file != nullptr; }
    const char* FileName() const { return fileName; }

private:
    void Open();

    std::FILE* file = nullptr;
    LocalTimeOfDay time{};
    char fileName[300];
};
