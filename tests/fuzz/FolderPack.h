#pragma once
// A scene folder as one fuzz input: its files one after another, each after
// a line "@@@ NAME LENGTH". Unpacking takes what it can of damaged input: a
// length past the end takes the rest, and a name that is not a plain file
// name of letters, digits, '.', '_' and '-' is passed over with its bytes.
// Header-only, so the tests that write seeds need nothing of the fuzz build.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using PackedFile = std::pair<std::string, std::string>;  // name, bytes

inline std::string PackFolder(const std::vector<PackedFile>& files)
{
    std::string packed;
    for (const PackedFile& file : files)
        packed += "@@@ " + file.first + " " + std::to_string(file.second.size()) + "\n" + file.second;
    return packed;
}

inline std::vector<PackedFile> UnpackFolder(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<PackedFile> files;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find("@@@ ", at);
        if (start == std::string::npos)
            break;
        const std::size_t lineEnd = text.find('\n', start);
        if (lineEnd == std::string::npos)
            break;
        const std::string line = text.substr(start + 4, lineEnd - start - 4);
        const std::size_t blank = line.rfind(' ');
        std::string name = line.substr(0, blank == std::string::npos ? line.size() : blank);
        std::size_t length = 0;
        bool digits = blank != std::string::npos && blank + 1 < line.size();
        for (std::size_t i = blank + 1; digits && i < line.size(); ++i) {
            digits = line[i] >= '0' && line[i] <= '9';
            if (digits && length < (std::size_t(1) << 40))
                length = 10 * length + std::size_t(line[i] - '0');
        }
        const std::size_t bytesAt = lineEnd + 1;
        if (!digits)
            length = text.size() - bytesAt;
        length = std::min(length, text.size() - bytesAt);
        bool plain = !name.empty() && name.size() <= 64 && name != "." && name != "..";
        for (char c : name)
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '_' || c == '-');
        if (plain)
            files.emplace_back(std::move(name), text.substr(bytesAt, length));
        at = bytesAt + length;
    }
    return files;
}
