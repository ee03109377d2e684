/*
 * POSIX file access: name lookup without regard to case, opening, bulk reading and replacing whole
 * files. Text opening builds on the regular-file opener, then serves a converted copy from memory
 * through stdio callbacks. The openers that take a path pass their outcome on through
 * SetLastOpenError, while WriteWholeFile hands its reason back as text. Large reads bypass the
 * stream buffer and put the stream's position right afterwards.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/FileSystem_internal.h"

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool FindCaseInsensitive(const std::string& folder, const std::string& component, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, component.c_str()) == 0)
            matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty())
        return false;
    // readdir gives names in no set order; sorting makes the pick repeatable. With DATA and data
    // both present, DATA wins, as capitals come first in byte order.
    std::sort(matches.begin(), matches.end());
    found = matches.front();
    return true;
}

namespace {

// A read-only stream over a whole file held in memory, with CR LF folded to LF.
struct TextCookie {
    std::vector<char> bytes;
    size_t position = 0;
};

ssize_t TextRead(void* cookie, char* buffer, size_t size)
{
    TextCookie* text = static_cast<TextCookie*>(cookie);
    const size_t left = text->bytes.size() - text->position;
    const size_t n = std::min(size, left);
    if (n == 0)
        return 0;
    std::memcpy(buffer, text->bytes.data() + text->position, n);
    text->position += n;
    return static_cast<ssize_t>(n);
}

// stdio needs the resulting position written back through offset. A target past the end stops at
// the end: 120 in a 100-byte text gives 100; one before the start fails and leaves the position as
// it was.
int TextSeek(void* cookie, off64_t* offset, int whence)
{
    TextCookie* text = static_cast<TextCookie*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off64_t>(text->position);
    else if (whence == SEEK_END)
        base = static_cast<off64_t>(text->bytes.size());
    const off64_t target = base + *offset;
    if (target < 0)
        return -1;
    text->position = std::min(static_cast<size_t>(target), text->bytes.size());
    *offset = static_cast<off64_t>(text->position);
    return 0;
}

// Runs from fclose, which makes the stream the owner of the cookie.
int TextClose(void* cookie)
{
    delete static_cast<TextCookie*>(cookie);
    return 0;
}

}  // namespace

// Opened without waiting, so a pipe with no writer is seen for what it is
// instead of blocking the open; a terminal is never made the controlling one.
std::FILE* OpenRegularForReading(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        SetLastOpenError(errno);
        return nullptr;
    }
    struct stat st;
    const bool known = ::fstat(descriptor, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        // Noted before the close, which may overwrite errno.
        SetLastOpenError(known ? kNotRegularFile : errno);
        ::close(descriptor);
        return nullptr;
    }
    // Of the flags F_SETFL changes, the open set only O_NONBLOCK.
    std::FILE* stream = nullptr;
    if (::fcntl(descriptor, F_SETFL, 0) == 0)
        stream = ::fdopen(descriptor, "rb");
    // fdopen takes the descriptor over only when it succeeds, so here it is still ours to close.
    if (!stream) {
        SetLastOpenError(errno);
        ::close(descriptor);
        return nullptr;
    }
    SetLastOpenError(0);
    return stream;
}

std::FILE* OpenTextForReading(const std::string& path)
{
    std::FILE* raw = OpenRegularForReading(path);
    if (!raw)
        return nullptr;
    TextCookie* text = new TextCookie;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, raw)) > 0)
        text->bytes.insert(text->bytes.end(), chunk, chunk + n);
    std::fclose(raw);

    size_t out = 0;
    for (size_t i = 0; i < text->bytes.size(); ++i) {
        // Drops a CR only when an LF follows: a CR LF b CR c becomes a LF b CR c. out never runs
        // ahead of i, so the text is packed in place.
        if (text->bytes[i] == '\r' && i + 1 < text->bytes.size() && text->bytes[i + 1] == '\n')
            continue;
        text->bytes[out++] = text->bytes[i];
    }
    text->bytes.resize(out);

    cookie_io_functions_t io{};
    io.read = TextRead;
    io.seek = TextSeek;
    io.close = TextClose;
    std::FILE* stream = ::fopencookie(text, "r", io);
    if (!stream) {
        SetLastOpenError(errno);
        // No stream means TextClose will never run, so the cookie is freed here.
        delete text;
    }
    return stream;
}

int64_t TellFile(std::FILE* file) { return static_cast<int64_t>(::ftello(file)); }

bool SeekFile(std::FILE* file, int64_t offset, int whence)
{
    return ::fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::size_t ReadStream(std::FILE* file, void* into, std::size_t length)
{
    const int descriptor = length >= 2 * static_cast<std::size_t>(kReadPieceBytes) ? ::fileno(file) : -1;
    struct stat st;
    const int64_t start = descriptor >= 0 ? TellFile(file) : -1;
    // Falls back to stdio for short reads and for streams without a plain file beneath, such as
    // those from fopencookie or fmemopen, whose fileno is -1.
    if (descriptor < 0 || start < 0 || ::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode))
        return std::fread(into, 1, length, file);

    unsigned char* const bytes = static_cast<unsigned char*>(into);
    const std::size_t total = ReadInPieces(length, [&](int64_t begin, int64_t end) {
        int64_t at = begin;
        while (at < end) {
            // pread takes its own offset and leaves the descriptor's position alone, so the pieces
            // do not depend on their order. With start 100, a piece beginning at 4096 reads from
            // file offset 4196 into bytes + 4096. An error or the end of the file ends the piece
            // early.
            const ssize_t got = ::pread(descriptor, bytes + at, static_cast<std::size_t>(end - at), start + at);
            if (got <= 0)
                break;
            at += got;
        }
        return at;
    });
    // pread moved nothing, so the stream is set behind the bytes delivered, where fread would have
    // left it.
    SeekFile(file, start + static_cast<int64_t>(total), SEEK_SET);
    return total;
}

bool FileStamp(const char* name, long long& modifiedNs, long long& size)
{
    struct stat info;
    if (stat(ResolvePath(name).c_str(), &info) != 0)
        return false;
    modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    size = static_cast<long long>(info.st_size);
    return true;
}

std::FILE* OpenMemoryForReading(const char* bytes, std::size_t size)
{
    return fmemopen(const_cast<char*>(bytes), size, "r");
}

namespace {

// Writes every byte and closes the descriptor; 0, or errno of the first step
// that failed (the descriptor is closed all the same).
int WriteAllAndClose(int descriptor, const void* bytes, std::size_t size)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    int error = 0;
    while (size > 0) {
        const ssize_t put = ::write(descriptor, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno; EIO stands in for it, and the loop cannot
        // spin.
        if (put <= 0) {
            error = put < 0 ? errno : EIO;
            break;
        }
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace

// Writes a neighbouring temporary file and renames it over the target, so a failure before the
// rename leaves a regular file's old contents whole.
bool WriteWholeFile(const std::string& name, const void* bytes, std::size_t size, std::string& reason)
{
    const auto fail = [&reason](int error) {
        reason = std::strerror(error);
        return false;
    };
    if (name.empty())
        return fail(ENOENT);
    struct stat st;
    const bool exists = ::stat(name.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    // A device or pipe is written in place: a rename would put a regular file where it stood.
    if (exists && !S_ISREG(st.st_mode)) {
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            return fail(errno);
        const int error = WriteAllAndClose(descriptor, bytes, size);
        return error == 0 || fail(error);
    }

    std::string path = name;
    if (exists) {
        // Follows links to the real file; renaming onto a symbolic link would replace the link
        // itself. If realpath fails, the given name is used.
        if (char* real = ::realpath(name.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    // Whatever a run that was killed left under the temporary name goes
    // first, so the exclusive create below meets no stale file or link.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor < 0)
        return fail(errno);
    // The create narrowed the old file's permissions by the umask.
    if (exists)
        (void)::fchmod(descriptor, mode);
    int error = WriteAllAndClose(descriptor, bytes, size);
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail(error);
    }
    reason.clear();
    return true;
}
