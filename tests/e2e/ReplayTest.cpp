// Replay files through korvel-render: the recorded walks of the example
// scenes replay with every digest matching, a fresh recording replays bit for
// bit with and without a display, and damaged, cut, diverging or out-of-date
// files are told apart, in both programs what is no regular file is refused
// at once, and a recording that cannot be written says so. tools/record-
// replays.sh writes the recorded walks again after the examples changed on
// purpose.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

#ifndef KORVEL_RENDER
#define KORVEL_RENDER ""
#endif
#ifndef KORVEL_PROGRAM
#define KORVEL_PROGRAM ""
#endif

namespace {

const std::string kRender = KORVEL_RENDER;
const std::string kProgram = KORVEL_PROGRAM;
const std::string kSource = KORVEL_SOURCE_DIR;

#define REQUIRE_TOOL()                                         \
    do {                                                       \
        if (kRender.empty())                                   \
            GTEST_SKIP() << "this build has no korvel-render"; \
    } while (0)

// A copy of an example folder, so the runs' logs stay out of the sources.
void CopyExample(const std::string& name, const TempDir& dir)
{
    // Entry by entry: a copy of the folder onto the existing one is refused
    // on Windows.
    for (const auto& entry : std::filesystem::directory_iterator(kSource + "/examples/" + name)) {
        std::error_code error;
        std::filesystem::copy(entry.path(), std::filesystem::path(dir.Path()) / entry.path().filename(),
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << entry.path() << ": " << error.message();
    }
}

struct ToolResult {
    int exitCode;
    std::string output;  // standard output and error
};

// Names in the arguments are the folder's files, as "@NAME".
ToolResult Render(const TempDir& dir, std::string arguments)
{
    for (size_t at; (at = arguments.find('@')) != std::string::npos;) {
        const size_t end = arguments.find(' ', at);
        const std::string name = arguments.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        arguments.replace(at, name.size() + 1, ShellQuoted(dir.File(name)));
    }
    const std::string command = ShellQuoted(kRender) + " " + ShellQuoted(dir.Path()) + " " + arguments;
    ToolResult run;
    run.exitCode = RunCommand(command, dir.File("output.txt"));
    run.output = WithoutCrLf(dir.Read("output.txt"));
    return run;
}

std::string Committed(const std::string& name) { return ReadWholeFile(kSource + "/tests/data/" + name); }

// The text with its line number n (from 1) replaced.
std::string WithLine(const std::string& text, int n, const std::string& line)
{
    size_t start = 0;
    for (int i = 1; i < n; ++i)
        start = text.find('\n', start) + 1;
    return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

const char kRegenerate[] = "if the example scenes changed on purpose, tools/record-replays.sh records them again";

TEST(ReplayTest, TheRecordedWalksOfTheExamplesReplayWithEveryDigestMatching)
{
    REQUIRE_TOOL();
    struct Case {
        const char* example;
        const char* replay;
        const char* said;
        const char* options;  // the author's readout and views only read what the frames did
    };
    const Case cases[] = {
        {"demo", "demo-walk.replay", "matched, 1150 frames\n", ""},
        {"splitscreen", "splitscreen-mouse.replay", "matched, 240 frames\n", ""},
        {"demo", "demo-walk.replay", "matched, 1150 frames\n", " --overlay --debug-view 1"},
        {"demo", "demo-walk.replay", "matched, 1150 frames\n", " --overlay --debug-view 2"},
        {"splitscreen", "splitscreen-mouse.replay", "matched, 240 frames\n", " --overlay --debug-view 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.replay) + c.options);
        TempDir dir;
        CopyExample(c.example, dir);
        // With the readout or a view, on the display, where they are drawn.
        const std::string drawn =
            *c.options ? std::string(c.options) + " --png " + ShellQuoted(dir.File("last.png")) : "";
        const ToolResult run = Render(dir, "--replay " + ShellQuoted(kSource + "/tests/data/" + c.replay) + drawn);
        EXPECT_EQ(0, run.exitCode) << run.output << kRegenerate;
        EXPECT_NE(std::string::npos, run.output.find(c.said)) << run.output;
    }
}

// The replay runs the program's frame loop on the window stand-in when it
// keeps no picture, and on the display when it does: both end where the
// recorded run ended, to the bit.
TEST(ReplayTest, AFreshRecordingReplaysBitForBitWithAndWithoutADisplay)
{
    REQUIRE_TOOL();
    TempDir dir;
    CopyExample("demo", dir);
    const ToolResult recorded = Render(dir,
                                       "--frames 200 --hold up:5-150 --hold right:40-50 --hold l:100-180 "
                                       "--record @walk.replay --json @recorded.json");
    ASSERT_EQ(0, recorded.exitCode) << recorded.output;
    // Written in text mode: with CR LF line ends on Windows.
    const std::string replayFile = WithoutCrLf(dir.Read("walk.replay"));
    // Mostly frames where nothing changed: a line end each.
    EXPECT_LT(replayFile.size(), 200u * 8) << replayFile;
    EXPECT_NE(std::string::npos, replayFile.find("\nend 200\n"));

    auto objects = [](const std::string& json) {
        const size_t from = json.find("\"players\"");
        return from == std::string::npos ? std::string() : json.substr(from, json.find("\"messages\"") - from);
    };
    ASSERT_FALSE(objects(dir.Read("recorded.json")).empty());
    for (const char* extra : {"", "--png @frame.png"}) {
        SCOPED_TRACE(extra);
        const ToolResult replayed = Render(dir, std::string("--replay @walk.replay --json @replayed.json ") + extra);
        EXPECT_EQ(0, replayed.exitCode) << replayed.output;
        EXPECT_NE(std::string::npos, replayed.output.find("matched, 200 frames\n")) << replayed.output;
        EXPECT_EQ(objects(dir.Read("recorded.json")), objects(dir.Read("replayed.json")));
    }
}

TEST(ReplayTest, DamagedCutDivergingAndForeignFilesAreToldApart)
{
    REQUIRE_TOOL();
    const std::string walk = Committed("demo-walk.replay");
    ASSERT_FALSE(walk.empty());
    // Cut mid-line halfway: the whole frame lines before the cut replay.
    size_t cut = walk.size() / 2;
    while (walk[cut - 1] == '\n')
        ++cut;
    const std::string cutText = walk.substr(0, cut);
    long wholeFrames = 0;
    for (size_t at = cutText.find("frames\n") + 7, end; (end = cutText.find('\n', at)) != std::string::npos;
         at = end + 1)
        wholeFrames += cutText[at] != '=';
    std::string foreignDigest = walk;
    const size_t digests = foreignDigest.find("\n= 600 ");
    ASSERT_NE(std::string::npos, digests);
    // The digest of object 0 follows the frame and the count.
    const size_t first = foreignDigest.find(' ', digests + 7) + 1;
    foreignDigest[first] = foreignDigest[first] == '0' ? '1' : '0';
    std::string crLf;
    for (const char ch : walk)
        crLf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    int endLine = 0;
    for (const char ch : walk)
        endLine += ch == '\n';
    const std::string endAt = "walk.replay:" + std::to_string(endLine) + ": ";

    struct Case {
        const char* what;
        std::string text;
        int exitCode;
        std::string said;
    };
    const Case cases[] = {
        {"cut short", cutText, 0, "matched, " + std::to_string(wholeFrames) + " frames (the recording was cut short"},
        {"cut in the header", walk.substr(0, 40), 2, ":2: the file ends before its first frame"},
        {"a frame it cannot read", WithLine(walk, 100, "+ZZ"), 2, "walk.replay:100: cannot read the frame `+ZZ`"},
        {"control bytes in a frame", WithLine(walk, 100, "+\x1b[2J\xe9"), 2,
         "walk.replay:100: cannot read the frame `+\\x1B[2J\\xE9`"},
        {"a line too long", WithLine(walk, 100, std::string(2 << 20, 'x')), 2,
         "walk.replay:100: the line is longer than 1048576 bytes"},
        {"CR LF line ends", crLf, 0, "matched, 1150 frames\n"},
        {"a negative end", WithLine(walk, endLine, "end -5"), 2, endAt + "cannot read the end line `end -5`"},
        {"an end past any count", WithLine(walk, endLine, "end 99999999999999999999"), 2,
         endAt + "cannot read the end line `end 99999999999999999999`"},
        {"an end of other frames", WithLine(walk, endLine, "end 1149"), 2,
         endAt + "the end line counts 1149 frames, the file holds 1150"},
        {"another version", WithLine(walk, 1, "korvel-replay 7"), 2, "version 7, this program reads version 1"},
        {"not a replay", "P6\n1 1 255\n", 2, "not a replay file"},
        {"other input", WithLine(walk, 300, "+27"), 1, "frame 300: object Player (number 15) diverged"},
        {"another digest", foreignDigest, 1, "frame 600: object "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CopyExample("demo", dir);
        dir.Write("walk.replay", c.text);
        const ToolResult run = Render(dir, "--replay @walk.replay");
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output.substr(0, 2000);
        EXPECT_NE(std::string::npos, run.output.find(c.said)) << run.output.substr(0, 2000);
        EXPECT_EQ(std::string::npos, run.output.find('\x1b')) << "no control byte reaches the terminal";
    }
}

// What either program cannot read or write as a replay is refused before it
// starts: a pipe would block it for ever, a device or a folder would be read
// without end or fail late, a full disk would lose the recording unsaid.
TEST(ReplayTest, BothProgramsRefuseAReplayThatIsNoFileAndARecordingTheyCannotWrite)
{
    REQUIRE_TOOL();
    TempDir dir;
    CopyExample("demo", dir);
    const NamedPipe pipe(dir.Path(), "pipe.replay");
    ASSERT_FALSE(pipe.Name().empty());
    const struct {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"--replay " + ShellQuoted(pipe.Name()), "the replay is refused: " + pipe.Name() + ": not a regular file"},
#if defined(_WIN32)
        // Named from the start folder, under which Windows finds the device
        // as under every folder.
        {"--replay " + std::string(kEndlessDevice), std::string(kEndlessDevice) + ": not a regular file"},
#else
        {"--replay " + std::string(kEndlessDevice),
         "the replay is refused: " + std::string(kEndlessDevice) + ": not a regular file"},
#endif
        {"--replay " + ShellQuoted(dir.Path()), "the replay is refused: " + dir.Path() + ": not a regular file"},
#if !defined(_WIN32)
        // Windows has no device that is always full.
        {"--record /dev/full", "cannot record: /dev/full: No space left on device"},
#endif
    };
    for (const std::string& program : {kRender, kProgram}) {
        if (program.empty())
            continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(program + " " + c.arguments);
            const std::string& arguments = c.arguments;
            const std::string command = ShellQuoted(program) + " " + ShellQuoted(dir.Path()) + " " + arguments;
            const int exitCode = RunCommand(command, dir.File("output.txt"));
            const std::string output = WithoutCrLf(dir.Read("output.txt"));
            EXPECT_NE(0, exitCode) << output;
            EXPECT_NE(std::string::npos, output.find(c.said)) << output;
        }
    }
}

// A disk that fills up mid-run: the failure is told with the file and the
// system's reason, the run ends with 1, and what was written replays as a
// recording cut short.
TEST(ReplayTest, ARecordingThatFailsMidRunSaysSoAndWhatItWroteReplays)
{
    REQUIRE_TOOL();
    if (!FileSizeLimit::Supported())
        GTEST_SKIP() << "Linux only: Windows has no limit on a file's size to stand for a full disk";
    TempDir dir;
    CopyExample("demo", dir);
    // The header and the first digests fit; 600 frames do not.
    const long long limit = 1024;
    ToolResult recorded;
    {
        FileSizeLimit full(limit);
        recorded = Render(dir, "--frames 600 --hold up:5-150 --record @walk.replay");
    }
    EXPECT_EQ(1, recorded.exitCode) << recorded.output;
    EXPECT_NE(std::string::npos,
              recorded.output.find("cannot write the recording " + dir.File("walk.replay") + ": File too large"))
        << recorded.output;
    const std::string replay = dir.Read("walk.replay");
    EXPECT_EQ(static_cast<size_t>(limit), replay.size());
    EXPECT_EQ(std::string::npos, replay.find("\nend ")) << replay;

    const ToolResult replayed = Render(dir, "--replay @walk.replay");
    EXPECT_EQ(0, replayed.exitCode) << replayed.output;
    EXPECT_NE(std::string::npos, replayed.output.find("(the recording was cut short after them)")) << replayed.output;
}

TEST(ReplayTest, AReplayOfAnEditedSceneIsRefusedNamingTheFilesThatDiffer)
{
    REQUIRE_TOOL();
    TempDir dir;
    CopyExample("demo", dir);
    dir.Write("level.atr", dir.Read("level.atr") + "\n");
    dir.Write("walk.replay", Committed("demo-walk.replay"));
    const ToolResult run = Render(dir, "--replay @walk.replay");
    EXPECT_EQ(2, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("recorded with other scene files; changed since: level.atr\n"))
        << run.output;
}

}  // namespace
