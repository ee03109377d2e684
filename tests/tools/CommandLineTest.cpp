// The command lines of the program and both tools: --help prints the usage
// on standard output, --version the build's version, and a wrong argument
// is named on standard error with exit status 2.
#include <gtest/gtest.h>

#include <string>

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
        {scene, "--help", 0, "Usage: korvel-scene COMMAND [ARGUMENT]...\n", ""},
        {scene, "--version", 0, "korvel-scene " + version + "\n", ""},
        {scene, "import model.obj out.bin --up x", 2, "", "korvel-scene import: --up takes y or z"},
        {scene, "import model.obj out.bin --scale -1", 2, "", "--scale takes a number above 0"},
        {scene, "info", 2, "", "info takes one geometry file"},
        {scene, "frobnicate", 2, "", "unknown command frobnicate"},
        {render, "--help", 0, "Usage: korvel-render FOLDER [OPTION]...\n", ""},
        {render, "--version", 0, "korvel-render " + version + "\n", ""},
        {render, ". --frames none", 2, "", "korvel-render: --frames takes a number of frames from 1, not none"},
        {render, ". --hold up", 2, "", "--hold takes KEY:FIRST-LAST"},
        {render, ". --png", 2, "", "--png takes a file name"},
        {render, ". --fast", 2, "", "unknown option --fast"},
        {render, "", 2, "", "a FOLDER holding settings.atr is needed"},
    };
    TempDir dir;
    for (const ProgramRun& run : runs) {
        const std::string what = run.program.substr(run.program.rfind('/') + 1) + " " + run.args;
        const std::string command =
            "{ " + ShellQuoted(run.program) + " " + run.args + " 2>" + ShellQuoted(dir.File("err.txt")) + "; }";
        EXPECT_EQ(RunCommand(command, dir.File("out.txt")), run.exitCode) << what;
        const std::string out = dir.Read("out.txt");
        const std::string err = dir.Read("err.txt");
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

}  // namespace
