/*
 * Turns an SGI file, which stores each channel as a separate plane, into interleaved RGBA pixels.
 * ReadSgiImage drives the rest: OpenSgiImage checks the header and loads the row tables,
 * RowsInsideFile tests the rows that will be needed, and ReadSgiRow then fetches one channel row
 * at a time for weaving together. LocateRow works out file positions both for that test and for
 * the reading. An SgiImage owns its file, scratch buffer and tables, so whoever gets one from
 * OpenSgiImage must hand it to CloseSgiImage.
 */
#include "textures/SgiImage.h"

#include "base/Texts.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kTextSgiOutOfMemory[] = "Nedostatek Pam\xecti";
const char kTextSgiFileMissing[] = "Nenalezen soubor s Texturou";

const int64_t kSgiHeaderBytes = 512;
const int kSgiBasicHeaderBytes = 12;
const int kRunLengthStorage = 1;
// With one pixel per packet an encoded row takes two bytes a pixel plus an end byte, so 256 leaves
// ample room; at the largest side the buffer is 256 * 4096 bytes = 1 MiB.
const int64_t kScratchRowsPerPixelRow = 256;

const unsigned char kPacketCountMask = 0x7f;
const unsigned char kPacketLiteralBit = 0x80;

void Show(const char* text) { ShowMessageBox(text, kCaptionSad, MessageIcon::None); }

[[noreturn]] void OutOfMemory()
{
    Show(kTextSgiOutOfMemory);
    std::exit(1);
}

// Never returns null, so callers do not test the result. The zero fill matters too: it leaves the
// pointers of a new SgiImage null until they are set.
void* AllocateOrExit(size_t bytes)
{
    // calloc: a zero-sized table must still be a valid pointer to free
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block)
        OutOfMemory();
    return block;
}

uint16_t BigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t BigEndian32(const unsigned char* p)
{
    // Widened before shifting: a first byte of 0x80 or more, promoted to a signed int, would be
    // shifted into the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Looks at the high byte only: 0x0101 is run-length, 0x0001 verbatim, and any other storage value
// is read as verbatim too.
bool IsRunLength(const SgiImage* image) { return (image->type >> 8) == kRunLengthStorage; }

// Counts every channel of the header, read or not, because this decides where the length table
// starts in the file.
int64_t TableEntries(const SgiImage* image) { return static_cast<int64_t>(image->ysize) * image->zsize; }

int ChannelsRead(const SgiImage* image);

// Entries of each table the reader keeps: those of the channels it reads.
// Channels past the fourth are never read, however many the header gives.
int64_t EntriesKept(const SgiImage* image) { return static_cast<int64_t>(image->ysize) * ChannelsRead(image); }

int64_t ScratchBytes(const SgiImage* image) { return kScratchRowsPerPixelRow * image->xsize; }

// Reads a table of big-endian 32-bit entries; false when the file runs out.
bool ReadTable(std::FILE* file, int64_t entries, uint32_t* table)
{
    unsigned char bytes[4];
    for (int64_t i = 0; i < entries; ++i) {
        if (std::fread(bytes, 1, 4, file) != 4)
            return false;
        table[i] = BigEndian32(bytes);
    }
    return true;
}

// Where row y of channel z lies in the file; false when it lies outside the
// file or the tables, or would not fit the scratch buffer. Offsets run to
// 4 GiB, past what a 32-bit long holds.
bool LocateRow(const SgiImage* image, int y, int z, int64_t& position, int64_t& bytes)
{
    if (y < 0 || y >= image->ysize || z < 0)
        return false;
    // Rows are numbered plane by plane: with 64 rows of 64 pixels, row 2 of channel 1 is k = 2 + 1
    // * 64 = 66, which a verbatim file holds at 512 + 66 * 64 = 4736.
    const int64_t k = y + static_cast<int64_t>(z) * image->ysize;
    if (IsRunLength(image)) {
        if (k >= EntriesKept(image))
            return false;
        position = static_cast<int64_t>(image->rowOffsets[k]);
        bytes = image->rowLengths[k];
        // A length with its top bit set in the file has become negative in the signed table and is
        // refused here.
        if (bytes < 0 || bytes > ScratchBytes(image))
            return false;
    } else {
        position = kSgiHeaderBytes + k * image->xsize;
        bytes = image->xsize;
    }
    // The first test keeps the subtraction from going negative; an empty row exactly at the end of
    // the file passes.
    return position <= image->fileBytes && bytes <= image->fileBytes - position;
}

// Decodes packets into at most xsize bytes; stops at a count of 0 or when the
// encoded bytes run out, whichever comes first.
void DecodeRow(const unsigned char* in, long inBytes, unsigned char* out, long outBytes)
{
    long i = 0;
    long o = 0;
    while (i < inBytes && o < outBytes) {
        const unsigned char control = in[i++];
        long count = control & kPacketCountMask;
        if (count == 0)
            break;
        if (count > outBytes - o)
            count = outBytes - o;
        if (control & kPacketLiteralBit) {
            if (count > inBytes - i)
                count = inBytes - i;
            std::memcpy(out + o, in + i, static_cast<size_t>(count));
            // Steps by the full count even when the copy was cut. Either cut ends the loop: the
            // output is full, or i has reached or passed the end of the input.
            i += control & kPacketCountMask;
        } else {
            if (i >= inBytes)
                break;
            std::memset(out + o, in[i++], static_cast<size_t>(count));
        }
        o += count;
    }
}

int ChannelsRead(const SgiImage* image)
{
    if (image->zsize >= 4)
        return 4;
    // No channels counts as one, matching the last branch of ReadSgiImage, which reads channel 0
    // as luminance.
    return image->zsize == 0 ? 1 : image->zsize;
}

// Runs before the pixel block is allocated, so a header promising more rows than the file holds
// costs no large allocation. Run-length rows may lie anywhere in the file and are therefore tested
// one by one.
bool RowsInsideFile(const SgiImage* image)
{
    const int channels = ChannelsRead(image);
    int64_t position = 0;
    int64_t bytes = 0;
    if (!IsRunLength(image))  // verbatim rows follow one another: the last one decides
        return image->ysize == 0 || LocateRow(image, image->ysize - 1, channels - 1, position, bytes);
    for (int z = 0; z < channels; ++z)
        for (int y = 0; y < image->ysize; ++y)
            if (!LocateRow(image, y, z, position, bytes))
                return false;
    return true;
}

}  // namespace

