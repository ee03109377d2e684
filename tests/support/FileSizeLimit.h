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

private:
    unsigned long long previousSoft_ = 0;
    unsigned long long previousHard_ = 0;
    void (*previousHandler_)(int) = nullptr;
};
