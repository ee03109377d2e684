#include "base/AttributeText.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A text-mode stream over the given bytes, opened the way the readers open files.
class TextStream {
public:
    explicit TextStream(const std::string& bytes)
    {
        dir.Write("t.atr", bytes);
        file = OpenFile(dir.File("t.atr").c_str(), "r");
    }
    ~TextStream()
    {
        if (file)
            std::fclose(file);
    }
    std::FILE* get() const { return file; }
    std::string Rest() const
    {
        std::string s;
        int c;
        while ((c = std::fgetc(file)) != EOF)
            s += static_cast<char>(c);
        return s;
    }

private:
    TempDir dir;
    std::FILE* file = nullptr;
};

}  // namespace

TEST(AttributeTextTest, NumbersAreReadFromWhateverFollows)
{
    struct Case {
        const char* text;
        const char* reads;  // 'i' ReadInt, 'f' ReadFloat, in turn
        std::vector<double> values;
        const char* rest;  // text left at the cursor
    };
    const Case cases[] = {
        {" -12abc", "i", {-12}, "abc"},
        {" 7\n*NEXT 9", "ii", {7, 9}, ""},
        {" 0.25 ", "f", {0.25}, " "},
        {" .5", "f", {5.0}, ""},
        {"+5", "i", {5}, ""},
        {"1.5", "ii", {1, 5}, ""},
        {"1e-5 x", "fi", {1e-05f, -5}, " x"},
        {"1e-5", "f", {1e-05f}, "e-5"},
        // an exponent needs no sign, and an "e" without digits is no exponent
        {"1e5 x", "fi", {100000, 5}, " x"},
        {"2.5E+3", "f", {2500}, "E+3"},
        {"3e x", "f", {3}, "e x"},
        {"4e+", "f", {4}, "e+"},
        {"12-3 4", "ii", {12, 4}, ""},
        {"-.5", "f", {-0.5}, ""},
        {"0x10", "ii", {0, 10}, ""},
        // no number before the end: 0 and the cursor rests on the terminator
        {" abc ", "i", {0}, ""},
        {"", "f", {0.0}, ""},
        // a "-" that starts no number reads 0 and is passed over
        {" - x", "i", {0}, " x"},
        {"-", "f", {0.0}, ""},
        {"99999999999 -99999999999", "ii", {INT_MAX, INT_MIN}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer = c.text;
        char* cursor = buffer.data();
        for (size_t i = 0; c.reads[i]; ++i) {
            if (c.reads[i] == 'i')
                EXPECT_EQ(ReadInt(cursor), static_cast<int>(c.values[i]));
            else
                EXPECT_EQ(ReadFloat(cursor), static_cast<float>(c.values[i]));
        }
        EXPECT_STREQ(cursor, c.rest);
        EXPECT_LE(cursor, buffer.data() + buffer.size());
    }
}

TEST(AttributeTextTest, NamesStopAtCharactersOutsideTheirSetAndFitTheirBuffer)
{
    struct Case {
        const char* text;
        size_t capacity;
        const char* name;
    };
    const Case cases[] = {
        {"  data\\scene01.bin rest", 200, "data\\scene01.bin"},
        {" my_font", 200, "my"},
        {"\n-_/.x", 200, "x"},
        {" ./ \n", 200, ""},
        {"abcdefgh", 5, "abcd"},
        {"ab", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer = c.text;
        // Guard bytes past the capacity must survive a name that is too long.
        char destination[256];
        std::memset(destination, '#', sizeof destination);
        ReadName(buffer.c_str(), destination, c.capacity);
        EXPECT_STREQ(destination, c.name);
        EXPECT_EQ(destination[c.capacity], '#');
        EXPECT_EQ(buffer, c.text);
    }
}

TEST(AttributeTextTest, KeywordOccurrencesAreFoundOnceEachInTextOrder)
{
    char block[] = "*KEY 1 *KEY 2 *OTHER 3";
    char* first = FindKeyword(block, "*KEY");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, " 1 *KEY 2 *OTHER 3");
    char* second = FindKeyword(block, "*KEY");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, " 2 *OTHER 3");
    EXPECT_EQ(FindKeyword(block, "*KEY"), nullptr);
    // Other keywords are still there after one was consumed.
    char* other = FindKeyword(block, "*OTHER");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ReadInt(other), 3);
    EXPECT_STREQ(block, "+KEY 1 +KEY 2 +OTHER 3");
    EXPECT_EQ(FindKeyword(block, ""), nullptr);
    EXPECT_EQ(FindKeyword(block, "*key"), nullptr);
}

