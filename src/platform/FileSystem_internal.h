#pragma once
// The system's side of FileSystem.cpp, defined in linux/ and win32/: what a
// name finds on disk, and opening a regular file for reading. The shared side
// turns names into paths and keeps the reason of the last failure.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ParallelFor.h"

// Why the calling thread's last OpenFile failed: 0 after one that opened, an
// errno value, or this for a name that is no regular file.
constexpr int kNotRegularFile = -1;
void SetLastOpenError(int error);

bool PathExists(const std::string& path);

// The entry of folder whose name equals component ignoring ASCII case (the
// first in name order when several do); false when none does.
bool FindCaseInsensitive(const std::string& folder, const std::string& component, std::string& found);

// The file as a binary stream when it is a regular file, or as one that reads
// its text with CR LF folded to LF; null after setting the reason otherwise.
std::FILE* OpenRegularForReading(const std::string& path);
std::FILE* OpenTextForReading(const std::string& path);

// Pieces of at least this many bytes; a smaller read is not worth a thread.
constexpr int64_t kReadPieceBytes = 4 << 20;

// Reads length bytes in pieces side by side: readPiece(begin, end) reads that
// range and gives how far it arrived. What counts is the run of whole pieces
// from the start, as one read would have stopped at the first gap.
template <class ReadPiece>
std::size_t ReadInPieces(std::size_t length, ReadPiece&& readPiece)
{
    int64_t arrived[kMostRanges];
    bool whole[kMostRanges];
    int pieces = 0;
    ParallelForRanges(static_cast<int64_t>(length), kReadPieceBytes, [&](int range, int64_t begin, int64_t end) {
        arrived[range] = readPiece(begin, end);
        whole[range] = arrived[range] == end;
        if (end == static_cast<int64_t>(length))
            pieces = range + 1;
    });
    std::size_t total = 0;
    for (int i = 0; i < pieces; ++i) {
        total = static_cast<std::size_t>(arrived[i]);
        if (!whole[i])
            break;
    }
    return total;
}