SgiImage* OpenSgiImage(const char* fileName)
{
    SgiImage* image = static_cast<SgiImage*>(AllocateOrExit(sizeof(SgiImage)));

    image->file = OpenFile(fileName, "rb");
    if (!image->file) {
        Show(kTextSgiFileMissing);
        // As perror would print it, but with the open's own error: showing
        // the box has changed errno since.
        std::fprintf(stderr, "%s: %s\n", fileName, LastOpenFailure());
        std::exit(1);
    }

    unsigned char header[kSgiBasicHeaderBytes];
    const bool headerRead = std::fread(header, 1, sizeof(header), image->file) == sizeof(header);
    image->magic = BigEndian16(header);
    image->type = static_cast<uint16_t>((header[2] << 8) | header[3]);
    image->dimension = BigEndian16(header + 4);
    image->xsize = BigEndian16(header + 6);
    image->ysize = BigEndian16(header + 8);
    image->zsize = BigEndian16(header + 10);

    image->fileBytes = -1;
    // This leaves the stream at the end of the file, so each later read has to seek first.
    if (SeekFile(image->file, 0, SEEK_END))
        image->fileBytes = TellFile(image->file);

    // A size still at -1 fails here as well. Run-length without channels must be refused: its
    // tables would be empty, yet EntriesKept would ask for ysize entries, as ChannelsRead turns 0
    // into 1.
    const bool sane = headerRead && image->fileBytes >= kSgiHeaderBytes && image->xsize <= kSgiLargestSide &&
                      image->ysize <= kSgiLargestSide && !(IsRunLength(image) && image->zsize == 0);
    // Both tables must lie inside the file before anything is sized by them.
    const bool tablesFit =
        sane && (!IsRunLength(image) || TableEntries(image) <= (image->fileBytes - kSgiHeaderBytes) / 8);
    if (!tablesFit) {
        Show(kTextTextureCannotLoad);
        std::fclose(image->file);
        std::free(image);
        return nullptr;
    }

    image->scratch = static_cast<unsigned char*>(AllocateOrExit(ScratchBytes(image)));
    if (IsRunLength(image)) {
        const int64_t n = EntriesKept(image);
        image->rowOffsets = static_cast<uint32_t*>(AllocateOrExit(n * sizeof(uint32_t)));
        image->rowLengths = static_cast<int32_t*>(AllocateOrExit(n * sizeof(int32_t)));
        uint32_t* lengths = reinterpret_cast<uint32_t*>(image->rowLengths);
        // Skips the whole offset table, including channels that are not kept: 64 rows of 5
        // channels put the lengths at 512 + 4 * 320 = 1792, though only 256 offsets were read.
        const int64_t lengthTableAt = kSgiHeaderBytes + 4 * TableEntries(image);
        if (!SeekFile(image->file, kSgiHeaderBytes, SEEK_SET) || !ReadTable(image->file, n, image->rowOffsets) ||
            !SeekFile(image->file, lengthTableAt, SEEK_SET) || !ReadTable(image->file, n, lengths)) {
            Show(kTextTextureCannotLoad);
            CloseSgiImage(image);
            return nullptr;
        }
    }
    return image;
}

