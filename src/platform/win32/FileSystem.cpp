#include "platform/win32/Win32.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileSystem_internal.h"

namespace {

// The C library's error for what the system said, so the reasons read as on Linux.
int ErrnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
    }
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A stream of the C run-time over the handle, which it then owns.
std::FILE* StreamOver(HANDLE handle)
{
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        SetLastOpenError(EMFILE);
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "rb");
    if (!stream) {
        SetLastOpenError(errno);
        _close(descriptor);
        return nullptr;
    }
    SetLastOpenError(0);
    return stream;
}

// Reads the whole stream and closes it; false when a read failed.
bool ReadAll(std::FILE* stream, std::vector<char>& bytes)
{
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = !std::ferror(stream);
    std::fclose(stream);
    return ok;
}

// A stream that reads a copy of the bytes from a temporary file, deleted
// when the stream is closed.
std::FILE* BytesFromTemporaryFile(const char* bytes, std::size_t size)
{
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD folderLength = GetTempPathA(sizeof folder, folder);
    if (folderLength == 0 || folderLength > MAX_PATH || GetTempFileNameA(folder, "kvl", 0, name) == 0) {
        SetLastOpenError(ErrnoFor(GetLastError()));
        return nullptr;
    }
    HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetLastOpenError(ErrnoFor(GetLastError()));
        DeleteFileA(name);
        return nullptr;
    }
    DWORD written = 0;
    const bool ok =
        size == 0 || (WriteFile(handle, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size);
    if (!ok || SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        SetLastOpenError(ErrnoFor(GetLastError()));
        CloseHandle(handle);
        return nullptr;
    }
    return StreamOver(handle);
}

}  // namespace

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool FindCaseInsensitive(const std::string& folder, const std::string& component, std::string& found)
{
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "/*";
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    std::vector<std::string> matches;
    do {
        if (_stricmp(entry.cFileName, component.c_str()) == 0)
            matches.emplace_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    if (matches.empty())
        return false;
    std::sort(matches.begin(), matches.end());
    found = matches.front();
    return true;
}

// Files only: a folder, a device, a pipe or a console is refused before
// anything could wait on it or read it without end.
std::FILE* OpenRegularForReading(const std::string& path)
{
    if (IsFolder(path)) {
        SetLastOpenError(kNotRegularFile);
        return nullptr;
    }
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Only a pipe is busy: every instance of it has a reader already.
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_BUSY)
            SetLastOpenError(kNotRegularFile);
        else
            SetLastOpenError(ErrnoFor(error));
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        SetLastOpenError(kNotRegularFile);
        CloseHandle(handle);
        return nullptr;
    }
    return StreamOver(handle);
}

// The C run-time's own text mode would also end the text at a Ctrl+Z byte
// and make positions count CR LF as two, so the folded text is served from
// a temporary file instead, read in binary as Linux reads it.
std::FILE* OpenTextForReading(const std::string& path)
{
    std::FILE* raw = OpenRegularForReading(path);
    if (!raw)
        return nullptr;
    std::vector<char> bytes;
    if (!ReadAll(raw, bytes)) {
        SetLastOpenError(EIO);
        return nullptr;
    }
    size_t out = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        bytes[out++] = bytes[i];
    }
    bytes.resize(out);

    return BytesFromTemporaryFile(bytes.data(), bytes.size());
}

int64_t TellFile(std::FILE* file) { return _ftelli64(file); }

bool SeekFile(std::FILE* file, int64_t offset, int whence) { return _fseeki64(file, offset, whence) == 0; }

