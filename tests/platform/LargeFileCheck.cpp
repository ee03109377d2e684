// Files past 2 GiB, read by the program's own readers on each system:
//
//   korvel-large-file-check FOLDER
//
// writes sparse files into FOLDER (a few kilobytes on disk each), checks
// what the readers make of them, prints one line per check and ends with 0
// when every check held. Big stream reads, which go in pieces side by
// side, are checked there too. On Windows long is 32 bits, so what ftell and fseek
// say and reach stops at 2 GiB; the same program runs there under Wine
// (tools/test-windows.sh) and here as a test, where a 64-bit long hides the
// difference. Plain main(): the Windows build has no test framework.

#include "base/AttributeText.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "textures/SgiImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Past 2^31 and 2^32 - 2^31 both: a 32-bit long can say neither, and an
// unsigned 32-bit SGI row offset can still point there.
constexpr int64_t kFar = (int64_t(3) << 30) + 4096;

int failures = 0;

void Check(bool held, const std::string& what)
{
    std::printf("%s: %s\n", held ? "ok" : "FAILED", what.c_str());
    if (!held)
        ++failures;
}

// The bytes at each offset, with nothing (a hole, read as zeros) between.
bool WriteSparse(const std::string& name, const std::string& head, int64_t farAt, const std::string& far)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    ok = ok && SeekFile(file, farAt, SEEK_SET) && std::fwrite(far.data(), 1, far.size(), file) == far.size();
    return std::fclose(file) == 0 && ok;
}

std::string BigEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

void TellAndSeek(const std::string& folder)
{
    const std::string name = folder + "/far.dat";
    Check(WriteSparse(name, "head", kFar, "far"), "a sparse file to 3 GiB is written");
    std::FILE* file = OpenFile(name.c_str(), "rb");
    Check(file != nullptr, "it opens");
    if (!file)
        return;
    Check(SeekFile(file, 0, SEEK_END) && TellFile(file) == kFar + 3, "its end is told past 3 GiB");
    char got[4] = {};
    Check(SeekFile(file, kFar, SEEK_SET) && std::fread(got, 1, 3, file) == 3 && std::string(got) == "far",
          "the bytes there are reached from the start");
    Check(SeekFile(file, -kFar - 3, SEEK_CUR) && TellFile(file) == 0 && std::fread(got, 1, 4, file) == 4 &&
              std::string(got, 4) == "head",
          "and the start from there");
    std::fclose(file);
}

// A block read from a stream that stands past 3 GiB: the reader counts it,
// goes back to where it started and reads it.
void BraceBlockFarIn(const std::string& folder)
{
    const std::string name = folder + "/far.atr";
    const std::string text = "Far\n{\n*GROUPMEMBER 7\n}\nNext\n{\n}\n";
    Check(WriteSparse(name, "", kFar, text), "an attribute file with a block past 3 GiB is written");
    std::FILE* file = OpenFile(name.c_str(), "rb");
    if (!file)
        return Check(false, "it opens");
    long length = 0;
    char* block = SeekFile(file, kFar + 5, SEEK_SET) ? ReadBraceBlock(file, &length) : nullptr;
    Check(block && std::string(block) == "\n*GROUPMEMBER 7\n}" && length == 17, "the block is read whole");
    Check(TellFile(file) == kFar + 22, "the stream is left after its closing brace");
    delete[] block;
    std::fclose(file);
}

