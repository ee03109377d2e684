/*
 * Builds SGI image files in memory, verbatim and run-length encoded, has ReadSgiImage read them
 * from a temporary folder, and checks the pixels, sizes and message boxes that result. Sample is
 * the common source of pixels: Verbatim and EncodedSamples store them in the two ways, and
 * ExpectedImage gives the RGBA they must become. RleFile can override single table entries, which
 * is how files with damaged tables are made. A missing or irregular file ends the process, so
 * those cases run as death tests in a child process.
 */
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "support/ImageRead.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"
#include "textures/SgiImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kCannotLoad[] = "Textura nejde nahr\xe1t";

// High byte first, as in the whole format: 474 is stored as 01 da. It overwrites, so s must
// already reach at + 1.
void Put16(std::string& s, size_t at, unsigned v)
{
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v & 0xff);
}

void Append32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xff);
}

std::string Header(int storage, int xsize, int ysize, int zsize)
{
    std::string s(512, '\0');
    Put16(s, 0, 474);
    s[2] = static_cast<char>(storage);
    s[3] = 1;
    Put16(s, 4, 3);
    Put16(s, 6, xsize);
    Put16(s, 8, ysize);
    Put16(s, 10, zsize);
    return s;
}

// Channel value of pixel x in row y of channel z: distinct in every channel.
unsigned char Sample(int x, int y, int z) { return static_cast<unsigned char>(1 + x + 10 * y + 50 * z); }

// Channels are stored whole, one after the other, so value (x, y, z) is at 512 + x + xsize * (y +
// ysize * z). In a 3x2 file (1, 1, 2) is at 512 + 1 + 3 * 5 = 528.
std::string Verbatim(int xsize, int ysize, int zsize, int storage = 0)
{
    std::string s = Header(storage, xsize, ysize, zsize);
    for (int z = 0; z < zsize; ++z)
        for (int y = 0; y < ysize; ++y)
            for (int x = 0; x < xsize; ++x)
                s += static_cast<char>(Sample(x, y, z));
    return s;
}

// Run-length file whose rows are given already encoded; row y of channel z is
// rows[y + z * ysize]. Offsets and lengths follow the rows unless overridden.
struct RleFile {
    int xsize, ysize, zsize;
    std::vector<std::string> rows;
    // May be shorter than rows; rows past its end keep the computed value, so {-1, 9} changes row
    // 1 alone.
    std::vector<long> offsetOverride;  // -1 keeps the computed one
    std::vector<long> lengthOverride;
};

// Layout: header, all offsets, all lengths, then the rows. Each row takes 8 table bytes, so with 6
// rows the first one starts at 512 + 48 = 560.
std::string Bytes(const RleFile& f)
{
    std::string s = Header(1, f.xsize, f.ysize, f.zsize);
    const size_t n = f.rows.size();
    uint32_t at = static_cast<uint32_t>(512 + 8 * n);
    std::string tables;
    std::string lengths;
    std::string data;
    for (size_t k = 0; k < n; ++k) {
        const long offset =
            k < f.offsetOverride.size() && f.offsetOverride[k] != -1 ? f.offsetOverride[k] : static_cast<long>(at);
        const long length = k < f.lengthOverride.size() && f.lengthOverride[k] != -1
                                ? f.lengthOverride[k]
                                : static_cast<long>(f.rows[k].size());
        // The cast keeps the low 32 bits, so a length of -5 is stored as fffffffb.
        Append32(tables, static_cast<uint32_t>(offset));
        Append32(lengths, static_cast<uint32_t>(length));
        data += f.rows[k];
        // Advances by the row's real size and not by an overridden length, so one damaged entry
        // leaves the offsets of the later rows right.
        at += static_cast<uint32_t>(f.rows[k].size());
    }
    return s + tables + lengths + data;
}

// Encodes row y of channel z of the Sample image: a literal packet of the
// first half, then a repeat packet for each remaining byte.
RleFile EncodedSamples(int xsize, int ysize, int zsize)
{
    // With xsize 5 a row is 82 and two values, then 01 and a value three times, then 00: 10 bytes.
    // The literal count must be 1 to 127 to fit its seven bits and not end the row, so xsize must
    // be 2 to 255.
    RleFile f{xsize, ysize, zsize, {}, {}, {}};
    for (int z = 0; z < zsize; ++z) {
        for (int y = 0; y < ysize; ++y) {
            std::string row;
            const int literal = xsize / 2;
            row += static_cast<char>(0x80 | literal);
            for (int x = 0; x < literal; ++x)
                row += static_cast<char>(Sample(x, y, z));
            for (int x = literal; x < xsize; ++x) {
                row += '\x01';
                row += static_cast<char>(Sample(x, y, z));
            }
            row += '\0';
            f.rows.push_back(row);
        }
    }
    return f;
}

