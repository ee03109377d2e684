// Blocks found in memory must be exactly those the stream reader finds on a
// fresh stream: the same first "name {", the same passed-over partial
// matches, the same text up to the closing brace or the end.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/AttributeText.h"
#include "platform/FileSystem.h"
#include "load/AttributeFileIndex.h"
#include "support/TempDir.h"

namespace {

// The stream reader's answer: found, and the block text.
bool StreamBlock(const std::string& path, const char* name, std::string& block)
{
    std::FILE* file = OpenFile(path.c_str(), "r");
    if (!file)
        return false;
    const bool found = FindNamedBlock(file, name);
    if (found) {
        long length = 0;
        char* text = ReadBraceBlock(file, &length);
        block.assign(text, static_cast<size_t>(length));
        delete[] text;
    }
    std::fclose(file);
    return found;
}

void ExpectSameAsStream(const TempDir& dir, const std::string& content, const std::vector<const char*>& names)
{
    dir.Write("a.atr", content);
    AttributeFileIndex index;
    ASSERT_TRUE(index.Load(dir.File("a.atr").c_str()));
    for (const char* name : names) {
        std::string expected;
        const bool found = StreamBlock(dir.File("a.atr"), name, expected);
        long length = -1;
        char* block = index.ReadNamedBlock(name, &length);
        ASSERT_EQ(found, block != nullptr) << "name '" << name << "' in '" << content << "'";
        if (block) {
            EXPECT_EQ(expected, std::string(block, static_cast<size_t>(length))) << "name '" << name << "'";
            EXPECT_EQ(block[length], '\0');
        }
        delete[] block;
    }
}

TEST(AttributeFileIndexEquivalence, FindsWhatTheStreamReaderFinds)
{
    TempDir dir;
    struct Case {
        const char* text;
        const char* name;
    };
    // Hand-made traps of the reader's semantics.
    const Case cases[] = {
        {"Box {a}", "Box"},
        {"MyBox {a} Box {b}", "Box"},  // a longer name ending in it comes first
        {"BBox {a} Box {b}", "Box"},   // the second B is not retried: found at the second
        {"Box1 {a} Box {b}", "Box"},   // "1" consumed by the wait for "{"
        {"Box x{a} Box {b}", "Box"},
        {"Box\n \n{a}", "Box"},
        {"Box\t{a} Box {b}", "Box"},  // a tab is no blank
        {"Box\r\n{a}", "Box"},        // CR LF reads as a line feed
        {"Box {a {b} c} d", "Box"},   // nested braces
        {"Box {unclosed", "Box"},
        {"Box", "Box"},
        {"Box ", "Box"},
        {"", "Box"},
        {"x { y }", ""},               // an empty name takes the first brace
        {"Box  {a} Box {b}", "Box "},  // a name ending in a blank
        {"aab {x} ab {y}", "ab"},
        {"abab {x}", "ab"},
        {"a{b {x} a{b{y}", "a{b"},
        {"GLOBALS {*TEXTURE a.tga}", "GLOBALS"},
    };
    for (const Case& c : cases)
        ExpectSameAsStream(dir, c.text, {c.name});
}

// Random texts over a tiny alphabet make partial matches, repeats, waits for
// "{" that fail and line ends everywhere.
TEST(AttributeFileIndexEquivalence, RandomTextsGiveTheSameBlocks)
{
    TempDir dir;
    const char alphabet[] = {'B', 'o', 'x', '1', ' ', ' ', '\n', '{', '{', '}', '\r', 'M', '\t', 'B', 'o'};
    const std::vector<const char*> names = {"Box", "Box1", "BBox", "oB",  "o",    "x1", "B",
                                            "Bo{", "Box ", "",     "1\n", "MBox", "xB1"};
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> letter(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 120);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string text;
        const int n = length(rng);
        for (int i = 0; i < n; ++i)
            text += alphabet[letter(rng)];
        ExpectSameAsStream(dir, text, names);
        if (HasFailure())
            return;
    }
}

TEST(AttributeFileIndexEquivalence, MissingFileLoadsNothing)
{
    TempDir dir;
    AttributeFileIndex index;
    EXPECT_FALSE(index.Load(dir.File("none.atr").c_str()));
    EXPECT_FALSE(index.Serves(dir.File("none.atr").c_str()));
    EXPECT_EQ(index.ReadNamedBlock("Box"), nullptr);
}

}  // namespace
