// Replay files through korvel-render: the recorded walks of the example
// scenes replay with every digest matching, a fresh recording replays bit for
// bit with and without a display, and damaged, cut, diverging or out-of-date
// files are told apart. tools/record-replays.sh writes the recorded walks
// again after the examples changed on purpose.
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "support/ToolRun.h"

#ifndef KORVEL_RENDER
#define KORVEL_RENDER ""
#endif

namespace {

const std::string kRender = KORVEL_RENDER;
const std::string kSource = KORVEL_SOURCE_DIR;

#define REQUIRE_TOOL()                                         \
    do {                                                       \
        if (kRender.empty())                                   \
            GTEST_SKIP() << "this build has no korvel-render"; \
    } while (0)

// A copy of an example folder, so the runs' logs stay out of the sources.
void CopyExample(const std::string& name, const TempDir& dir)
{
    const std::string command = "cp -r " + ShellQuoted(kSource + "/examples/" + name) + "/. " + ShellQuoted(dir.Path());
    ASSERT_EQ(0, std::system(command.c_str()));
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
    run.output = dir.Read("output.txt");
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
    };
    const Case cases[] = {
        {"demo", "demo-walk.replay", "matched, 1150 frames\n"},
        {"splitscreen", "splitscreen-mouse.replay", "matched, 240 frames\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        TempDir dir;
        CopyExample(c.example, dir);
        const ToolResult run = Render(dir, "--replay " + ShellQuoted(kSource + "/tests/data/" + c.replay));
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
    const ToolResult recorded = Render(dir, "--frames 200 --hold up:5-150 --hold right:40-50 --hold l:100-180 "
                                     "--record @walk.replay --json @recorded.json");
    ASSERT_EQ(0, recorded.exitCode) << recorded.output;
    const std::string replayFile = dir.Read("walk.replay");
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
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.said)) << run.output;
    }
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
