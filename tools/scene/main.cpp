// korvel-scene: the scene author's command-line tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ExampleScenes.h"
#include "ModelImport.h"
#include "SceneCommands.h"
#include "SceneInfo.h"

namespace {

const char kUsage[] =
    "  korvel-scene info FILE.bin\n"
    "      lists the objects and the first problem the program would refuse the file for\n"
    "  korvel-scene examples FOLDER\n"
    "      writes the example scenes (FOLDER/demo, FOLDER/splitscreen)\n";

int Usage()
{
    std::fprintf(stderr, "usage:\n%s%s%s", kImportUsage, kLevelUsage, kUsage);
    return 2;
}

int Info(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::perror(argv[2]);
        return 2;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    return PrintInfo(argv[2], InspectGeometry(bytes.str()), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "import")
        return RunImportCommand(argc, argv);
    if (command == "level")
        return RunLevelCommand(argc, argv);
    if (command == "info")
        return Info(argc, argv);
    if (command == "examples" && argc == 3)
        return WriteExamples(argv[2]) ? 0 : 1;
    return Usage();
}