bool ReadSgiRow(SgiImage* image, unsigned char* destination, int y, int z)
{
    // Cleared first because DecodeRow may stop early and leaves the remaining bytes untouched.
    std::memset(destination, 0, image->xsize);
    int64_t position = 0;
    int64_t bytes = 0;
    if (!LocateRow(image, y, z, position, bytes))
        return false;
    if (!SeekFile(image->file, position, SEEK_SET))
        return false;
    if (IsRunLength(image)) {
        if (std::fread(image->scratch, 1, static_cast<size_t>(bytes), image->file) != static_cast<size_t>(bytes))
            return false;
        // The length fits a long of 32 bits, as LocateRow limits it to the scratch size.
        DecodeRow(image->scratch, bytes, destination, image->xsize);
        return true;
    }
    return std::fread(destination, 1, image->xsize, image->file) == image->xsize;
}

void CloseSgiImage(SgiImage* image)
{
    // Also serves a half-opened image: tables that were not allocated are null, which free
    // accepts.
    std::fclose(image->file);
    std::free(image->scratch);
    std::free(image->rowOffsets);
    std::free(image->rowLengths);
    std::free(image);
}

unsigned char* ReadSgiImage(const char* fileName, int32_t& width, int32_t& height, int32_t& components,
                            const char** refusal)
{
    // Set to the failure text up front and cleared only at the end, so each return of null in
    // between reports it.
    if (refusal)
        *refusal = kTextTextureCannotLoad;
    SgiImage* image = OpenSgiImage(fileName);
    if (!image)
        return nullptr;
    width = image->xsize;
    height = image->ysize;
    components = image->zsize;

    const size_t rowBytes = image->xsize;
    const size_t pixelCount = rowBytes * image->ysize;
    unsigned char* block = nullptr;
    unsigned char* red = nullptr;
    unsigned char* green = nullptr;
    unsigned char* blue = nullptr;
    unsigned char* alpha = nullptr;
    bool loaded = RowsInsideFile(image);
    if (loaded) {
        // never a null block for an empty image: null means failure to the caller
        block = static_cast<unsigned char*>(std::malloc(pixelCount ? pixelCount * 4 : 1));
        red = static_cast<unsigned char*>(std::malloc(rowBytes ? rowBytes : 1));
        green = static_cast<unsigned char*>(std::malloc(rowBytes ? rowBytes : 1));
        blue = static_cast<unsigned char*>(std::malloc(rowBytes ? rowBytes : 1));
        alpha = static_cast<unsigned char*>(std::malloc(rowBytes ? rowBytes : 1));
        loaded = block && red && green && blue && alpha;
    }

    unsigned char* out = block;
    // The first row that fails clears loaded, which stops the loop and sends the block to be freed
    // below.
    for (int y = 0; loaded && y < image->ysize; ++y) {
        if (image->zsize >= 4) {
            loaded = ReadSgiRow(image, red, y, 0) && ReadSgiRow(image, green, y, 1) && ReadSgiRow(image, blue, y, 2) &&
                     ReadSgiRow(image, alpha, y, 3);
            for (size_t x = 0; loaded && x < rowBytes; ++x, out += 4) {
                out[0] = red[x];
                out[1] = green[x];
                out[2] = blue[x];
                out[3] = alpha[x];
            }
        } else if (image->zsize == 3) {
            loaded = ReadSgiRow(image, red, y, 0) && ReadSgiRow(image, green, y, 1) && ReadSgiRow(image, blue, y, 2);
            for (size_t x = 0; loaded && x < rowBytes; ++x, out += 4) {
                out[0] = red[x];
                out[1] = green[x];
                out[2] = blue[x];
                out[3] = 255;
            }
        } else if (image->zsize == 2) {
            loaded = ReadSgiRow(image, red, y, 0) && ReadSgiRow(image, alpha, y, 1);
            for (size_t x = 0; loaded && x < rowBytes; ++x, out += 4) {
                out[0] = out[1] = out[2] = red[x];
                out[3] = alpha[x];
            }
        } else {
            loaded = ReadSgiRow(image, red, y, 0);
            for (size_t x = 0; loaded && x < rowBytes; ++x, out += 4) {
                out[0] = out[1] = out[2] = red[x];
                out[3] = 255;
            }
        }
    }

    CloseSgiImage(image);
    std::free(red);
    std::free(green);
    std::free(blue);
    std::free(alpha);
    if (!loaded) {
        std::free(block);
        Show(kTextTextureCannotLoad);
        return nullptr;
    }
    if (refusal)
        *refusal = nullptr;
    return block;
}
