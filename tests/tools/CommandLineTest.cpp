// The command lines of the program and both tools: --help prints the usage
// on standard output, --version the build's version, and a wrong argument
// is named on standard error with exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

const std::string kTools = KORVEL_TOOLS_DIR;

struct ProgramRun {
    std::string program;  // path of the executable
    std::string args;
    int exitCode;
    std::string out;  // standard output starts with this
    std::string err;  // standard error holds this; empty: nothing on it
};

TEST(CommandLineTest, HelpVersionAndWrongArguments)
{
    const std::string korvel = KORVEL_PROGRAM;
    const std::string scene = kTools + "/korvel-scene";
    const std::string render = kTools + "/korvel-render";
    const std::string version = KORVEL_VERSION;
    const ProgramRun runs[] = {
        {korvel, "--help", 0, "Usage: korvel [FOLDER]\n", ""},
        {korvel, "--version", 0, "korvel " + version + "\n", ""},
        {korvel, "--frames 3", 2, "", "korvel: unknown argument --frames"},
        {korvel, "--version now", 2, "", "--version takes nothing after it"},
        {korvel, "no-such-folder", 2, "", "korvel: no-such-folder: No such file or directory"},
        {korvel, "one two", 2, "", "one FOLDER only, not also two"},
        {korvel, "--demo .", 2, "", "--demo runs its own folder, not also ."},
        {korvel, "--replay", 2, "", "korvel: --replay takes a file name"},
        {korvel, "--record a.replay --replay b.replay", 2, "", "--record and --replay cannot go together"},
        {korvel, "--screenshot-key f12", 2, "", "--screenshot-key takes a key code from 1 to 255, not f12"},
        {korvel, "--overlay-key f3", 2, "", "--overlay-key takes a key code from 1 to 255, not f3"},
        {korvel, "--debug-view-key 256", 2, "", "--debug-view-key takes a key code from 1 to 255, not 256"},
#if defined(_WIN32)
        {korvel, "--replay missing.replay", 2, "", "\\missing.replay: No such file or directory"},
#else
        {korvel, "--replay missing.replay", 2, "", "/missing.replay: No such file or directory"},
#endif
        {scene, "--help", 0, "Usage: korvel-scene COMMAND [ARGUMENT]...\n", ""},
        {scene, "--version", 0, "korvel-scene " + version + "\n", ""},
#if defined(_WIN32)
        {scene, "import model.obj out.bin", 1, "", "korvel-scene import: this build has no model import library"},
#else
        {scene, "import model.obj out.bin --up x", 2, "", "korvel-scene import: --up takes y or z"},
        {scene, "import model.obj out.bin --scale -1", 2, "", "--scale takes a number above 0"},
#endif
        {scene, "info", 2, "", "info takes one geometry file"},
        {scene, "frobnicate", 2, "", "unknown command frobnicate"},
        {render, "--help", 0, "Usage: korvel-render FOLDER [OPTION]...\n", ""},
        {render, "--version", 0, "korvel-render " + version + "\n", ""},
        {render, ". --frames none", 2, "", "korvel-render: --frames takes a number of frames from 1, not none"},
        {render, ". --hold up", 2, "", "--hold takes KEY:FIRST-LAST"},
        {render, ". --png", 2, "", "--png takes a file name"},
        {render, ". --fast", 2, "", "unknown option --fast"},
        {render, ". --debug-view 4", 2, "", "--debug-view takes a view from 1 to 3, not 4"},
        {render, "", 2, "", "a FOLDER holding settings.atr is needed"},
        {render, ". --replay r.replay --hold up:1-2", 2, "", "--replay takes its keys from the file"},
    };
    TempDir dir;
    for (const ProgramRun& run : runs) {
        const std::string what = run.program.substr(run.program.rfind('/') + 1) + " " + run.args;
        const std::string command = ShellQuoted(run.program) + " " + run.args;
        EXPECT_EQ(RunCommandSplit(command, dir.File("out.txt"), dir.File("err.txt")), run.exitCode) << what;
        const std::string out = WithoutCrLf(dir.Read("out.txt"));
        const std::string err = WithoutCrLf(dir.Read("err.txt"));
        EXPECT_EQ(out.substr(0, run.out.size()), run.out) << what << "\n" << out;
        if (run.out.empty()) {
            EXPECT_EQ(out, "") << what;
        }
        if (run.err.empty()) {
            EXPECT_EQ(err, "") << what;
        } else {
            EXPECT_NE(err.find(run.err), std::string::npos) << what << "\n" << err;
        }
    }
}

