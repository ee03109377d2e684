// korvel-libm-check: do sin, cos and acos give the same bits on Linux
// (glibc) and Windows (MinGW-w64's sincos, the C runtime DLL's acos) over the
// arguments the engine gives them, and do Korvel's own (math/Trigonometry.h)?
//
//   korvel-libm-check [OPTIONS] cases           the cases and their input counts
//   korvel-libm-check [OPTIONS] write CASE      every result of CASE, raw, to standard output
//   korvel-libm-check [OPTIONS] compare CASE    reads another run's `write CASE` on standard
//                                               input, counts what differs from this run's
//                                               and shows the first five inputs as hex bits
//   korvel-libm-check [OPTIONS] print CASE [FIRST [COUNT]]
//                                               inputs and results (double, then float) as
//                                               hex bits, a line each, for diff
//   --own       Korvel's Trigonometry in place of the C library's functions
//   --every N   every Nth input of the case only
//
// tools/libm-check.sh builds it on both systems and pipes the Linux run's
// results into the Windows one under Wine, for instance
//
//   build/tools/korvel-libm-check write turn | wine build-windows/korvel-libm-check.exe compare turn
//   build/tools/korvel-libm-check write dot | build/tools/korvel-libm-check --own compare dot
//
// (the second: Korvel's arc cosine against glibc's, on Linux). Under Wine the
// DLL's acos is Wine's own, so the Windows side of `dot` is Wine's, not a
// Windows machine's; MinGW's sincos is linked in and runs the x87 fsincos.
//
// A case walks every float of its range (a float's bit pattern counted up,
// so every value the engine can store, none skipped) and for each input
// reports the double results and what the engine makes of them:
//   turn  sin and cos of every float angle from -2^16 to 2^16 radians: the
//         angles Matrix4::Rotate gets from the keys (0.1 a frame), the mouse
//         and joystick (offset times sensitivity) and motion tracks (any
//         float of a geometry file; a turn of 2^16 radians is far past any
//         scene's). Engine-visible: float(sin), float(cos), and Rotate's
//         matrix about the axes below for each input whose doubles differ.
//   dot   acos of every float from -1 to 1: PointInTriangle's angles, taken
//         from dot products stored as floats and clamped to [-1, 1].
//         Engine-visible: float(acos) and float(sum + acos) for the partial
//         sums of an angle sum near a full turn.
//   rim   the fixed angles 2 pi k / 8 of the level checker's body rim
//         (BodyFit) and 2 pi k / 32 of the debug view's ellipsoid rings, and
//         acos(-1). The checker's points stay doubles; the rings are drawn.
// The engine's other C library calls are exact by definition and not
// measured: sqrt (IEEE 754 rounds it correctly), floor, fabs, fmin and fmax.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "math/Matrix4.h"
#include "math/Trigonometry.h"

