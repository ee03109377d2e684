#include "platform/FileSystem.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
// Reads from the current position to the end and leaves the stream open there. The character is
// kept as an int because a byte of 0xFF stored in a char could be mistaken for EOF.
std::string ReadAll(std::FILE* f)
{
    std::string s;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        s += static_cast<char>(c);
    return s;
}
}  // namespace

TEST(FileSystemTest, TextModeFoldsCrLfAndBinaryModeKeepsBytes)
{
    TempDir dir;
    dir.Write("a.atr", "one\r\ntwo\rthree\r\n");
    std::FILE* text = OpenFile(dir.File("a.atr").c_str(), "r");
    ASSERT_NE(text, nullptr);
    // Only the pair CR LF becomes a single LF; the lone CR after "two" stays.
    EXPECT_EQ(ReadAll(text), "one\ntwo\rthree\n");
    std::fclose(text);
    std::FILE* bin = OpenFile(dir.File("a.atr").c_str(), "rb");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(ReadAll(bin), "one\r\ntwo\rthree\r\n");
    std::fclose(bin);
}

TEST(FileSystemTest, TextStreamSeeksLikeAFile)
{
    TempDir dir;
    dir.Write("b.atr", "ab\r\ncd}");
    std::FILE* f = OpenFile(dir.File("b.atr").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fgetc(f);
    // The mark is taken after 'a'. Seeking back to it must also clear the end-of-file state that
    // ReadAll leaves, or the next fgetc would return EOF instead of 'b'.
    const long mark = std::ftell(f);
    EXPECT_EQ(ReadAll(f), "b\ncd}");
    std::fseek(f, mark, SEEK_SET);
    EXPECT_EQ(std::fgetc(f), 'b');
    std::fclose(f);
}

TEST(FileSystemTest, BackslashesAndCaseDifferencesFindTheFile)
{
    TempDir dir;
    dir.Write("Textures/Wall.TGA", "x");
    const std::string asWritten = dir.Path() + "\\textures\\wall.tga";
#if defined(_WIN32)
    // Windows's own names ignore case, so the name as written is found; its
    // folders' separators are turned too.
    EXPECT_EQ(ResolvePath(asWritten.c_str()),
              std::filesystem::path(dir.Path()).generic_string() + "/textures/wall.tga");
#else
    EXPECT_EQ(ResolvePath(asWritten.c_str()), dir.Path() + "/Textures/Wall.TGA");
#endif
    std::FILE* f = OpenFile(asWritten.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(OpenFile(dir.File("nothing.tga").c_str(), "rb"), nullptr);
}

TEST(FileSystemTest, EmptyTextFileReadsAsEndOfFile)
{
    TempDir dir;
    dir.Write("empty.atr", "");
    std::FILE* f = OpenFile(dir.File("empty.atr").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[8];
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 0u);
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
}

// Big files are read in pieces side by side; what arrives and where the
// stream stands afterwards must be what fread gives.
TEST(FileSystemTest, StreamReadsGiveFreadsBytesAndPosition)
{
    TempDir dir;
    std::string bytes(9 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    dir.Write("big.bin", bytes);
    const struct {
        long start;
        size_t length;
        size_t expected;
    } reads[] = {
        {0, bytes.size(), bytes.size()},
        {0, bytes.size() + 12345, bytes.size()},  // asked past the end
        {1000, bytes.size() - 2000, bytes.size() - 2000},
        {0, 100, 100},  // small: read at once
    };
    for (const auto& r : reads) {
        std::FILE* f = OpenFile(dir.File("big.bin").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::fseek(f, r.start, SEEK_SET);
        std::string into(r.length, 'x');
        ASSERT_EQ(ReadStream(f, &into[0], r.length), r.expected) << r.start << " " << r.length;
        EXPECT_TRUE(into.compare(0, r.expected, bytes, static_cast<size_t>(r.start), r.expected) == 0);
        EXPECT_EQ(std::ftell(f), r.start + static_cast<long>(r.expected));
        const int next = std::fgetc(f);
        const size_t after = static_cast<size_t>(r.start) + r.expected;
        EXPECT_EQ(next, after < bytes.size() ? static_cast<unsigned char>(bytes[after]) : EOF);
        std::fclose(f);
    }
}

// Reading a folder, a device or a pipe would fail late, never end or never
// start; each is refused at once as a file that cannot be opened.
TEST(FileSystemTest, ReadingOpensRegularFilesOnlyAndSaysWhyNot)
{
    TempDir dir;
    dir.Write("folder/inside.atr", "x");
    dir.Write("plain.atr", "x");
    const NamedPipe pipe(dir.Path(), "pipe.atr");
    ASSERT_FALSE(pipe.Name().empty());
#if !defined(_WIN32)
    // Links need a privilege on Windows, and its C library has no text for a
    // loop of them: the two link cases are Linux's.
    ASSERT_EQ(::symlink(dir.File("plain.atr").c_str(), dir.File("link.atr").c_str()), 0);
    ASSERT_EQ(::symlink("loop.atr", dir.File("loop.atr").c_str()), 0);
#endif
    const struct {
        std::string name;
        const char* failure;  // null: opens
        const char* note;
    } cases[] = {
        {dir.File("plain.atr"), nullptr, ""},
        {dir.File("folder"), "not a regular file", " (not a regular file)"},
        {pipe.Name(), "not a regular file", " (not a regular file)"},
        {kEndlessDevice, "not a regular file", " (not a regular file)"},
#if !defined(_WIN32)
        {dir.File("link.atr"), nullptr, ""},
        {dir.File("loop.atr"), "Too many levels of symbolic links", " (Too many levels of symbolic links)"},
#endif
        {dir.File("nothing.atr"), "No such file or directory", ""},  // the program's texts say it is missing
    };
    for (const auto& c : cases) {
        for (const char* mode : {"r", "rb"}) {
            SCOPED_TRACE(c.name + " " + mode);
            std::FILE* f = OpenFile(c.name.c_str(), mode);
            EXPECT_EQ(f != nullptr, c.failure == nullptr);
            EXPECT_STREQ(LastOpenFailure(), c.failure ? c.failure : "");
            EXPECT_EQ(OpenFailureNote(), c.note);
            if (f)
                std::fclose(f);
        }
    }
}

// Run as a user who may not read the file (the suite often runs as root,
// who may read anything, so the check drops to nobody in a child).
TEST(FileSystemTest, UnreadableFileIsNotReportedAsMissing)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Linux only: Windows has no fork, and a file's permission bits (chmod 0) do not keep a reader out";
#else
    TempDir dir;
    dir.Write("secret.atr", "x");
    ASSERT_EQ(::chmod(dir.File("secret.atr").c_str(), 0), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(3);
        const bool refused = OpenFile(dir.File("secret.atr").c_str(), "r") == nullptr;
        _exit(refused && OpenFailureNote() == " (Permission denied)" ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// A whole file lands under its name or nothing does: the old file stays when
// a write fails, no temporary file is left, and the reason is the system's.
TEST(FileSystemTest, WholeFileWritesLandWholeOrNotAtAllAndSayWhy)
{
    TempDir dir;
    const std::string bytes(3000, 'n');
    dir.Write("old.bin", "old");
    dir.Write("target.bin", "old");
    dir.Write("elsewhere.bin", "keep");
#if defined(_WIN32)
    // What a killed run left under the temporary name.
    dir.Write("stale.bin.tmp", "stale");
#else
    ASSERT_EQ(::chmod(dir.File("old.bin").c_str(), 0640), 0);
    ASSERT_EQ(::symlink(dir.File("target.bin").c_str(), dir.File("link.bin").c_str()), 0);
    // What a killed run left under the temporary name, here a link that a
    // write through it would follow.
    ASSERT_EQ(::symlink(dir.File("elsewhere.bin").c_str(), dir.File("stale.bin.tmp").c_str()), 0);
#endif
    dir.Write("full.bin", "old");
    dir.Write("folder/inside", "x");
    const struct {
        std::string name;
        long long sizeLimit;  // 0: none
        const char* reason;   // null: written
        std::string after;    // what the name holds afterwards
    } cases[] = {
        {dir.File("new.bin"), 0, nullptr, bytes},
        {dir.File("old.bin"), 0, nullptr, bytes},
        {dir.File("stale.bin"), 0, nullptr, bytes},
        {dir.File("missing/new.bin"), 0, "No such file or directory", ""},
        {dir.File("folder"), 0, "Is a directory", ""},
#if defined(_WIN32)
        // The device that swallows every write.
        {"NUL", 0, nullptr, ""},
#else
        // Windows has neither links without a privilege, nor a device that
        // is always full, nor a limit on a file's size.
        {dir.File("link.bin"), 0, nullptr, bytes},
        {"/dev/null", 0, nullptr, ""},
        {"/dev/full", 0, "No space left on device", ""},
        {dir.File("full.bin"), 1000, "File too large", "old"},
        {dir.File("cut.bin"), 1000, "File too large", ""},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason = "unchanged";
        bool written = false;
        {
            std::unique_ptr<FileSizeLimit> limit(c.sizeLimit ? new FileSizeLimit(c.sizeLimit) : nullptr);
            written = WriteWholeFile(c.name, bytes.data(), bytes.size(), reason);
        }
        EXPECT_EQ(written, c.reason == nullptr) << reason;
        if (c.reason) {
            EXPECT_EQ(reason, c.reason);
        }
        if (c.name.compare(0, 5, "/dev/") != 0 && c.name != "NUL" && c.name != dir.File("folder")) {
            EXPECT_EQ(dir.Read(c.name.substr(dir.Path().size() + 1)), c.after);
        }
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.name + ".tmp")));
    }
#if !defined(_WIN32)
    struct stat st;
    ASSERT_EQ(::stat(dir.File("old.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
    ASSERT_EQ(::lstat(dir.File("link.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays, its file is replaced";
    EXPECT_EQ(dir.Read("target.bin"), bytes);
#endif
    EXPECT_EQ(dir.Read("elsewhere.bin"), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}
