/*
 * Turns the command line into the fields of RenderOptions, or into one line of text saying what is
 * wrong. Parse walks the arguments once from left to right: flags set a field, an option listed in
 * OptionNeeds takes the next argument as its value, and what is left without a leading dash is the
 * scene folder. Values go through small parsers that build on each other, from whole numbers to
 * frames and keys to whole key changes, which are added to the key script. Rules that involve
 * several options are checked after the walk, because options may come in any order.
 */
#include "RenderOptions.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/Keys.h"

namespace {

// The tool's usage, written here only: the manual page is made from it (in
// the layout help2man reads), and a test holds the README's synopsis to it.
const char kUsage[] =
    "Usage: korvel-render FOLDER [OPTION]...\n"
    "  or:  korvel-render --help | --version\n"
    "Runs the scene of FOLDER (its settings.atr; defaultlog.txt is written there)\n"
    "for N frames without showing a window, and keeps the last frame drawn.\n"
    "\n"
    "Options:\n"
    "  --frames N          frames to run (default 1); frames count from 1\n"
    "  --png FILE          the last frame drawn, as PNG\n"
    "  --json FILE         where every player's object centre and camera eye and\n"
    "                      target, and every object's centre, are after that frame\n"
    "  --safe              draw with the immediate-mode renderer, as *SAFE does\n"
    "  --overlay           draw the author's readout over every player's view, as\n"
    "                      F3 shows it in the program\n"
    "  --debug-view N      draw debug view N from the first frame: 1 wireframe, 2\n"
    "                      the collision world, 3 the sweep index's cells (F4\n"
    "                      steps through them in the program and here)\n"
    "  --press KEY:F       KEY down from frame F on\n"
    "  --release KEY:F     KEY up from frame F on, once it was down a whole frame\n"
    "  --hold KEY:F-L      KEY down from frame F to frame L\n"
    "  --repeat P          the key script starts over every P frames\n"
    "  --memory FILE       'frame resident-KiB heap-KiB' lines, every N frames of\n"
    "                      --memory-every and after the last frame\n"
    "  --memory-every N    frames between --memory lines (default 1000)\n"
    "  --record FILE       every frame's input, as korvel --record writes it\n"
    "  --replay FILE       the frames of FILE instead of a key script (all of them\n"
    "                      unless --frames), checked as korvel --replay checks\n"
    "                      them; without --png no display is needed. With\n"
    "                      --record they are written again with this run's digests\n"
    "\n"
    "KEY is up, down, left, right, pageup, pagedown, home, end, insert, delete,\n"
    "comma, period, escape, space, return, tab, shift, control, alt, numpad0 to\n"
    "numpad9, f1 to f24, a letter or digit, lbutton, mbutton, rbutton (the mouse\n"
    "buttons), or a virtual-key code in decimal.\n"
    "Escape ends the program as it does for a player: the frame it was held in\n"
    "is the last one drawn and the one kept.\n"
    "\n"
    "Exit status 0 when the frames ran (or Escape ended them) and the files were\n"
    "written, 1 when start-up or a file failed or a replay went otherwise, 2 for\n"
    "a bad command line or a replay file it refuses.\n";

// Decimal only, and the whole text has to be used up: 12x stops at the x and is refused. value may
// be written even when the result is false, so test the result before using it.
bool ParseWhole(const std::string& text, long& value)
{
    // strtol finds no digits in an empty text and leaves end on its terminating zero, which the
    // last test would take for a good 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno when a number does not fit a long but does not clear it on success, so an
    // older error would refuse a good number.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// Refuses 0 and negative numbers; the upper bound keeps a frame within int even where long is
// wider.
bool ParseFrame(const std::string& text, long& frame)
{
    return ParseWhole(text, frame) && frame >= 1 && frame <= INT_MAX;
}

std::string Lower(std::string text)
{
    // tolower is not defined for negative values other than EOF, so a byte above 127 must not
    // arrive as a negative char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names are tried first and plain numbers last, and the first match wins: 5 is the digit key,
// while 05 gets past the single-character test and is taken as code 5. key is left as it was when
// nothing matches.
bool ParseKey(const std::string& given, uint8_t& key)
{
    struct Named {
        const char* name;
        uint8_t code;
    };
    // Names here must be lower case, since the given text is lowered before the comparison.
    static const Named kNames[] = {{"up", vk::Up},
                                   {"down", vk::Down},
                                   {"left", vk::Left},
                                   {"right", vk::Right},
                                   {"pageup", vk::Prior},
                                   {"pagedown", vk::Next},
                                   {"home", vk::Home},
                                   {"end", vk::End},
                                   {"insert", vk::Insert},
                                   {"delete", vk::Delete},
                                   {"comma", vk::OemComma},
                                   {"period", vk::OemPeriod},
                                   {"escape", vk::Escape},
                                   {"space", vk::Space},
                                   {"return", vk::Return},
                                   {"tab", vk::Tab},
                                   {"shift", vk::Shift},
                                   {"control", vk::Control},
                                   {"alt", vk::Menu},
                                   {"lbutton", KeyScript::kLeftButton},
                                   {"mbutton", KeyScript::kMiddleButton},
                                   {"rbutton", KeyScript::kRightButton}};
    const std::string name = Lower(given);
    for (const Named& named : kNames) {
        if (name == named.name) {
            key = named.code;
            return true;
        }
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        key = static_cast<uint8_t>(vk::LetterA + (name[0] - 'a'));
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        key = static_cast<uint8_t>(vk::Digit0 + (name[0] - '0'));
        return true;
    }
    long n = 0;
    // At this length one character follows numpad, so ParseWhole can only give 0 to 9.
    if (name.size() == 7 && name.compare(0, 6, "numpad") == 0 && ParseWhole(name.substr(6), n)) {
        key = static_cast<uint8_t>(vk::Numpad0 + n);
        return true;
    }
    // A lone f was already taken as the letter. f3 gives F1 + 2; f25 fails the range here and then
    // the decimal test too.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && ParseWhole(name.substr(1), n) && n >= 1 && n <= 24) {
        key = static_cast<uint8_t>(vk::F1 + (n - 1));
        return true;
    }
    // The range keeps the cast from losing anything: 256 would otherwise become 0.
    if (ParseWhole(name, n) && n > 0 && n < 256) {
        key = static_cast<uint8_t>(n);
        return true;
    }
    return false;
}

// "KEY:FRAME" or, for a hold, "KEY:FIRST-LAST".
bool ParseKeyChange(const std::string& arg, bool hold, bool down, KeyScript& keys)
{
    const std::size_t colon = arg.rfind(':');
    uint8_t key = 0;
    if (colon == std::string::npos || !ParseKey(arg.substr(0, colon), key))
        return false;
    const std::string frames = arg.substr(colon + 1);
    long first = 0, last = 0;
    if (!hold) {
        if (!ParseFrame(frames, first))
            return false;
        keys.Add(key, first, down);
        return true;
    }
    // The split is at the first dash, so negative frames cannot pass: -5 leaves the first frame
    // empty, and 1--5 gives -5 as the last. Equal frames are allowed and hold the key for one
    // frame.
    const std::size_t dash = frames.find('-');
    if (dash == std::string::npos || !ParseFrame(frames.substr(0, dash), first) ||
        !ParseFrame(frames.substr(dash + 1), last) || last < first)
        return false;
    // Both ends are checked before either change is added. The last frame is still held, so 1-60
    // adds down at 1 and up at 61.
    keys.Add(key, first, true);
    keys.Add(key, last + 1, false);
    return true;
}

// What the option needs, for the message when it is missing or cannot be
// used; null for an option that takes no value or is not one.
const char* OptionNeeds(const std::string& option)
{
    struct Need {
        const char* option;
        const char* needs;
    };
    // This table decides which options take a value. A new entry also needs its own branch in
    // Parse, or its value is read there as a key change.
    static const Need kNeeds[] = {
        {"--frames", "--frames takes a number of frames from 1"},
        {"--png", "--png takes a file name"},
        {"--json", "--json takes a file name"},
        {"--memory", "--memory takes a file name"},
        {"--memory-every", "--memory-every takes a number of frames from 1"},
        {"--repeat", "--repeat takes a number of frames from 1"},
        {"--hold", "--hold takes KEY:FIRST-LAST, such as up:1-60"},
        {"--press", "--press takes KEY:FRAME, such as l:10"},
        {"--release", "--release takes KEY:FRAME, such as l:20"},
        {"--record", "--record takes a file name"},
        {"--debug-view", "--debug-view takes a view from 1 to 3"},
        {"--replay", "--replay takes a file name"},
    };
    for (const Need& need : kNeeds) {
        if (option == need.option)
            return need.needs;
    }
    return nullptr;
}

}  // namespace

bool RenderOptions::Parse(int argc, char** argv, std::string& problem)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("korvel-render %s\n", KORVEL_VERSION);
            std::exit(0);
        }
        if (arg == "--safe") {
            safe = true;
            continue;
        }
        if (arg == "--overlay") {
            overlay = true;
            continue;
        }
        if (const char* needs = OptionNeeds(arg)) {
            if (i + 1 >= argc) {
                problem = needs;
                return false;
            }
            // The next argument is taken whatever it looks like, so --png --help names a file
            // --help.
            const std::string value = argv[++i];
            bool ok = true;
            if (arg == "--frames") {
                ok = ParseFrame(value, frames);
                // frames alone cannot tell --frames 1 from the default, and main replaces it with
                // the replay's length unless this is set.
                framesGiven = true;
            } else if (arg == "--record") {
                recordFileName = value;
            } else if (arg == "--replay") {
                replayFileName = value;
            } else if (arg == "--png") {
                pngFileName = value;
            } else if (arg == "--json") {
                jsonFileName = value;
            } else if (arg == "--memory") {
                memoryFileName = value;
            } else if (arg == "--debug-view") {
                ok = ParseWhole(value, debugView) && debugView >= 1 && debugView <= 3;
            } else if (arg == "--memory-every") {
                ok = ParseFrame(value, memoryEvery);
            } else if (arg == "--repeat") {
                long period = 0;
                ok = ParseFrame(value, period);
                keys.SetRepeatPeriod(period);
            } else {
                // Left here are --hold, --press and --release. A hold ignores the down argument,
                // as it adds both changes itself.
                ok = ParseKeyChange(value, arg == "--hold", arg != "--release", keys);
            }
            if (!ok) {
                // For --frames 0 this reads "--frames takes a number of frames from 1, not 0".
                problem = std::string(needs) + ", not " + value;
                return false;
            }
            continue;
        }
        // A lone dash is refused here too. An empty argument passes, and the check after the loop
        // refuses it if no later one names a folder.
        if (!arg.empty() && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        }
        if (!folder.empty()) {
            problem = "one FOLDER only, not also " + arg;
            return false;
        }
        folder = arg;
    }
    if (folder.empty()) {
        problem = "a FOLDER holding settings.atr is needed";
        return false;
    }
    // Done after the loop because any argument up to the last may still add a key change.
    keys.Prepare();
    if (!replayFileName.empty() && !keys.Keys().empty()) {
        problem = "--replay takes its keys from the file, not from --hold, --press or --release";
        return false;
    }
    return true;
}