namespace {

const double kTwoPi = 6.283185307179586;

// --own: Korvel's Trigonometry in place of the C library's functions.
bool gOwn = false;
// --every N: every Nth input of a case only.
uint64_t gEvery = 1;

void SineCosine(double x, double& s, double& c)
{
    if (gOwn) {
        Trigonometry::SineCosine(x, s, c);
        return;
    }
    s = std::sin(x);
    c = std::cos(x);
}

double ArcCosine(double x) { return gOwn ? Trigonometry::ArcCosine(x) : std::acos(x); }

uint32_t FloatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float BitsFloat(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

uint64_t DoubleBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The inputs of a case: every float from -limit to limit, walked as
// non-negative bit patterns 0..limit, each then with its sign (0 once).
struct FloatRange {
    uint32_t lastBits;
    uint64_t Count() const { return 2 * (static_cast<uint64_t>(lastBits) + 1) - 1; }
    float At(uint64_t i) const
    {
        if (i <= lastBits)
            return BitsFloat(static_cast<uint32_t>(i));
        return -BitsFloat(static_cast<uint32_t>(i - lastBits));
    }
};

// Results travel in blocks, so neither side's stream costs a call a value.
const size_t kBlock = 1 << 16;

struct Case {
    const char* name;
    int results;  // doubles per input
    uint64_t (*count)();
    double (*input)(uint64_t i);
    void (*evaluate)(double x, double* out);
};

const FloatRange kTurnRange{0x47800000u};  // 65536.0f
const FloatRange kDotRange{0x3f800000u};   // 1.0f

uint64_t TurnCount() { return (kTurnRange.Count() + gEvery - 1) / gEvery; }
double TurnInput(uint64_t i) { return kTurnRange.At(i * gEvery); }
void TurnEvaluate(double x, double* out) { SineCosine(x, out[0], out[1]); }

uint64_t DotCount() { return (kDotRange.Count() + gEvery - 1) / gEvery; }
double DotInput(uint64_t i) { return kDotRange.At(i * gEvery); }
void DotEvaluate(double x, double* out) { out[0] = ArcCosine(x); }

// Input 0 is acos(-1)'s argument; then the checker's 8 rim angles and the
// debug view's 32 ring angles, computed as the engine computes them.
const int kRimPoints = 8;
const int kRingSegments = 32;
uint64_t RimCount() { return 1 + kRimPoints + kRingSegments; }
double RimInput(uint64_t i)
{
    if (i == 0)
        return -1.0;
    if (i <= kRimPoints) {
        const double pi = ArcCosine(-1.0);
        return 2.0 * pi * static_cast<double>(i - 1) / kRimPoints;
    }
    return kTwoPi * static_cast<double>(i - 1 - kRimPoints) / kRingSegments;
}
void RimEvaluate(double x, double* out)
{
    if (x == -1.0) {
        out[0] = ArcCosine(x);
        out[1] = 0.0;
        return;
    }
    SineCosine(x, out[0], out[1]);
}

const Case kCases[] = {
    {"turn", 2, TurnCount, TurnInput, TurnEvaluate},
    {"dot", 1, DotCount, DotInput, DotEvaluate},
    {"rim", 2, RimCount, RimInput, RimEvaluate},
};

const Case* FindCase(const char* name)
{
    for (const Case& c : kCases)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

// The axes the engine turns about: the body's z, a camera's pitch axis (its x
// marker, horizontal) at a few headings, and slanted track axes.
const float kAxes[][3] = {{0.0f, 0.0f, 1.0f},    {1.0f, 0.0f, 0.0f}, {0.6f, 0.8f, 0.0f},
                          {0.28f, -0.96f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.3f, -2.0f}};

const size_t kAxisCount = sizeof kAxes / sizeof kAxes[0];

// Counts, per axis, the matrices that differ; false when any does.
bool SameMatrices(const double* mine, const double* theirs, uint64_t* perAxis)
{
    bool same = true;
    for (size_t i = 0; i < kAxisCount; ++i) {
        const float* axis = kAxes[i];
        Matrix4 a;
        Matrix4 b;
        a.RotateBySineCosine(mine[0], mine[1], axis[0], axis[1], axis[2]);
        b.RotateBySineCosine(theirs[0], theirs[1], axis[0], axis[1], axis[2]);
        if (std::memcmp(a.m, b.m, sizeof a.m) != 0) {
            perAxis[i] += 1;
            same = false;
        }
    }
    return same;
}

// Partial sums of PointInTriangle's angle sum that a near full turn passes.
const float kPartialSums[] = {0.0f, 1.0471976f, 2.0943952f, 3.1415927f, 4.1887903f};

bool SameAngleSums(double mine, double theirs)
{
    for (float sum : kPartialSums)
        if (FloatBits(static_cast<float>(sum + mine)) != FloatBits(static_cast<float>(sum + theirs)))
            return false;
    return true;
}

void Evaluate(const Case& c, uint64_t first, size_t n, std::vector<double>& out)
{
    out.resize(n * c.results);
    for (size_t k = 0; k < n; ++k)
        c.evaluate(c.input(first + k), &out[k * c.results]);
}

int Write(const Case& c)
{
    std::vector<double> out;
    for (uint64_t first = 0; first < c.count(); first += kBlock) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, c.count() - first));
        Evaluate(c, first, n, out);
        if (std::fwrite(out.data(), sizeof(double), out.size(), stdout) != out.size()) {
            std::fprintf(stderr, "korvel-libm-check: standard output: %s\n", std::strerror(errno));
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const char* const kResultNames[2][3] = {{"sin", "cos", ""}, {"acos", "", ""}};

struct Tally {
    uint64_t doubles[2] = {0, 0};
    uint64_t floats[2] = {0, 0};
    uint64_t engine = 0;
    uint64_t perAxis[kAxisCount] = {};
    uint64_t shown = 0;
};

int Compare(const Case& c)
{
    const bool dot = std::strcmp(c.name, "dot") == 0;
    const bool rim = std::strcmp(c.name, "rim") == 0;
    Tally tally;
    std::vector<double> mine;
    std::vector<double> theirs;
    for (uint64_t first = 0; first < c.count(); first += kBlock) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, c.count() - first));
        Evaluate(c, first, n, mine);
        theirs.resize(mine.size());
        if (std::fread(theirs.data(), sizeof(double), theirs.size(), stdin) != theirs.size()) {
            std::fprintf(stderr, "korvel-libm-check: the other system's results end before input %llu\n",
                         static_cast<unsigned long long>(first));
            return 2;
        }
        for (size_t k = 0; k < n; ++k) {
            const double* a = &mine[k * c.results];
            const double* b = &theirs[k * c.results];
            bool differs = false;
            for (int r = 0; r < c.results; ++r) {
                if (DoubleBits(a[r]) == DoubleBits(b[r]))
                    continue;
                differs = true;
                tally.doubles[r] += 1;
                if (FloatBits(static_cast<float>(a[r])) != FloatBits(static_cast<float>(b[r])))
                    tally.floats[r] += 1;
            }
            if (!differs)
                continue;
            if (dot ? !SameAngleSums(a[0], b[0]) : (!rim && !SameMatrices(a, b, tally.perAxis)))
                tally.engine += 1;
            if (tally.shown < 5) {
                tally.shown += 1;
                const double x = c.input(first + k);
                std::printf("  differs: x %016llx (%.17g):", static_cast<unsigned long long>(DoubleBits(x)), x);
                for (int r = 0; r < c.results; ++r)
                    std::printf(" this %016llx other %016llx", static_cast<unsigned long long>(DoubleBits(a[r])),
                                static_cast<unsigned long long>(DoubleBits(b[r])));
                std::printf("\n");
            }
        }
    }
    if (std::fgetc(stdin) != EOF) {
        std::fprintf(stderr, "korvel-libm-check: the other system wrote more results than %s has inputs\n", c.name);
        return 2;
    }
    std::printf("%s: %llu inputs\n", c.name, static_cast<unsigned long long>(c.count()));
    const int row = dot ? 1 : 0;
    for (int r = 0; r < c.results; ++r) {
        const char* name = rim && r == 0 ? "sin (acos for -1)" : kResultNames[row][r];
        std::printf("  %s: %llu double results differ, %llu after rounding to float\n", name,
                    static_cast<unsigned long long>(tally.doubles[r]),
                    static_cast<unsigned long long>(tally.floats[r]));
    }
    if (dot)
        std::printf("  angle sums (float(sum + acos)) that differ: %llu\n",
                    static_cast<unsigned long long>(tally.engine));
    else if (!rim) {
        std::printf("  inputs whose Rotate matrices differ, over %zu axes: %llu\n", kAxisCount,
                    static_cast<unsigned long long>(tally.engine));
        for (size_t i = 0; i < kAxisCount; ++i)
            std::printf("    about (%g, %g, %g): %llu\n", kAxes[i][0], kAxes[i][1], kAxes[i][2],
                        static_cast<unsigned long long>(tally.perAxis[i]));
    }
    return 0;
}

