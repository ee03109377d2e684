// korvel-scene import MODEL OUTPUT.bin [options]
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ModelImport.h"
#include "SceneCommands.h"
#include "SceneInfo.h"

const char kImportUsage[] =
    "  korvel-scene import MODEL OUTPUT.bin  [--up y|z] [--scale FACTOR]\n"
    "                                        [--translate X Y Z] [--rotate-x DEGREES]\n"
    "                                        [--rotate-y DEGREES] [--rotate-z DEGREES]\n"
    "                                        [--flip-winding] [--texture FILE]\n"
    "                                        [--force] [--memory MIB] [--all-parts]\n"
    "      writes OUTPUT.bin, its attribute file (\"bin\" of the file name replaced by\n"
    "      \"atr\") and the model's textures as TGA files beside it; a part of a\n"
    "      multi-part model (head, upper or lower of an MD3 player) imports as that\n"
    "      part, and as the whole model, its parts joined at their tags, with\n"
    "      --all-parts\n";

namespace {

// Returns the exit status 2, so a caller can report and leave in one statement; a failed import
// exits with 1 instead.
int ImportUsageError(const std::string& why)
{
    std::fprintf(stderr, "korvel-scene import: %s\nusage:\n%s", why.c_str(), kImportUsage);
    return 2;
}

// Accepts the text only if strtod uses all of it: "2x" and an empty string fail, and so do "inf",
// "nan" and values that set errno, such as 1e999. The value is written even on failure, so check
// the result first.
bool ReadNumber(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

// Reads options and file names in any order, the first name being the model and the second the
// output. A repeated option overrides its earlier value. Nothing is imported until the whole
// command line has been accepted.
int RunImportCommand(int argc, char** argv)
{
    ImportOptions options;
    int positional = 0;
    // Arguments 0 and 1 are the program and the subcommand.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value it reads, so the loop does not see that argument again. This is
        // also how "--translate -1 0 2" gets its negative number past the unknown-option test.
        const auto number = [&](double& value) { return i + 1 < argc && ReadNumber(argv[++i], value); };
        double value = 0.0;
        if (arg == "--up") {
            const std::string axis = i + 1 < argc ? argv[++i] : "";
            if (axis != "y" && axis != "z")
                return ImportUsageError("--up takes y or z");
            options.upAxis = axis[0];
        } else if (arg == "--scale") {
            // The upper bound keeps the value within float's range for the cast below.
            if (!number(value) || !(value > 0.0) || value > 1e30)
                return ImportUsageError("--scale takes a number above 0");
            options.scale = static_cast<float>(value);
        } else if (arg == "--translate") {
            double xyz[3];
            for (double& v : xyz) {
                if (!number(v) || std::fabs(v) > 1e30)
                    return ImportUsageError("--translate takes three numbers: X Y Z");
            }
            options.translate =
                Vector3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
        } else if (arg == "--rotate-x" || arg == "--rotate-y" || arg == "--rotate-z") {
            if (!number(value) || std::fabs(value) > 1e9)
                return ImportUsageError(arg + " takes an angle in degrees");
            // The last letter picks the axis: 'x' gives index 0, 'y' 1 and 'z' 2.
            options.rotateDegrees[arg.back() - 'x'] = static_cast<float>(value);
        } else if (arg == "--flip-winding") {
            options.flipWinding = true;
        } else if (arg == "--texture") {
            if (i + 1 >= argc)
                return ImportUsageError("--texture takes a picture file");
            options.textureFileName = argv[++i];
        } else if (arg == "--all-parts") {
            options.allParts = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--memory") {
            if (!number(value) || !(value >= 1.0) || value > 1e9)
                return ImportUsageError("--memory takes a number of MiB");
            // The fraction is cut off before the shift turns MiB into bytes, so 1.9 gives 1048576;
            // the minimum of 1 keeps the limit from becoming zero.
            options.memoryLimitBytes = static_cast<std::size_t>(value) << 20;
        } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            // A lone "-" or a dash followed by a digit does not count as an option and is taken as
            // a file name.
            return ImportUsageError("unknown option " + arg);
        } else if (positional == 0) {
            options.modelFileName = arg;
            ++positional;
        } else if (positional == 1) {
            options.geometryFileName = arg;
            ++positional;
        } else {
            return ImportUsageError("one model and one output file, please");
        }
    }
    // More than two names were refused in the loop, so this catches only too few.
    if (positional != 2)
        return ImportUsageError("a model and an output file are needed");
    ImportResult result;
    // Adds no message of its own, only the exit status.
    if (!ImportModel(options, result))
        return 1;
    std::printf("%s: %d objects, %lld triangles, %lld vertices, %d textures\n", options.geometryFileName.c_str(),
                result.objects, result.triangles, result.vertices, result.textures);
    PrintSizeAndBounds(stdout, result.boundsLow, result.boundsHigh);
    // Missing textures are reported but do not make the import fail; the exit status stays 0.
    if (!result.missingTextures.empty())
        std::printf("%zu textures named by the model were not found (listed above)\n", result.missingTextures.size());
    return 0;
}
