// Entry function: everything it runs lives in the engine library.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/Application.h"
#include "app/DemoFolder.h"
#include "app/RunOptions.h"
#include "platform/SystemServices.h"

namespace {

// The program's usage, written here only: the manual page is made from it,
// and a test holds the README's synopsis lines to it. Its layout is the one
// help2man reads (one line for each Usage/or synopsis, an Options: list,
// paragraphs between blank lines, headings with a colon over indented lines);
// the Keys: heading, last, is the page's KEYS section (tools/package).
const char kUsage[] =
    "Usage: korvel [FOLDER]\n"
    "  or:  korvel --demo\n"
    "  or:  korvel [FOLDER] [--watch] [--screenshot-key CODE]\n"
    "  or:  korvel [FOLDER] [--record FILE | --replay FILE] [--screenshot-key CODE]\n"
    "  or:  korvel [FOLDER] [--overlay] [--overlay-key CODE] [--debug-view-key CODE]\n"
    "  or:  korvel --help | --version\n"
    "Runs the scenes that settings.atr in FOLDER (default: the current folder)\n"
    "names, one view per player, until Escape is held or the window is closed,\n"
    "and writes defaultlog.txt beside it (Windows-1250 text: iconv -f CP1250\n"
    "-t UTF-8). korvel-scene check FOLDER lists what is wrong with a scene folder;\n"
    "the errors it finds are written on standard error at start-up.\n"
    "\n"
    "Options:\n"
    "  --demo     runs a copy of the example demo, made on first start in\n"
    "             $XDG_DATA_HOME/korvel/demo (default ~/.local/share/korvel/demo)\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "  --record FILE\n"
    "             writes every frame's input to FILE, to replay the run\n"
    "  --replay FILE\n"
    "             runs the frames of FILE instead of the devices and checks that\n"
    "             everything moves as it did; exit status 0 when it did, 1 when not\n"
    "  --watch    reloads the scene when one of its files changes\n"
    "  --screenshot-key CODE\n"
    "             the key (virtual-key code) that writes the frame as\n"
    "             korvel-DATE-TIME-N.png beside the log; default 123, F12\n"
    "  --overlay  starts with the author's readout on (what the physics sees of\n"
    "             each player's body, and what the frame cost)\n"
    "  --overlay-key CODE\n"
    "             the key (virtual-key code) that shows and hides the readout;\n"
    "             default 114, F3\n"
    "  --debug-view-key CODE\n"
    "             the key that steps through the debug views: wireframe, the\n"
    "             collision world, the sweep index's cells, none; default 115, F4\n"
    "\n"
    "Exit status 1 after the program has run, 2 when no window could be made\n"
    "or for a command line or replay file it cannot use, 3 when the recording\n"
    "or a screenshot could not be written.\n"
    "\n"
    "Keys:\n"
    "  Escape          held for a moment, ends the program\n"
    "  F12             writes the frame as a picture (or the key --screenshot-key\n"
    "                  names)\n"
    "  F3              shows or hides the readout (or the key --overlay-key names)\n"
    "  F4              the next debug view (or the key --debug-view-key names)\n"
    "  Numpad 1        slides the first light along the y axis while held\n"
    "\n"
    "Keyboard player (the default keys; *PLAYERKEYBOARDCONTROLS sets others):\n"
    "  Up / Down       walk forward / back\n"
    "  Left / Right    turn left / right\n"
    "  PgUp / PgDn     look up / down\n"
    "  comma           step sideways\n"
    "\n"
    "Mouse player (*PLAYERCONTROLLER P 1):\n"
    "  moving it       turns left / right and looks up / down\n"
    "  left button     walk forward\n"
    "  middle button   walk back\n"
    "\n"
    "Joystick player (*PLAYERCONTROLLER P 2):\n"
    "  the stick       turns left / right and looks up / down\n"
    "  button 1        walk forward\n"
    "  button 2        walk back\n";

// What the command line asks for.
struct CommandLine {
    std::string folder;  // empty: the current folder
    bool demo = false;
    bool help = false;
    bool version = false;
    RunOptions run;
    std::string screenshotKey;  // as given
    std::string readoutKey;
    std::string debugViewKey;
};

// The options, one row each. A row with a value name takes the next
// argument as its value.
struct Option {
    const char* name;
    const char* valueName;  // nullptr: the option stands alone
    void (*apply)(CommandLine& line, const char* value);
    bool alone;  // nothing else may come with it
};

const Option kOptions[] = {
    {"--help", nullptr, [](CommandLine& line, const char*) { line.help = true; }, true},
    {"-h", nullptr, [](CommandLine& line, const char*) { line.help = true; }, true},
    {"--version", nullptr, [](CommandLine& line, const char*) { line.version = true; }, true},
    {"--demo", nullptr, [](CommandLine& line, const char*) { line.demo = true; }, false},
    {"--record", "a file name", [](CommandLine& line, const char* file) { line.run.recordFile = file; }, false},
    {"--replay", "a file name", [](CommandLine& line, const char* file) { line.run.replayFile = file; }, false},
    {"--watch", nullptr, [](CommandLine& line, const char*) { line.run.watch = true; }, false},
    {"--screenshot-key", "a key code from 1 to 255",
     [](CommandLine& line, const char* code) { line.screenshotKey = code; }, false},
    {"--overlay", nullptr, [](CommandLine& line, const char*) { line.run.readout = true; }, false},
    {"--overlay-key", "a key code from 1 to 255", [](CommandLine& line, const char* code) { line.readoutKey = code; },
     false},
    {"--debug-view-key", "a key code from 1 to 255",
     [](CommandLine& line, const char* code) { line.debugViewKey = code; }, false},
};

// A whole number from 1 to 255, 0 for anything else.
int ReadKeyCode(const std::string& text)
{
    char* end = nullptr;
    const long code = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && code >= 1 && code <= 255 ? static_cast<int>(code) : 0;
}

// Files named on the command line are named from where the program was
// started, not from the scene folder it changes into. A name that starts at a
// root is kept, with or without a drive ("C:\walk.replay", "/walk.replay").
std::string FromStartFolder(const std::string& name)
{
    const std::filesystem::path path(name);
    if (name.empty() || path.has_root_directory() || path.has_root_name())
        return name;
    std::error_code error;
    return (std::filesystem::current_path(error) / name).string();
}

// False with what is wrong in problem.
bool ReadCommandLine(int argc, char** argv, CommandLine& line, std::string& problem)
{
    const Option* alone = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const Option* option = nullptr;
        for (const Option& row : kOptions)
            option = arg == row.name ? &row : option;
        if (option) {
            const char* value = nullptr;
            if (option->valueName) {
                if (i + 1 >= argc) {
                    problem = arg + " takes " + option->valueName;
                    return false;
                }
                value = argv[++i];
            }
            option->apply(line, value);
            alone = option->alone && !alone ? option : alone;
            continue;
        }
        if (!arg.empty() && arg[0] == '-') {
            problem = "unknown argument " + arg;
            return false;
        }
        if (!line.folder.empty()) {
            problem = "one FOLDER only, not also " + arg;
            return false;
        }
        line.folder = arg;
    }
    if (alone && argc > 2) {
        problem = std::string(alone->name) + " takes nothing after it";
        return false;
    }
    if (line.demo && !line.folder.empty()) {
        problem = "--demo runs its own folder, not also " + line.folder;
        return false;
    }
    if (!line.screenshotKey.empty() && (line.run.screenshotKey = ReadKeyCode(line.screenshotKey)) == 0) {
        problem = "--screenshot-key takes a key code from 1 to 255, not " + line.screenshotKey;
        return false;
    }
    if (!line.readoutKey.empty() && (line.run.readoutKey = ReadKeyCode(line.readoutKey)) == 0) {
        problem = "--overlay-key takes a key code from 1 to 255, not " + line.readoutKey;
        return false;
    }
    if (!line.debugViewKey.empty() && (line.run.debugViewKey = ReadKeyCode(line.debugViewKey)) == 0) {
        problem = "--debug-view-key takes a key code from 1 to 255, not " + line.debugViewKey;
        return false;
    }
    if (!line.run.recordFile.empty() && !line.run.replayFile.empty()) {
        problem = "--record and --replay cannot go together";
        return false;
    }
    line.run.recordFile = FromStartFolder(line.run.recordFile);
    line.run.replayFile = FromStartFolder(line.run.replayFile);
    return true;
}

// The demo's folder, copied there on first start; empty after saying why not.
std::string PrepareDemo()
{
    const std::string program = ProgramFile();
    const std::string to = DemoFolder::UserDemo();
    std::string problem;
    if (to.empty())
        UserDataFolder(&problem);
    if (problem.empty() && DemoFolder::Prepare(DemoFolder::InstalledDemo(program), to, problem))
        return to;
    std::fprintf(stderr, "korvel: the demo cannot be made: %s\n", problem.c_str());
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    std::string problem;
    if (!ReadCommandLine(argc, argv, line, problem)) {
        std::fprintf(stderr, "korvel: %s (korvel --help tells more)\n", problem.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (line.version) {
        std::printf("korvel %s\n", KORVEL_VERSION);
        return 0;
    }
    if (line.demo && (line.folder = PrepareDemo()).empty())
        return 2;
    line.run.folder = line.folder;
    // The scene folder is the working folder, as if the program had been
    // started there: settings, scenes, textures and the log are named from it.
    if (!line.folder.empty() && chdir(line.folder.c_str()) != 0) {
        std::fprintf(stderr, "korvel: %s: %s\n", line.folder.c_str(), std::strerror(errno));
        return 2;
    }
    return KorvelRun(line.run);
}
