// korvel-scene: the scene author's command-line tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ExampleScenes.h"
#include "ModelImport.h"
#include "SceneCheck.h"
#include "OutOfMemoryNote.h"
#include "SceneCommands.h"
#include "SceneInfo.h"
#include "platform/FileSystem.h"

namespace {

// The tool's usage is written here and beside each command's argument
// reader; the manual page is made from it (in the layout help2man reads), and
// a test holds the README's synopsis lines to it.
const char kSummary[] =
    "Usage: korvel-scene COMMAND [ARGUMENT]...\n"
    "  or:  korvel-scene --help | --version\n"
    "The scene author's tool: checks scene folders, imports models into scenes,\n"
    "writes levels and the example scenes.\n"
    "\n"
    "Commands:\n";

const char kCheckUsage[] =
    "  korvel-scene check  [FOLDER] [--json]\n"
    "      reads FOLDER (default: the current folder) as the program would and lists\n"
    "      each mistake as FILE:LINE: problem (what to do); exit status 1 when one\n"
    "      is an error; --json writes the findings as JSON\n";

const char kOtherUsage[] =
    "  korvel-scene info  FILE.bin\n"
    "      lists the objects and the first problem the program would refuse the file for\n"
    "  korvel-scene examples  FOLDER\n"
    "      writes the example scenes (FOLDER/demo, FOLDER/splitscreen)\n"
    "\n"
    "Exit status 2 for a command line it cannot use.\n";

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "%s%s%s%s%s", kSummary, kCheckUsage, kImportUsage, kLevelUsage, kOtherUsage);
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

// Names what is wrong with the command line; the exit status for it.
int Wrong(const std::string& what)
{
    std::fprintf(stderr, "korvel-scene: %s (korvel-scene --help lists the commands)\n", what.c_str());
    return 2;
}

int Info(int argc, char** argv)
{
    if (argc != 3)
        return Wrong("info takes one geometry file");
    InfoReport report;
    if (!InspectGeometryFile(argv[2], report)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], LastOpenFailure());
        return 2;
    }
    return PrintInfo(argv[2], report, stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("korvel-scene %s\n", KORVEL_VERSION);
        return 0;
    }
    std::string loading = "the input of " + command;
    for (int i = 2; i < argc; ++i)
        loading += std::string(" ") + argv[i];
    // import keeps std::bad_alloc: the model library reports a ceiling of
    // AllocationLimit it reaches as a failed read.
    if (command != "import")
        InstallOutOfMemoryNote("korvel-scene", loading);
    if (command == "check")
        return RunCheckCommand(argc - 2, argv + 2);
    if (command == "import")
        return RunImportCommand(argc, argv);
    if (command == "level")
        return RunLevelCommand(argc, argv);
    if (command == "info")
        return Info(argc, argv);
    if (command == "examples")
        return argc == 3 ? (WriteExamples(argv[2]) ? 0 : 1) : Wrong("examples takes one folder");
    return Wrong("unknown command " + command);
}
