// korvel-scene: the scene author's command-line tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ExampleScenes.h"
#include "ModelImport.h"
#include "SceneCheck.h"
#include "SceneInfo.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  korvel-scene check [FOLDER] [--json]\n"
    "      reads FOLDER (default: the current folder) as the program would and lists\n"
    "      each mistake as FILE:LINE: problem (what to do); exit status 1 when one\n"
    "      is an error; --json writes the findings as JSON\n"
    "  korvel-scene import MODEL OUTPUT.bin [--up y|z] [--scale FACTOR]\n"
    "      writes OUTPUT.bin, its attribute file (\"bin\" replaced by \"atr\") and the\n"
    "      model's textures as TGA files beside it\n"
    "  korvel-scene info FILE.bin\n"
    "      lists the objects and the first problem the program would refuse the file for\n"
    "  korvel-scene examples FOLDER\n"
    "      writes the example scenes (FOLDER/demo, FOLDER/splitscreen)\n"
    "  korvel-scene --help | --version\n"
    "Exit status 2 for a command line it cannot use.\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Names what is wrong with the command line; the exit status for it.
int Wrong(const std::string& what)
{
    std::fprintf(stderr, "korvel-scene: %s (korvel-scene --help lists the commands)\n", what.c_str());
    return 2;
}

int Import(int argc, char** argv)
{
    ImportOptions options;
    int positional = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--up") {
            const std::string axis = i + 1 < argc ? argv[++i] : "";
            if (axis != "y" && axis != "z")
                return Wrong("--up takes y or z");
            options.upAxis = axis[0];
        } else if (arg == "--scale") {
            char* end = nullptr;
            const char* text = i + 1 < argc ? argv[++i] : "";
            options.scale = std::strtof(text, &end);
            if (end == text || *end != '\0' || !(options.scale > 0.0f))
                return Wrong("--scale takes a number above 0");
        } else if (!arg.empty() && arg[0] == '-') {
            return Wrong("import takes --up and --scale, not " + arg);
        } else if (positional == 0) {
            options.modelFileName = arg;
            ++positional;
        } else if (positional == 1) {
            options.geometryFileName = arg;
            ++positional;
        } else {
            return Wrong("import takes a model and an output file, not also " + arg);
        }
    }
    if (positional != 2)
        return Wrong("import takes a model and an output file");
    ImportResult result;
    if (!ImportModel(options, result))
        return 1;
    std::printf("%s: %d objects, %lld triangles, %lld vertices, %d textures\n", options.geometryFileName.c_str(),
                result.objects, result.triangles, result.vertices, result.textures);
    return 0;
}

int Info(int argc, char** argv)
{
    if (argc != 3)
        return Wrong("info takes one geometry file");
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
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("korvel-scene %s\n", KORVEL_VERSION);
        return 0;
    }
    if (command == "check")
        return RunCheckCommand(argc - 2, argv + 2);
    if (command == "import")
        return Import(argc, argv);
    if (command == "info")
        return Info(argc, argv);
    if (command == "examples")
        return argc == 3 ? (WriteExamples(argv[2]) ? 0 : 1) : Wrong("examples takes one folder");
    return Wrong("unknown command " + command);
}