// The words of the text with single blanks between them.
std::string Words(const std::string& text)
{
    std::istringstream in(text);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// The synopses a --help text gives: each line that starts with the program's
// name (after "Usage:" or "or:"), joined with the lines after it that go on
// with a bracketed option.
std::vector<std::string> HelpSynopses(const std::string& help, const std::string& program)
{
    std::vector<std::string> synopses;
    std::istringstream in(help);
    std::string line;
    while (std::getline(in, line)) {
        std::string words = Words(line);
        for (const char* prefix : {"Usage: ", "or: "})
            if (words.compare(0, std::strlen(prefix), prefix) == 0)
                words = words.substr(std::strlen(prefix));
        if (words.compare(0, program.size() + 1, program + " ") == 0)
            synopses.push_back(words);
        else if (!synopses.empty() && !words.empty() && words[0] == '[' && line[0] == ' ')
            synopses.back() += " " + words;
    }
    return synopses;
}

// The README repeats the synopses of the programs' usage in its indented
// blocks; the usage texts (and the manual pages made from them) are the
// source, and a README line that no longer says what --help says fails here.
TEST(CommandLineTest, ReadmeSynopsesAreThoseOfTheHelpTexts)
{
    const std::map<std::string, std::string> programs = {{"korvel", KORVEL_PROGRAM},
                                                         {"korvel-scene", kTools + "/korvel-scene"},
                                                         {"korvel-render", kTools + "/korvel-render"}};
    std::map<std::string, std::vector<std::string>> synopses;
    TempDir dir;
    for (const auto& [name, path] : programs) {
        ASSERT_EQ(RunCommand(ShellQuoted(path) + " --help", dir.File("help.txt")), 0) << name;
        synopses[name] = HelpSynopses(WithoutCrLf(dir.Read("help.txt")), name);
        ASSERT_FALSE(synopses[name].empty()) << name;
    }

    std::istringstream readme(ReadWholeFile(std::string(KORVEL_SOURCE_DIR) + "/README.md"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(readme, line);)
        lines.push_back(line);
    std::map<std::string, int> checked;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.compare(0, 4, "    ") != 0 || line.size() < 5 || line[4] == ' ')
            continue;
        const std::string words = Words(line);
        const std::string name = words.substr(0, words.find(' '));
        const size_t wordCount = std::count(words.begin(), words.end(), ' ') + 1;
        // A bare command ("korvel-scene check") is an example, not a synopsis.
        if (!programs.count(name) || wordCount < (name == "korvel-scene" ? 3u : 2u))
            continue;
        std::string synopsis = words;
        while (i + 1 < lines.size() && lines[i + 1].compare(0, 5, "     ") == 0)
            synopsis += " " + Words(lines[++i]);
#if defined(_WIN32)
        // The Windows korvel-scene has no import, nor its synopsis.
        if (synopsis.rfind("korvel-scene import ", 0) == 0)
            continue;
#endif
        const std::vector<std::string>& known = synopses[name];
        EXPECT_NE(std::find(known.begin(), known.end(), synopsis), known.end())
            << "README.md: " << synopsis << "\nis not a synopsis of " << name << " --help";
        ++checked[name];
    }
    for (const auto& program : programs)
        EXPECT_GT(checked[program.first], 0) << "no synopsis of " << program.first << " in the README";
}

}  // namespace
