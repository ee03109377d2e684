// korvel-scene level FOLDER [options]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LevelWriter.h"
#include "SceneCommands.h"

// LevelUsageError prints this through %s, so a percent sign here needs no doubling. The range "1
// to 4" is typed out and has to follow kLargestLevelPlayers by hand.
const char kLevelUsage[] =
    "  korvel-scene level FOLDER  [--players N] [--at X Y]\n"
    "                             [--controllers keyboard,mouse,joystick] [--force]\n"
    "      writes FOLDER/settings.atr loading every geometry file there, and players.bin\n"
    "      with N players (1 to 4) standing on the floor under X Y\n";

namespace {

// Returns 2, so the parser can leave with "return LevelUsageError(...)" and a misused command line
// stays distinct from a level that could not be written, which gives 1.
int LevelUsageError(const std::string& why)
{
    std::fprintf(stderr, "korvel-scene level: %s\nusage:\n%s", why.c_str(), kLevelUsage);
    return 2;
}

// Accepts text only when strtod consumed all of it: end equals text when no number was read, and
// "12x" leaves end on the x. The 1e30 bound stays below the largest float, about 3.4e38. The value
// is assigned even when the answer is false, so callers must give up on it then.
bool ReadFloat(const char* text, float& value)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    value = static_cast<float>(v);
    return end != text && *end == '\0' && std::isfinite(v) && std::fabs(v) < 1e30;
}

}  // namespace

int RunLevelCommand(int argc, char** argv)
{
    LevelOptions options;
    bool haveFolder = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--players") {
            char* end = nullptr;
            // With no argument left, end stays null and the next test refuses it. An empty
            // argument gives 0, and an overflowing one the limit of long, so the range check
            // refuses both.
            const long n = i + 1 < argc ? std::strtol(argv[++i], &end, 10) : 0;
            if (end == nullptr || *end != '\0' || n < 1 || n > kLargestLevelPlayers)
                return LevelUsageError("--players takes a number from 1 to " + std::to_string(kLargestLevelPlayers));
            options.players = static_cast<int>(n);
        } else if (arg == "--at") {
            // Both numbers are taken by position, so "--at -3 4" is not mistaken for an option.
            if (i + 2 >= argc || !ReadFloat(argv[i + 1], options.spotX) || !ReadFloat(argv[i + 2], options.spotY))
                return LevelUsageError("--at takes two numbers: X Y");
            i += 2;
            options.spotGiven = true;
        } else if (arg == "--controllers") {
            if (i + 1 >= argc)
                return LevelUsageError("--controllers takes a list such as keyboard,mouse");
            const std::string list = argv[++i];
            std::size_t from = 0;
            // For "keyboard,mouse" the first name ends at comma 8 and the next starts at 9. A
            // trailing comma leaves an empty last name, refused as unknown. The count is left to
            // WriteLevel, since --players may still follow.
            for (;;) {
                const std::size_t comma = list.find(',', from);
                const std::string name =
                    list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                if (name == "keyboard")
                    options.controllers.push_back(LevelController::Keyboard);
                else if (name == "mouse")
                    options.controllers.push_back(LevelController::Mouse);
                else if (name == "joystick")
                    options.controllers.push_back(LevelController::Joystick);
                else
                    return LevelUsageError("unknown controller \"" + name + "\" (keyboard, mouse or joystick)");
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
        } else if (arg == "--force") {
            options.force = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return LevelUsageError("unknown option " + arg);
        } else if (!haveFolder) {
            options.folder = arg;
            // A flag rather than a test of options.folder, because an empty argument also counts
            // as the folder.
            haveFolder = true;
        } else {
            return LevelUsageError("one folder, please");
        }
    }
    if (!haveFolder)
        return LevelUsageError("a folder is needed");
    LevelResult result;
    if (!WriteLevel(options, result))
        return 1;
    std::printf("%s/settings.atr: %zu players, loading", options.folder.c_str(), result.bodyCentres.size());
    for (const std::string& file : result.loaded)
        std::printf(" %s", file.c_str());
    std::printf("\n");
    // With a half height of 5 and a gap of 0.5, each line reports the centre 5.5 above the floor.
    for (std::size_t p = 0; p < result.bodyCentres.size(); ++p) {
        const Vector3& c = result.bodyCentres[p];
        std::printf(
            "player %zu starts at (%g, %g, %g): the body's centre, %g above the floor, its bottom %g above it\n", p,
            c.x, c.y, c.z, double(kLevelBodyHalfHeight) + kLevelSpawnGap, double(kLevelSpawnGap));
    }
    return 0;
}