namespace {

// Whether the descriptor reads its bytes as they are; the C library's text
// mode would fold line ends that a read of the file itself keeps.
bool ReadsBinary(int descriptor)
{
    const int previous = _setmode(descriptor, _O_BINARY);
    if (previous == -1)
        return false;
    if (previous != _O_BINARY)
        _setmode(descriptor, previous);
    return previous == _O_BINARY;
}

// Reads [begin, end) of the buffer from the file at start + begin; how far
// it got. Each piece reads through a handle of its own where the system
// gives one, so that the pieces are not queued behind each other on the
// stream's handle; that one, read at explicit offsets, serves otherwise.
int64_t ReadPiece(HANDLE stream, unsigned char* bytes, int64_t start, int64_t begin, int64_t end)
{
    HANDLE own = ReOpenFile(stream, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    HANDLE handle = own != INVALID_HANDLE_VALUE ? own : stream;
    int64_t at = begin;
    while (at < end) {
        const uint64_t offset = static_cast<uint64_t>(start + at);
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(end - at, int64_t(1) << 30));
        DWORD got = 0;
        if (!ReadFile(handle, bytes + at, chunk, &got, &where) || got == 0)
            break;
        at += got;
    }
    if (own != INVALID_HANDLE_VALUE)
        CloseHandle(own);
    return at;
}

}  // namespace

std::size_t ReadStream(std::FILE* file, void* into, std::size_t length)
{
    const int descriptor = length >= 2 * static_cast<std::size_t>(kReadPieceBytes) ? _fileno(file) : -1;
    const HANDLE stream = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
    const int64_t start = stream != INVALID_HANDLE_VALUE ? TellFile(file) : -1;
    if (stream == INVALID_HANDLE_VALUE || start < 0 || GetFileType(stream) != FILE_TYPE_DISK ||
        !ReadsBinary(descriptor))
        return std::fread(into, 1, length, file);

    unsigned char* const bytes = static_cast<unsigned char*>(into);
    const std::size_t total =
        ReadInPieces(length, [&](int64_t begin, int64_t end) { return ReadPiece(stream, bytes, start, begin, end); });
    // Also puts the handle's own position there, which reads at offsets
    // through it moved.
    SeekFile(file, start + static_cast<int64_t>(total), SEEK_SET);
    return total;
}

bool FileStamp(const char* name, long long& modifiedNs, long long& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(ResolvePath(name).c_str(), GetFileExInfoStandard, &data))
        return false;
    // 100 ns steps since 1601, which lies this many steps before 1970.
    const long long steps =
        (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    modifiedNs = (steps - 116444736000000000LL) * 100;
    size = (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

std::FILE* OpenMemoryForReading(const char* bytes, std::size_t size) { return BytesFromTemporaryFile(bytes, size); }

namespace {

// Writes every byte and closes the handle; the system's error of the first
// step that failed, 0 when none did (the handle is closed all the same).
DWORD WriteAllAndClose(HANDLE handle, const void* bytes, std::size_t size)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    DWORD error = 0;
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(handle, at, chunk, &put, nullptr) || put == 0) {
            error = GetLastError();
            if (error == 0)
                error = ERROR_WRITE_FAULT;
            break;
        }
        at += put;
        size -= put;
    }
    if (!CloseHandle(handle) && error == 0)
        error = GetLastError();
    return error;
}

}  // namespace

bool WriteWholeFile(const std::string& name, const void* bytes, std::size_t size, std::string& reason)
{
    const auto fail = [&reason](int error) {
        reason = std::strerror(error);
        return false;
    };
    if (name.empty())
        return fail(ENOENT);
    if (IsFolder(name))
        return fail(EISDIR);
    // A device under the name (NUL, CON, a pipe) is written as it is.
    HANDLE existing = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            const DWORD error = WriteAllAndClose(existing, bytes, size);
            return error == 0 || fail(ErrnoFor(error));
        }
        CloseHandle(existing);
    }
    // Written beside the name and moved over it, so the name holds the old
    // file or the whole new one and never a part.
    const std::string temporary = name + ".tmp";
    DeleteFileA(temporary.c_str());
    HANDLE handle =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return fail(ErrnoFor(GetLastError()));
    DWORD error = WriteAllAndClose(handle, bytes, size);
    if (error == 0 && !MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileA(temporary.c_str());
        return fail(ErrnoFor(error));
    }
    reason.clear();
    return true;
}
