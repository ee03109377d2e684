#include "MemoryProbe.h"

#include <malloc.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace {

// Heap in use in KiB: what the process (the GL driver included) holds from
// malloc, whatever the pages the allocator keeps around.
// Neither is known on Windows, whose allocator reports no such totals.
long HeapInUseKiB()
{
#ifdef _WIN32
    return 0;
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

// Resident set size in KiB, 0 when unknown.
long ResidentKiB()
{
#ifdef _WIN32
    return 0;
#else
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
#endif
}

}  // namespace

MemoryProbe::~MemoryProbe() { Close(); }

bool MemoryProbe::Open(const std::string& fileName)
{
    fileName_ = fileName;
    failed_ = false;
    file_ = std::fopen(fileName.c_str(), "w");
    if (file_ == nullptr) {
        std::perror(fileName.c_str());
        return false;
    }
    return true;
}

void MemoryProbe::Fail()
{
    std::fprintf(stderr, "%s: %s\n", fileName_.c_str(), std::strerror(errno != 0 ? errno : EIO));
    failed_ = true;
}

void MemoryProbe::Note(long frame)
{
    if (file_ == nullptr)
        return;
    errno = 0;
    if (std::fprintf(file_, "%ld %ld %ld\n", frame, ResidentKiB(), HeapInUseKiB()) < 0 || std::fflush(file_) != 0) {
        Fail();
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool MemoryProbe::Close()
{
    if (file_ != nullptr) {
        errno = 0;
        if (std::fclose(file_) != 0)
            Fail();
    }
    file_ = nullptr;
    return !failed_;
}