// Resumed searches give, find for find, what searches from the block's start
// give: overlapping and self-overlapping keywords, ones holding "+", the
// text past an embedded terminator, several keywords taken one after another.
// (A keyword starting with "+" is never consumed: no loop over it ends.)
TEST(AttributeTextTest, ResumedKeywordSearchFindsWhatASearchFromTheStartFinds)
{
    const char* keywords[] = {"*K ", "*K", "aa", "a+a", "a+", "*KK", "K*"};
    const char alphabet[] = {'*', 'K', ' ', 'a', '+', '\0'};
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<char> text(1 + next(60));
        for (char& c : text)
            c = alphabet[next(sizeof alphabet - (round % 4 == 0 ? 0 : 1))];
        text.push_back('\0');
        std::vector<char> plain = text;
        std::vector<char> resumed = text;
        for (int k = 0; k < 4; ++k) {
            const char* keyword = keywords[next(sizeof keywords / sizeof keywords[0])];
            char* from = resumed.data();
            for (;;) {
                char* a = FindKeyword(plain.data(), keyword);
                char* b = FindNextKeyword(resumed.data(), from, keyword);
                ASSERT_EQ(a == nullptr ? -1 : a - plain.data(), b == nullptr ? -1 : b - resumed.data())
                    << "round " << round << " keyword " << keyword;
                if (a == nullptr)
                    break;
            }
            ASSERT_EQ(plain, resumed);
        }
    }
}

TEST(AttributeTextTest, TokenScanningQuirks)
{
    struct Case {
        bool seek;  // SeekToken, else ExpectToken
        const char* token;
        const char* stream;
        bool found;
        const char* rest;  // what the stream gives afterwards
    };
    const Case cases[] = {
        {true, "ab", "xaab", false, ""},
        {true, "ab", "xab!", true, "!"},
        {true, "GLOBALS", "GGLOBALS", false, ""},
        {true, "GLOBALS", "x GLOBALS{", true, "{"},
        {true, "", "abc", true, "abc"},
        {true, "\xe9", "a\xe9z", true, "z"},
        {false, "{", "  \n {x", true, "x"},
        {false, "{", "  \r\n {x", true, "x"},  // CR LF reads as LF in text mode
        {false, "{", "\t{", false, "{"},
        {false, "{", "  ", false, ""},
        {false, "", "ab", true, "b"},
        {false, "ab", "a ab.", true, "."},
        {false, "ab", "ax", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.seek ? "seek " : "expect ") + c.token + " in " + c.stream);
        TextStream s(c.stream);
        ASSERT_NE(s.get(), nullptr);
        const bool found = c.seek ? SeekToken(c.token, s.get()) : ExpectToken(c.token, s.get());
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(s.Rest(), c.rest);
    }
}

TEST(AttributeTextTest, BraceBlockRunsToTheBraceThatClosesIt)
{
    TextStream nested("A {x{y}z} w");
    std::fgetc(nested.get());
    std::fgetc(nested.get());
    std::fgetc(nested.get());
    long length = -1;
    char* block = ReadBraceBlock(nested.get(), &length);
    EXPECT_STREQ(block, "x{y}z}");
    EXPECT_EQ(length, 6);
    EXPECT_EQ(nested.Rest(), " w");
    delete[] block;

    TextStream windows("*A 1\r\n*B 2\r\n}\r\nafter");
    block = ReadBraceBlock(windows.get(), &length);
    EXPECT_STREQ(block, "*A 1\n*B 2\n}");
    EXPECT_EQ(length, 11);
    delete[] block;

    // Cut off by the end of the file: the unfinished block is used.
    TextStream cut("*A 1 { *B 2");
    block = ReadBraceBlock(cut.get(), &length);
    EXPECT_STREQ(block, "*A 1 { *B 2");
    EXPECT_EQ(length, 11);
    EXPECT_EQ(cut.Rest(), "");
    delete[] block;

    TextStream empty("");
    block = ReadBraceBlock(empty.get(), &length);
    EXPECT_STREQ(block, "");
    EXPECT_EQ(length, 0);
    delete[] block;
}

TEST(AttributeTextTest, NamedBlockPassesOverNamesWithoutABrace)
{
    TextStream s("GLOBALSX { 1 } GLOBALS 2 GLOBALS \n { 3 } GLOBALS { 4 }");
    ASSERT_TRUE(FindNamedBlock(s.get(), "GLOBALS"));
    char* block = ReadBraceBlock(s.get());
    EXPECT_STREQ(block, " 3 }");
    delete[] block;

    TextStream missing("GLOBALS 1 OBJECT {2}");
    EXPECT_FALSE(FindNamedBlock(missing.get(), "GLOBALS"));
    TextStream none("");
    EXPECT_FALSE(FindNamedBlock(none.get(), "GLOBALS"));
    // An empty name matches without reading; the search must still end.
    TextStream plain("abc");
    EXPECT_FALSE(FindNamedBlock(plain.get(), ""));
}
