/*
 * Checks the TGA reader on files composed byte by byte. TgaFile describes a file, Bytes turns it
 * into header, id, pixels and trailer, and Read passes the written file to ReadTga and gathers
 * pixels, sizes and messages in an ImageRead. Accepted files must come back with red first and the
 * bottom row first; refused ones must give null pixels and exactly one message.
 */
#include "platform/MessageBox.h"
#include "support/ImageRead.h"
#include "support/TempDir.h"
#include "textures/TgaReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The defaults describe a valid 2 x 2 uncompressed 24-bit image, so a test sets only the fields it
// is about.
struct TgaFile {
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 2;
    int width = 2;
    int height = 2;
    int depth = 24;
    int descriptor = 0;
    // Pixels as stored (blue, green, red [, alpha]); empty: a made-up pattern
    // that gives every byte a different value.
    std::string pixels;
    std::string trailer;
};

std::string Bytes(const TgaFile& f)
{
    std::string s(18, '\0');
    s[0] = static_cast<char>(f.idLength);
    s[1] = static_cast<char>(f.colourMapType);
    s[2] = static_cast<char>(f.imageType);
    // Sizes are stored low byte first: 1024 is 0x400, giving 0 and then 4.
    s[12] = static_cast<char>(f.width & 0xff);
    s[13] = static_cast<char>(f.width >> 8);
    s[14] = static_cast<char>(f.height & 0xff);
    s[15] = static_cast<char>(f.height >> 8);
    s[16] = static_cast<char>(f.depth);
    s[17] = static_cast<char>(f.descriptor);
    s += std::string(f.idLength, 'I');
    // Given pixels are used as they are, without comparing their length to the size in the header,
    // so a test can make a file too short.
    if (!f.pixels.empty()) {
        s += f.pixels;
    } else {
        const size_t n = static_cast<size_t>(f.width) * f.height * (f.depth / 8);
        // Values wrap at 256: i = 37 gives 260, stored as 4. As 7 is odd, 256 bytes in a row all
        // differ before the pattern repeats.
        for (size_t i = 0; i < n; ++i)
            s += static_cast<char>(i * 7 + 1);
    }
    return s + f.trailer;
}

void Read(const std::string& path, ImageRead& r) { r.From(ReadTga, path); }

// The explicit length keeps a zero byte from ending the string early.
std::string Rgb(const unsigned char* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

}  // namespace

TEST(TgaReaderTest, IsPowerOfTwoSizeAcceptsExactlyTwoTo512)
{
    // The range takes in negative numbers, zero, and the powers of two just outside the limits, 1
    // and 1024, which must be refused.
    for (int v = -2; v <= 1100; ++v) {
        const bool expected =
            v == 2 || v == 4 || v == 8 || v == 16 || v == 32 || v == 64 || v == 128 || v == 256 || v == 512;
        EXPECT_EQ(IsPowerOfTwoSize(v), expected) << v;
    }
}

TEST(TgaReaderTest, Reads24BitNonSquareWithRedAndBlueExchangedIgnoringTrailer)
{
    TempDir dir;
    TgaFile f;
    // 256 has a low byte of 0 and a high byte of 1, so the width is right only if both bytes are
    // read.
    f.width = 256;
    f.height = 64;
    f.trailer = "TRUEVISION-XFILE.";
    const std::string file = Bytes(f);
    dir.Write("wide.tga", file);

    ImageRead r;
    Read(dir.File("wide.tga"), r);
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.width, 256);
    EXPECT_EQ(r.height, 64);
    EXPECT_EQ(r.components, 3);
    // Without an id the pixels start straight after the 18 header bytes.
    const unsigned char* stored = reinterpret_cast<const unsigned char*>(file.data()) + 18;
    for (size_t i = 0; i < 256u * 64u * 3u; i += 3) {
        ASSERT_EQ(r.pixels[i], stored[i + 2]) << i;
        ASSERT_EQ(r.pixels[i + 1], stored[i + 1]) << i;
        ASSERT_EQ(r.pixels[i + 2], stored[i]) << i;
    }
}

TEST(TgaReaderTest, Reads32BitKeepingAlphaAsFourthComponent)
{
    TempDir dir;
    TgaFile f;
    f.depth = 32;
    f.pixels = std::string(
        "\x01\x02\x03\x04"
        "\x11\x12\x13\x14"
        "\x21\x22\x23\x24"
        "\x31\x32\x33\xff",
        16);
    dir.Write("a.tga", Bytes(f));
    ImageRead r;
    Read(dir.File("a.tga"), r);
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(r.components, 4);
    // Only the first and third bytes of each pixel change places: 01 02 03 04 becomes 03 02 01 04.
    EXPECT_EQ(Rgb(r.pixels, 16), std::string("\x03\x02\x01\x04"
                                             "\x13\x12\x11\x14"
                                             "\x23\x22\x21\x24"
                                             "\x33\x32\x31\xff",
                                             16));
}

TEST(TgaReaderTest, SkipsImageIdAndTurnsTopLeftOriginOver)
{
    TempDir dir;
    TgaFile f;
    f.idLength = 5;
    f.descriptor = 0x20;  // top-left origin: the file's first row is the top one
    f.pixels = std::string(
        "\x01\x02\x03"
        "\x04\x05\x06"
        "\x07\x08\x09"
        "\x0a\x0b\x0c",
        12);
    dir.Write("id.tga", Bytes(f));
    ImageRead r;
    Read(dir.File("id.tga"), r);
    ASSERT_NE(r.pixels, nullptr);
    // The second stored row comes first, so the result starts with 07 08 09 turned into 09 08 07.
    // Pixels keep their left-to-right order within a row.
    EXPECT_EQ(Rgb(r.pixels, 12), std::string("\x09\x08\x07"
                                             "\x0c\x0b\x0a"
                                             "\x03\x02\x01"
                                             "\x06\x05\x04",
                                             12));
}

