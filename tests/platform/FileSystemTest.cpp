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
