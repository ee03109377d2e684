/*
 * Ends a text with a checksum line and later tells from it whether the text is still the same.
 * StampedText hashes all that stands before the line, StampStateOf hashes the same span again and
 * compares, and StampLineAt measures such a line without checking its sum.
 */
#include "check/StampLine.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const char kStampStart[] = "korvel-scene wrote this file, checksum ";

std::string Checksum(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, hash);
    return digits;
}

}  // namespace

std::string StampedText(const std::string& text) { return text + kStampStart + Checksum(text) + "\n"; }

StampState StampStateOf(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return StampState::NoFile;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    const std::size_t stamp = text.rfind(kStampStart);
    // The stamp must open its own line, so a text given to StampedText has to be empty or end with
    // a line feed to be recognised later.
    if (stamp == std::string::npos || (stamp > 0 && text[stamp - 1] != '\n'))
        return StampState::Edited;
    const std::string body = text.substr(0, stamp);
    const std::string expected = kStampStart + Checksum(body) + "\n";
    // Compared up to the end of the file, so anything after the stamp, even a CR, counts as an
    // edit.
    return text.compare(stamp, std::string::npos, expected) == 0 ? StampState::Unchanged : StampState::Edited;
}

std::size_t StampLineAt(const std::string& text, std::size_t at)
{
    const std::size_t startLength = sizeof kStampStart - 1;
    if (text.compare(at, startLength, kStampStart) != 0)
        return 0;
    std::size_t end = at + startLength;
    std::size_t digits = 0;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) {
        ++end;
        ++digits;
    }
    if (digits != 16)
        return 0;
    // A file written on Windows, or edited there, ends its lines with CR LF.
    if (end < text.size() && text[end] == '\r')
        ++end;
    if (end < text.size() && text[end] != '\n')
        return 0;
    // 39 characters of start, 16 digits and a line feed give 56; without a line end, 55.
    return end < text.size() ? end + 1 - at : end - at;
}