// The pixel the reader must make of the Sample image with zsize channels.
std::string ExpectedPixel(int x, int y, int zsize)
{
    const unsigned char l = Sample(x, y, 0);
    unsigned char p[4];
    // A fifth channel leaves no trace in the pixel; the fourth is still the alpha.
    if (zsize >= 4) {
        p[0] = l;
        p[1] = Sample(x, y, 1);
        p[2] = Sample(x, y, 2);
        p[3] = Sample(x, y, 3);
    } else if (zsize == 3) {
        p[0] = l;
        p[1] = Sample(x, y, 1);
        p[2] = Sample(x, y, 2);
        p[3] = 255;
    } else if (zsize == 2) {
        // Two channels are grey and alpha: the first fills red, green and blue.
        p[0] = p[1] = p[2] = l;
        p[3] = Sample(x, y, 1);
    } else {
        p[0] = p[1] = p[2] = l;
        p[3] = 255;
    }
    return std::string(reinterpret_cast<char*>(p), 4);
}

std::string ExpectedImage(int xsize, int ysize, int zsize)
{
    std::string s;
    for (int y = 0; y < ysize; ++y)
        for (int x = 0; x < xsize; ++x)
            s += ExpectedPixel(x, y, zsize);
    return s;
}

// The RGBA bytes read.
std::string Image(const ImageRead& r)
{
    // Needs pixels that are not null, so the caller asserts that first.
    return std::string(reinterpret_cast<const char*>(r.pixels), 4u * r.width * r.height);
}

// Uses one file name for every image, so a later image in the same folder takes the place of the
// earlier one.
void Read(const TempDir& dir, const std::string& bytes, ImageRead& r)
{
    dir.Write("image.rgb", bytes);
    r.From(ReadSgiImage, dir.File("image.rgb"));
}

}  // namespace

TEST(SgiImageTest, VerbatimAndRunLengthGiveTheSameRgbaForOneToFiveChannels)
{
    TempDir dir;
    for (int zsize = 1; zsize <= 5; ++zsize) {
        const std::string expected = ExpectedImage(3, 2, zsize);
        // Storage byte 2 must be read just like 0, as verbatim.
        const std::string files[] = {Verbatim(3, 2, zsize), Verbatim(3, 2, zsize, 2),
                                     Bytes(EncodedSamples(3, 2, zsize))};
        const char* kinds[] = {"verbatim", "storage byte 2", "run-length"};
        for (int i = 0; i < 3; ++i) {
            ImageRead r;
            Read(dir, files[i], r);
            ASSERT_NE(r.pixels, nullptr) << kinds[i] << " zsize " << zsize;
            EXPECT_TRUE(r.messages.empty());
            EXPECT_EQ(r.width, 3);
            EXPECT_EQ(r.height, 2);
            // The count reported is the file's own, 1 to 5, although the pixels have four bytes in
            // each case.
            EXPECT_EQ(r.components, zsize);
            EXPECT_EQ(Image(r), expected) << kinds[i] << " zsize " << zsize;
        }
    }
}

