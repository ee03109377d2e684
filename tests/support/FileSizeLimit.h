#pragma once
// A full disk for the programs a test starts: while it lives, this process
// and what it starts may grow no file past the limit. A write beyond it fails
// with "File too large" instead of raising SIGXFSZ, which stays ignored, as a
// write to a disk that filled up fails.

class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False where the system has no such limit (Windows): there a limit
    // changes nothing, and tests of a full disk skip.
    static bool Supported();

private:
    unsigned long long previousSoft_ = 0;
    unsigned long long previousHard_ = 0;
    void (*previousHandler_)(int) = nullptr;
};
