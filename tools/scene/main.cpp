// korvel-scene: the scene author's command-line tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ExampleScenes.h"
#include "ModelImport.h"
#include "SceneInfo.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  korvel-scene import MODEL OUTPUT.bin [--up y|z] [--scale FACTOR]\n"
    "      writes OUTPUT.bin, its attribute file (\"bin\" replaced by \"atr\") and the\n"
    "      model's textures as TGA files beside it\n"
    "  korvel-scene info FILE.bin\n"
    "      lists the objects and the first problem the program would refuse the file for\n"
    "  korvel-scene examples FOLDER\n"
    "      writes the example scenes (FOLDER/demo, FOLDER/splitscreen)\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int Import(int argc, char** argv)
{
    ImportOptions options;
    int positional = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--up" && i + 1 < argc) {
            const std::string axis = argv[++i];
            if (axis != "y" && axis != "z")
                return Usage();
            options.upAxis = axis[0];
        } else if (arg == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            options.scale = std::strtof(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(options.scale > 0.0f))
                return Usage();
        } else if (positional == 0) {
            options.modelFileName = arg;
            ++positional;
        } else if (positional == 1) {
            options.geometryFileName = arg;
            ++positional;
        } else {
            return Usage();
        }
    }
    if (positional != 2)
        return Usage();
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
        return Import(argc, argv);
    if (command == "info")
        return Info(argc, argv);
    if (command == "examples" && argc == 3)
        return WriteExamples(argv[2]) ? 0 : 1;
    return Usage();
}