TEST(SgiImageTest, RunLengthRepeatsAndEndsRowAtCountZero)
{
    TempDir dir;
    RleFile f{6, 2, 1, {}, {}, {}};
    // The lengths are passed because the rows hold zero bytes, at which a plain C string would
    // end.
    f.rows.push_back(std::string("\x03\x07\x82\x01\x02\x01\x09\0", 8));  // 7 7 7 1 2 9
    f.rows.push_back(std::string("\x02\x05\0\x04\x06", 5));              // 5 5, then ends
    ImageRead r;
    Read(dir, Bytes(f), r);
    ASSERT_NE(r.pixels, nullptr);
    // The 04 06 behind the zero count of the second row must not be decoded as four sixes; the
    // pixels not reached are 0.
    const unsigned char rows[2][6] = {{7, 7, 7, 1, 2, 9}, {5, 5, 0, 0, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            const unsigned char* p = r.pixels + 4 * (y * 6 + x);
            EXPECT_EQ(p[0], rows[y][x]) << x << "," << y;
            EXPECT_EQ(p[2], rows[y][x]) << x << "," << y;
            EXPECT_EQ(p[3], 255) << x << "," << y;
        }
}

TEST(SgiImageTest, PacketsBeyondTheRowOrTheEncodedBytesAreCutOff)
{
    TempDir dir;
    RleFile f{3, 3, 1, {}, {}, {}};
    f.rows.push_back(std::string("\x7f\x04\0", 3));                // repeats 127 times into 3
    f.rows.push_back(std::string("\x85\x01\x02\x03\x04\x05", 6));  // literal 5 into 3
    // 01 08 gives one 8; the literal then claims five bytes but only 09 is left, so the third
    // pixel stays 0. This row also ends the file, so reading on would leave the file's bytes.
    f.rows.push_back(std::string("\x01\x08\x85\x09", 4));          // literal runs past the row's bytes
    ImageRead r;
    Read(dir, Bytes(f), r);
    ASSERT_NE(r.pixels, nullptr);
    const unsigned char expected[9] = {4, 4, 4, 1, 2, 3, 8, 9, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.pixels[4 * i], expected[i]) << i;
}

TEST(SgiImageTest, DamagedFilesAreRefusedWithoutReadingOutsideTheFile)
{
    RleFile good = EncodedSamples(4, 2, 3);
    // 608 here: 512 of header, 48 of tables and six rows of 8 bytes.
    const long past = static_cast<long>(Bytes(good).size());
    auto withOffset = [&](long offset) {
        RleFile f = good;
        f.offsetOverride = {-1, offset};
        return Bytes(f);
    };
    // Entry 2 is row 0 of the second channel, as ysize is 2; its data starts at 560 + 2 * 8 = 576.
    auto withLength = [&](long length) {
        RleFile f = good;
        f.lengthOverride = {-1, -1, length};
        return Bytes(f);
    };
    std::string shortVerbatim = Verbatim(4, 4, 3);
    shortVerbatim.resize(shortVerbatim.size() - 1);
    // One byte short of complete tables: 559 bytes where six rows need 560.
    std::string shortTables = Bytes(good).substr(0, 512 + 8 * 6 - 1);
    std::string emptyRle = Header(1, 4, 4, 0) + std::string(64, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        // Whether a width was given before the refusal. Damage in the row data or in a row's table
        // entry is found after that; a short header, refused sizes or incomplete tables are found
        // before, and the width is still -1.
        bool sizeReported;
    };
    // The huge claim asks for 4000 * 65000 * 8 = 2080000000 bytes of tables from a file of 512
    // bytes.
    const Case cases[] = {
        {"empty file", "", false},
        {"header cut at 11 bytes", Verbatim(2, 2, 1).substr(0, 11), false},
        {"header cut at 300 bytes", Verbatim(2, 2, 1).substr(0, 300), false},
        {"side beyond the largest", Verbatim(kSgiLargestSide + 1, 1, 1), false},
        {"run-length without channels", emptyRle, false},
        {"tables longer than the file", shortTables, false},
        {"huge table claim", Header(1, 4, 4000, 65000), false},
        {"verbatim cut inside the last row", shortVerbatim, true},
        {"row offset past the end", withOffset(past), true},
        {"row starting at the last byte", withOffset(past - 1), true},
        {"row offset near 4 GiB", withOffset(0xfffffff0L), true},
        {"negative row length", withLength(-5), true},
        {"row longer than the scratch buffer", withLength(256 * 4 + 1), true},
        {"row length past the end", withLength(past), true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        ImageRead r;
        Read(dir, c.bytes, r);
        EXPECT_EQ(r.pixels, nullptr) << c.what;
        ASSERT_EQ(r.messages.size(), 1u) << c.what;
        EXPECT_EQ(r.messages[0].text, kCannotLoad) << c.what;
        EXPECT_EQ(r.messages[0].caption, ":-(") << c.what;
        EXPECT_EQ(r.messages[0].icon, MessageIcon::None) << c.what;
        EXPECT_EQ(r.width != -1, c.sizeReported) << c.what;
    }
}

namespace {
void PrintCapturedOnExit()
{
    for (const CapturedMessage& m : CapturedMessages())
        std::fprintf(stderr, "[box %s|%s]\n", m.text.c_str(), m.caption.c_str());
}

// ReadSgiImage is expected to end the process itself, so the captured boxes can be printed only
// from an exit handler. EXPECT_EXIT then finds them on the child's standard error; if the read
// returned, the death test would fail.
void ReadCapturingUntilExit(const std::string& path)
{
    BeginMessageCapture();
    std::atexit(PrintCapturedOnExit);
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    ReadSgiImage(path.c_str(), width, height, components);
}
}  // namespace

TEST(SgiImageTest, MissingFileEndsTheProcessAfterItsBox)
{
    TempDir dir;
    const std::string path = dir.File("nothing.rgb");
#if defined(_WIN32)
    // GoogleTest's own simple expressions on Windows: no groups, and a dot
    // that stops at a line end (CR LF there).
    EXPECT_EXIT(ReadCapturingUntilExit(path), testing::ExitedWithCode(1),
                "nothing.rgb: No such file or directory\\s+"
                "\\[box Nenalezen soubor s Texturou\\|:-\\(\\]");
#else
    // The error line comes before the box, as the box is printed by the exit handler. In these
    // POSIX expressions the dot also matches a line end, so .* can join the two lines.
    EXPECT_EXIT(ReadCapturingUntilExit(path), testing::ExitedWithCode(1),
                "nothing.rgb: No such file or directory.*"
                "\\[box Nenalezen soubor s Texturou\\|:-\\(\\]");
#endif
}

// The box is really shown here (it falls back to standard error without a
// display), and showing it must not change the error the line names.
void ReadShowingBoxesUntilExit(const std::string& path)
{
#if defined(_WIN32)
    // Windows always has a desktop to show a box on, and a shown box waits
    // for its user: the stand-in, which shows none, is what is left.
    UseWindowStandIn(true);
#else
    // Runs in the death test's child, so the test program itself keeps its display variables.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
#endif
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    ReadSgiImage(path.c_str(), width, height, components);
}

TEST(SgiImageTest, TheLineAfterTheBoxNamesTheFilesOwnError)
{
    TempDir dir;
    // The file inside is there to make folder.rgb a folder.
    dir.Write("folder.rgb/inside", "x");
    // A missing file, a folder and a device. On Linux the device is /dev/zero, which has no end,
    // so it has to be refused by its kind and not by reading it.
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {dir.File("nothing.rgb"), "nothing.rgb: No such file or directory"},
        {dir.File("folder.rgb"), "folder.rgb: not a regular file"},
        {kEndlessDevice, std::string(kEndlessDevice) + ": not a regular file"},
    };
    for (const auto& c : cases)
#if defined(_WIN32)
        EXPECT_EXIT(ReadShowingBoxesUntilExit(c.path), testing::ExitedWithCode(1),
                    std::string("Nenalezen soubor s Texturou\\s+\\S*") + c.line + "\\s")
            << c.path;
#else
        // The box text comes first here, being written when the box is shown, before the line with
        // the error. The optional group allows for one more line between them, and the .* after it
        // for the folder in front of the file name.
        EXPECT_EXIT(ReadShowingBoxesUntilExit(c.path), testing::ExitedWithCode(1),
                    std::string("Nenalezen soubor s Texturou\n(.*\n)?.*") + c.line + "\n")
            << c.path;
#endif
}

TEST(SgiImageTest, EveryCutAndCorruptedRunLengthFileIsReadSafely)
{
    TempDir dir;
    const std::string good = Bytes(EncodedSamples(5, 3, 4));
    // The whole file has 512 + 8 * 12 + 12 * 10 = 728 bytes. Even the cut at 727, which loses only
    // the zero that ends the last row, must be refused, because that row's length then reaches
    // past the end.
    for (size_t length = 0; length < good.size(); ++length) {
        ImageRead r;
        Read(dir, good.substr(0, length), r);
        EXPECT_EQ(r.pixels, nullptr) << "cut at " << length;
        ASSERT_EQ(r.messages.size(), 1u) << "cut at " << length;
    }
    // Bytes changed in the tables and rows: any image or a refusal, never more
    // than one box; the sanitizer build checks that nothing outside is touched.
    uint32_t seed = 12345;
    // The fixed seed gives the same changes in each run, so a failure can be repeated. The low 8
    // bits are dropped because they repeat after short periods in a generator modulo a power of
    // two.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 500; ++round) {
        std::string bytes = good;
        // Changes one to three bytes, at 512 to 727; the header stays whole, so the file still
        // claims 5x3 with 4 channels.
        for (int flips = 1 + next() % 3; flips > 0; --flips)
            bytes[512 + next() % (bytes.size() - 512)] = static_cast<char>(next());
        ImageRead r;
        Read(dir, bytes, r);
        EXPECT_LE(r.messages.size(), 1u);
        // An image without a box or a box without an image: a refusal must not be silent, and an
        // image must not come with a complaint.
        EXPECT_EQ(r.pixels == nullptr, r.messages.size() == 1u);
    }
}