int Print(const Case& c, uint64_t first, uint64_t count)
{
    std::vector<double> out;
    const uint64_t end = std::min<uint64_t>(c.count(), first + count);
    for (uint64_t i = first; i < end; ++i) {
        Evaluate(c, i, 1, out);
        std::printf("%016llx", static_cast<unsigned long long>(DoubleBits(c.input(i))));
        for (double r : out)
            std::printf(" %016llx %08lx", static_cast<unsigned long long>(DoubleBits(r)),
                        static_cast<unsigned long>(FloatBits(static_cast<float>(r))));
        std::printf("\n");
    }
    return 0;
}

const char kUsage[] =
    "usage: korvel-libm-check [--own] [--every N] cases\n"
    "       korvel-libm-check [--own] [--every N] write CASE\n"
    "       korvel-libm-check [--own] [--every N] compare CASE   (reads another system's write CASE)\n"
    "       korvel-libm-check [--own] [--every N] print CASE [FIRST [COUNT]]\n";

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The results are raw bytes, not text to translate line ends in.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Options come first.
    while (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
        if (std::strcmp(argv[1], "--own") == 0) {
            gOwn = true;
        } else if (std::strcmp(argv[1], "--every") == 0 && argc > 2 && std::strtoull(argv[2], nullptr, 0) > 0) {
            gEvery = std::strtoull(argv[2], nullptr, 0);
            --argc;
            ++argv;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
        --argc;
        ++argv;
    }
    if (argc == 2 && std::strcmp(argv[1], "cases") == 0) {
        for (const Case& c : kCases)
            std::printf("%s %llu\n", c.name, static_cast<unsigned long long>(c.count()));
        return 0;
    }
    const Case* c = argc >= 3 ? FindCase(argv[2]) : nullptr;
    if (!c) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "write" && argc == 3)
        return Write(*c);
    if (mode == "compare" && argc == 3)
        return Compare(*c);
    if (mode == "print" && argc <= 5) {
        const uint64_t first = argc >= 4 ? std::strtoull(argv[3], nullptr, 0) : 0;
        const uint64_t count = argc >= 5 ? std::strtoull(argv[4], nullptr, 0) : c->count();
        return Print(*c, first, count);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