TEST(TgaReaderTest, RefusesBadHeadersWithTheirMessageLeavingOutValues)
{
    // The expected texts spell their non-ASCII bytes as hex escapes, so the comparison does not
    // depend on this source file's encoding.
    const char* const kType = "Nespr\xe1vn\xfd typ TGA souboru";
    const char* const kSize = "\x8apatn\xe9 rozm\xecry TGA textury";
    const char* const kBits = "\x8apatn\xe9 TGA bity";
    struct Case {
        const char* what;
        int colourMapType, imageType, width, height, depth;
        const char* message;
    };
    // Some rows break two rules to fix the order of the checks: 3 x 3 at 16 bits must report the
    // size, and the 8-bit colour-mapped and grey-scale images the type, not the depth.
    const Case cases[] = {
        {"1 x 1", 0, 2, 1, 1, 24, kSize},
        {"3 x 4", 0, 2, 3, 4, 24, kSize},
        {"1024 x 1024", 0, 2, 1024, 1024, 24, kSize},
        {"512 x 1024", 0, 2, 512, 1024, 24, kSize},
        {"3 x 3 at 16 bits: size first", 0, 2, 3, 3, 16, kSize},
        {"16 bits", 0, 2, 4, 4, 16, kBits},
        {"8 bits", 0, 2, 4, 4, 8, kBits},
        {"run-length true-colour", 0, 10, 4, 4, 24, kType},
        {"colour-mapped", 1, 1, 4, 4, 8, kType},
        {"colour map present on type 2", 1, 2, 4, 4, 24, kType},
        {"grey-scale", 0, 3, 4, 4, 8, kType},
    };
    TempDir dir;
    for (const Case& c : cases) {
        TgaFile f;
        f.colourMapType = c.colourMapType;
        f.imageType = c.imageType;
        f.width = c.width;
        f.height = c.height;
        f.depth = c.depth;
        // Except for 1 x 1, three bytes are too few for the size claimed, so the header error must
        // be reported rather than missing data.
        f.pixels = "xyz";
        dir.Write("bad.tga", Bytes(f));
        ImageRead r;
        Read(dir.File("bad.tga"), r);
        EXPECT_EQ(r.pixels, nullptr) << c.what;
        // A refused header must not reach the out values: components stays 3 even where the file
        // says 8 or 16 bits.
        EXPECT_EQ(r.width, -1) << c.what;
        EXPECT_EQ(r.height, -1) << c.what;
        EXPECT_EQ(r.components, 3) << c.what;
        // This must be fatal, because the next lines index the first message.
        ASSERT_EQ(r.messages.size(), 1u) << c.what;
        EXPECT_EQ(r.messages[0].text, c.message) << c.what;
        EXPECT_EQ(r.messages[0].caption, ":-(") << c.what;
        EXPECT_TRUE(r.messages[0].hasCaption) << c.what;
        EXPECT_EQ(r.messages[0].icon, MessageIcon::None) << c.what;
    }
}

TEST(TgaReaderTest, MissingAndHeaderlessFilesAreRefusedWithoutOutValues)
{
    TempDir dir;
    // The length is given because the bytes include zeros. The type at byte 2 is a valid 2 but the
    // size fields are missing, hence the size message below.
    dir.Write("stub.tga", std::string("\0\0\x02\0\0", 5));  // ends inside the header
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {dir.File("missing.tga"), "Nelze otev\xf8\xedt soubor s TGA texturou"},
        {dir.File("stub.tga"), "\x8apatn\xe9 rozm\xecry TGA textury"},
    };
    for (const Case& c : cases) {
        ImageRead r;
        Read(c.path, r);
        EXPECT_EQ(r.pixels, nullptr);
        EXPECT_EQ(r.width, -1);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].text, c.message);
        EXPECT_EQ(r.messages[0].caption, ":-(");
    }
}

TEST(TgaReaderTest, FileEndingInsidePixelDataIsBadDataButReportsItsSize)
{
    TempDir dir;
    TgaFile f;
    f.width = 8;
    f.height = 4;
    f.depth = 32;
    std::string file = Bytes(f);
    // The whole file is 18 + 8 * 4 * 4 = 146 bytes, so at 145 only the last alpha byte is missing.
    // The header was accepted by then, which is why size and components are reported without
    // pixels.
    file.resize(file.size() - 1);
    dir.Write("cut.tga", file);
    ImageRead r;
    Read(dir.File("cut.tga"), r);
    EXPECT_EQ(r.pixels, nullptr);
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(r.components, 4);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "\x8apatn\xe1 TGA data");
    EXPECT_EQ(r.messages[0].caption, ":-(");
    EXPECT_EQ(r.messages[0].icon, MessageIcon::None);
}

TEST(TgaReaderTest, EveryCutOfAFileIsRefusedWithOneBox)
{
    TempDir dir;
    TgaFile f;
    f.width = 4;
    f.height = 2;
    const std::string good = Bytes(f);
    // The whole file has 18 + 24 = 42 bytes, so lengths 0 to 41 are tried: up to 17 the cut falls
    // inside the header, from 18 on in the pixels. Neither an empty file nor any other cut may
    // give two boxes or none.
    for (size_t length = 0; length < good.size(); ++length) {
        dir.Write("cut.tga", good.substr(0, length));
        ImageRead r;
        Read(dir.File("cut.tga"), r);
        EXPECT_EQ(r.pixels, nullptr) << length;
        EXPECT_EQ(r.messages.size(), 1u) << length;
    }
}
