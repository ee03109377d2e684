// Entry function: everything it runs lives in the engine library.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "app/RunOptions.h"

namespace {

// The program's usage, written here only.
const char kUsage[] =
    "usage: korvel\n"
    "       korvel [--record FILE | --replay FILE] [--watch] [--screenshot-key CODE]\n"
    "       korvel --help | --version\n"
    "  Runs the scenes that settings.atr in the current folder names, one view\n"
    "  per player, until Escape is held or the window is closed, and writes\n"
    "  defaultlog.txt beside it (Windows-1250 text: iconv -f CP1250 -t UTF-8).\n"
    "  korvel-scene check lists what is wrong with a scene folder.\n"
    "  --help                 this text\n"
    "  --version              the program's version\n"
    "  --record FILE          write every frame's input to FILE, to replay it\n"
    "  --replay FILE          run the frames of FILE instead of the devices and\n"
    "                         check that everything moves as it did; exit status\n"
    "                         0 when it did, 1 when not\n"
    "  --watch                reload the scene when one of its files changes\n"
    "  --screenshot-key CODE  the key (virtual-key code) that writes the frame as\n"
    "                         korvel-DATE-TIME-N.png beside the log; default 123, F12\n"
    "Exit status 1 after the program has run, 2 when no window could be made\n"
    "or for a command line or replay file it cannot use.\n";

// A whole number from 1 to 255, 0 for anything else.
int ReadKeyCode(const char* text)
{
    char* end = nullptr;
    const long code = std::strtol(text, &end, 10);
    return *end == '\0' && code >= 1 && code <= 255 ? static_cast<int>(code) : 0;
}

// The options that change a run, each with what its value must be.
bool ReadRunOption(const std::string& option, const char* value, RunOptions& options, std::string& problem)
{
    struct Option {
        const char* name;
        const char* needs;  // nullptr: takes no value
    };
    static const Option kOptions[] = {
        {"--record", "a file name"},
        {"--replay", "a file name"},
        {"--watch", nullptr},
        {"--screenshot-key", "a key code from 1 to 255"},
    };
    for (const Option& known : kOptions) {
        if (option != known.name)
            continue;
        if (known.needs && (value == nullptr || *value == '\0')) {
            problem = option + " takes " + known.needs;
            return false;
        }
        if (option == "--record")
            options.recordFile = value;
        else if (option == "--replay")
            options.replayFile = value;
        else if (option == "--watch")
            options.watch = true;
        else
            options.screenshotKey = ReadKeyCode(value);
        if (options.screenshotKey == 0) {
            problem = option + " takes " + known.needs + ", not " + value;
            return false;
        }
        return true;
    }
    problem = "unknown argument " + option + "; the program reads settings.atr instead";
    return false;
}

// The number of arguments an option uses, its value included.
int OptionLength(const std::string& option) { return option == "--watch" ? 1 : 2; }

}  // namespace

int main(int argc, char** argv)
{
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (argc == 2 && (arg == "--help" || arg == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            std::printf("korvel %s\n", KORVEL_VERSION);
            return 0;
        }
        std::string problem;
        if (arg == "--help" || arg == "-h" || arg == "--version")
            problem = arg + " takes nothing after it";
        else if (ReadRunOption(arg, i + 1 < argc ? argv[i + 1] : nullptr, options, problem))
            i += OptionLength(arg) - 1;
        if (!problem.empty()) {
            std::fprintf(stderr, "korvel: %s (korvel --help tells more)\n", problem.c_str());
            return 2;
        }
    }
    if (!options.recordFile.empty() && !options.replayFile.empty()) {
        std::fprintf(stderr, "korvel: --record and --replay cannot go together (korvel --help tells more)\n");
        return 2;
    }
    return KorvelRun(options);
}