// A run-length SGI texture of one row whose encoded bytes lie past 3 GiB.
void SgiRowFarIn(const std::string& folder)
{
    const std::string name = folder + "/far.rgb";
    std::string header = BigEndian(474, 2) + BigEndian(0x0101, 2) + BigEndian(2, 2) + BigEndian(2, 2) +
                         BigEndian(1, 2) + BigEndian(1, 2);
    header.resize(512, '\0');
    header += BigEndian(static_cast<uint32_t>(kFar), 4) + BigEndian(4, 4);
    // Two literal bytes, then the end of the row.
    Check(WriteSparse(name, header, kFar, std::string("\x82\x40\xc0\x00", 4)),
          "an SGI texture with its row past 3 GiB is written");
    int32_t width = 0, height = 0, components = 0;
    unsigned char* pixels = ReadSgiImage(name.c_str(), width, height, components);
    const unsigned char expected[8] = {0x40, 0x40, 0x40, 0xff, 0xc0, 0xc0, 0xc0, 0xff};
    Check(pixels && width == 2 && height == 1 && std::memcmp(pixels, expected, 8) == 0, "its row is read from there");
    std::free(pixels);
}

// Big reads of the stream, which go in pieces side by side: the bytes and
// the stream's place afterwards are those of one fread, past 3 GiB as well,
// and from a stream whose C library buffer already holds bytes ahead.
void StreamReadsFarIn(const std::string& folder)
{
    const std::string name = folder + "/far.bin";
    const int64_t size = int64_t(11) << 20;  // fewer than three 4 MiB pieces
    const int64_t at = kFar - (int64_t(4) << 20);
    std::string far(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < far.size(); ++i)
        far[i] = static_cast<char>((i * 2654435761u) >> 13);
    Check(WriteSparse(name, "head", at, far), "a sparse file with 11 MiB near 3 GiB is written");
    const struct {
        int64_t start;     // from the file's start
        int64_t length;    // asked for
        int64_t expected;  // read
        bool buffered;     // one byte read through the C library first
        const char* what;
    } reads[] = {
        {at, size, size, false, "a read of all of it gives its bytes"},
        {at + 1000, size, size - 1000, false, "a read asked past the end gives the bytes up to it"},
        {at + 12345 - 1, size - 20000, size - 20000, true, "a read after the C library's buffer gives the next bytes"},
        {at - (int64_t(1) << 20), int64_t(9) << 20, int64_t(9) << 20, false,
         "a read that begins in the hole before them gives zeros, then them"},
    };
    for (const auto& r : reads) {
        std::FILE* file = OpenFile(name.c_str(), "rb");
        if (!file) {
            Check(false, "it opens");
            return;
        }
        int64_t from = r.start;
        bool ok = SeekFile(file, from, SEEK_SET);
        if (r.buffered) {
            ok = ok && std::fgetc(file) == static_cast<unsigned char>(far[static_cast<size_t>(from - at)]);
            ++from;
        }
        std::string into(static_cast<size_t>(r.length), 'x');
        ok = ok && ReadStream(file, &into[0], into.size()) == static_cast<std::size_t>(r.expected);
        for (int64_t i = 0; ok && i < r.expected; ++i) {
            const int64_t offset = from + i;
            const char wanted = offset < at ? '\0' : far[static_cast<size_t>(offset - at)];
            ok = into[static_cast<size_t>(i)] == wanted;
        }
        const int64_t after = from + r.expected;
        ok = ok && TellFile(file) == after;
        const int next = std::fgetc(file);
        ok = ok && next == (after < at + size ? static_cast<unsigned char>(far[static_cast<size_t>(after - at)]) : EOF);
        Check(ok, r.what);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-large-file-check FOLDER\n");
        return 2;
    }
    // A refused texture would wait in a box for a user; the test reads the
    // box's text from here instead.
    BeginMessageCapture();
    const std::string folder = argv[1];
    TellAndSeek(folder);
    BraceBlockFarIn(folder);
    SgiRowFarIn(folder);
    StreamReadsFarIn(folder);
    for (const CapturedMessage& box : CapturedMessages())
        Check(false, "no box, but: " + box.text);
    EndMessageCapture();
    for (const char* file : {"far.dat", "far.atr", "far.rgb", "far.bin"})
        std::remove((folder + "/" + file).c_str());
    return failures == 0 ? 0 : 1;
}
