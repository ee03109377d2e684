#include "platform/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {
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
    EXPECT_EQ(ResolvePath(asWritten.c_str()), dir.Path() + "/Textures/Wall.TGA");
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
        {0, 100, 100},                            // small: read at once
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
