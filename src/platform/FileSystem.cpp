/*
 * Turns Windows-style names into paths that exist on disk and opens them, keeping the reason for
 * the last failure per thread. Plain reads go to the system side's regular-file openers, first
 * under the name as written and then under the resolved one; other modes resolve first and use
 * fopen.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileSystem_internal.h"

namespace {
thread_local int tLastOpenError = 0;
}  // namespace

void SetLastOpenError(int error) { tLastOpenError = error; }

std::string ResolvePath(const char* name)
{
    std::string path = name ? name : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || PathExists(path))
        return path;

    std::string resolved;
    size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // Builds the path one component at a time, so a later look-up searches the folder as already
    // corrected. With /data/map.txt on disk, "/Data/MAP.txt" grows as "/", "/data", "/data/",
    // "/data/map.txt". A trailing slash leads to one more pass with an empty component, which adds
    // nothing.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        if (!component.empty()) {
            std::string candidate = resolved + component;
            std::string found;
            if (!PathExists(candidate) && component != "." && component != ".." &&
                FindCaseInsensitive(resolved, component, found))
                candidate = resolved + found;
            resolved = candidate;
        }
        if (end < path.size())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

std::FILE* OpenFile(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    // "r+" can write as well, so it takes the fopen path with the writing modes.
    const bool reading = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    const bool binary = std::strchr(mode, 'b') != nullptr;
    if (reading) {
        // A name that opens as written is the one ResolvePath would give, so
        // the common case costs no look-up first; any failure takes the
        // resolved name, exactly as if this try had not been made.
        const auto open = [binary](const std::string& path) {
            return binary ? OpenRegularForReading(path) : OpenTextForReading(path);
        };
        std::string direct = name;
        std::replace(direct.begin(), direct.end(), '\\', '/');
        if (std::FILE* stream = open(direct))
            return stream;
        return open(ResolvePath(name));
    }
    const std::string path = ResolvePath(name);
    std::FILE* stream = std::fopen(path.c_str(), mode);
    SetLastOpenError(stream ? 0 : errno);
    return stream;
}

const char* LastOpenFailure()
{
    if (tLastOpenError == 0)
        return "";
    if (tLastOpenError == kNotRegularFile)
        return "not a regular file";
    return std::strerror(tLastOpenError);
}

std::string OpenFailureNote()
{
    // ENOENT gives no note, while a refused folder gives " (not a regular file)".
    if (tLastOpenError == 0 || tLastOpenError == ENOENT)
        return "";
    return std::string(" (") + LastOpenFailure() + ")";
}
