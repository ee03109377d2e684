// Entry function: everything it runs lives in the engine library.
#include <cstdio>
#include <string>

#include "app/Application.h"

namespace {

// The program's usage, written here only.
const char kUsage[] =
    "usage: korvel\n"
    "       korvel --help | --version\n"
    "  Runs the scenes that settings.atr in the current folder names, one view\n"
    "  per player, until Escape is held or the window is closed, and writes\n"
    "  defaultlog.txt beside it (Windows-1250 text: iconv -f CP1250 -t UTF-8).\n"
    "  korvel-scene check lists what is wrong with a scene folder.\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "Exit status 1 after the program has run, 2 when no window could be made\n"
    "or for a command line it cannot use.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        const std::string arg = argv[1];
        if (argc == 2 && (arg == "--help" || arg == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            std::printf("korvel %s\n", KORVEL_VERSION);
            return 0;
        }
        const std::string problem = arg == "--help" || arg == "-h" || arg == "--version"
                                        ? arg + " takes nothing after it"
                                        : "unknown argument " + arg + "; the program reads settings.atr instead";
        std::fprintf(stderr, "korvel: %s (korvel --help tells more)\n", problem.c_str());
        return 2;
    }
    static const char instance = 0;
    return KorvelMain(&instance, nullptr, "", SW_SHOWDEFAULT);
}
