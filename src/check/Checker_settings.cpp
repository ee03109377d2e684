// The settings file: read once by the program's own reader into the
// checker's scene and window, then entry by entry.
#include "check/Checker.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/AttributeText.h"
#include "base/SettingsKeywords.h"
#include "platform/Cp1250.h"
#include "platform/FileSystem.h"
#include "check/CapturedBoxes.h"

namespace scene_check {

// Reads the settings twice: the program's reader fills the window and the scene's players, then
// the same text is split into entries with line numbers. CheckSettingsEntries compares those
// entries with what the reader made of them and passes each named scene to CheckScene, so the
// players must exist before the entries are checked. When the file is missing, not a plain file or
// unreadable, one finding is added and window stays unset, which CheckPlayers takes as a sign to
// do nothing.
void Checker::CheckSettings()
{
    const std::string shown = Shown(kSettingsFileName);
    struct stat st;
    if (::stat(ResolvePath(kSettingsFileName).c_str(), &st) != 0) {
        Add(Check::SettingsMissing, shown, 0,
            "there is no settings file, so the program starts without players or scenes",
            "write a settings.atr in this folder; see the README");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        Add(Check::SettingsMissing, shown, 0,
            "settings.atr is a folder or a special file, so the program starts without players or scenes",
            "make it a plain file");
        return;
    }
    textFiles.push_back(std::make_unique<TextFile>());
    TextFile& file = *textFiles.back();
    if (!ReadTextFile(kSettingsFileName, file)) {
        Add(Check::SettingsMissing, shown, 0, "the settings file cannot be read", "make it readable");
        return;
    }
    file.shown = shown;
    NoteFileRead(shown);

    // The program's own first reading fills the players and window.
    window = std::make_unique<AppWindow>();
    {
        const CapturedBoxes boxes;
        window->ReadSettings(kSettingsFileName, &scene, &timer);
    }

    BlockText block;
    block.file = &file;
    std::FILE* stream = MemoryStream(file.text);
    long length = 0;
    // The settings have no opening brace, so the block is read from the first byte of the file.
    // Offsets in the block are therefore also offsets in the file, which the search below depends
    // on.
    char* text = ReadBraceBlock(stream, &length);
    std::fclose(stream);
    block.text.assign(text, static_cast<std::size_t>(std::max(0L, length)));
    delete[] text;
    if (file.text.empty())
        block.text.clear();

    const std::size_t after = block.text.size();
    const std::size_t entryAfter = file.text.find('*', after);
    // In "*PLAYERCOUNT 1 } *LOADMESH a.bin" the block is 16 characters long and ends with the
    // brace, and the next star is at 17, so it is reported. A block that ran to the end of the
    // file has no such ending. The test for after > 0 comes first because back() needs a character
    // to look at.
    if (entryAfter != std::string::npos && after > 0 && block.text.back() == '}') {
        Add(Check::AfterClosingBrace, shown, file.LineAt(entryAfter),
            "the settings end at the " + Quoted("}") + " on line " + std::to_string(file.LineAt(after - 1)) +
                "; the entries after it are never read",
            "move them above the closing brace");
    }

    const std::vector<Entry> entries =
        ReadEntries(block, KeywordsReadIn(kInSettings), KeywordsReadIn(kInObjectBlock | kInGlobalBlock),
                    "it belongs in a scene's attribute file, inside an object's block or GLOBALS");
    CheckSettingsEntries(entries, file);
}

// Checks the entries one at a time, then the totals that need all of them, and loads the scenes
// last. The list holds pointers into entries, so entries must not change during the call.
void Checker::CheckSettingsEntries(const std::vector<Entry>& entries, const TextFile& file)
{
    struct ZeroWarning {
        const Keyword* keyword;
        const char* text;
    };
    // The texts are in code page 1250 and are converted when shown. The first is split in two
    // because a hex escape takes in all the hex digits after it, and the letter e that follows
    // would become part of the number.
    static const ZeroWarning kZeroWarnings[] = {
        {&kKeywordFrameRateLimit,
         "Framerate limit nem\xf9\x9e"
         "e b\xfdt nula"},
        {&kKeywordMouseSensitivity, "Pozor! Citlivost my\x9ai je nastavena na 0"},
        {&kKeywordJoystickSensitivity, "Pozor! Citlivost joysticku je nastavena na 0"},
        {&kKeywordNearClippingPlane, "Pozor! NEARCLIPPINGPLANE je nastavena na 0"},
        {&kKeywordFarClippingPlane, "Pozor! FARCLIPPINGPLANE je nastavena na 0"},
    };
    // Each count is at most INT_MAX, so the sum, held far below INT64_MAX,
    // cannot overflow however many entries there are.
    constexpr int64_t kPlayersAskedCap = int64_t(1) << 62;
    int64_t playersAsked = 0;
    int lastCountLine = 0;
    std::vector<const Entry*> scenes;
    for (const Entry& e : entries) {
        const std::string keyword = Trimmed(e.rule->text);
        if (!e.complete) {
            // An incomplete entry is treated as one for a player that does not exist, with the
            // player number as its first value. The continue keeps such entries from the branches
            // below, which index values without testing how many there are.
            const int p = e.values.front().i;
            Add(Check::NoSuchPlayer, file.shown, e.line,
                Quoted(keyword) + " is for player " + std::to_string(p) + ", but the players are " +
                    (scene.playerCount == 0 ? std::string("none") : "0 to " + std::to_string(scene.playerCount - 1)) +
                    ": the entry is ignored",
                "players count from 0; add players with *PLAYERCOUNT");
            continue;
        }
        // Integer and decimal values sit in different fields, so the kind is tested before the
        // field is compared with 0.
        for (const ZeroWarning& z : kZeroWarnings) {
            if (e.rule == z.keyword && !e.values.empty() &&
                ((e.values[0].kind == KeywordValue::Integer && e.values[0].i == 0) ||
                 (e.values[0].kind == KeywordValue::Number && e.values[0].f == 0.0f))) {
                Add(Check::StartUpWarning, file.shown, e.line,
                    Quoted(keyword) + " is 0, so the program shows \"" + Cp1250ToUtf8(z.text) + "\" at start-up",
                    e.rule == &kKeywordFrameRateLimit ? "give the frames per second, such as 60"
                                                      : "give a value other than 0");
            }
        }
        if (e.rule == &kKeywordPlayerCount) {
            // Set even when the count is rejected, so that later findings about players have a
            // line to point at.
            lastCountLine = e.line;
            if (e.values[0].i <= 0)
                Add(Check::PlayerCountNotApplied, file.shown, e.line,
                    "*PLAYERCOUNT " + std::to_string(e.values[0].i) + " adds no players",
                    "give the number of players to add");
            else
                playersAsked = std::min(playersAsked + e.values[0].i, kPlayersAskedCap);
        } else if (e.rule == &kKeywordPlayerController) {
            const int c = e.values[1].i;
            if (c < Player::kControllerKeyboard || c > Player::kControllerJoystick)
                Add(Check::ValueOutOfRange, file.shown, e.line,
                    "controller " + std::to_string(c) +
                        " is none of 0 (keyboard), 1 (mouse) and 2 (joystick): the player cannot move",
                    "use 0, 1 or 2");
        } else if (e.rule == &kKeywordPlayerKeyboardControls) {
            // Value 0 is the player, so the key codes start at 1. The first code outside 0 to 255
            // ends the loop, which gives one finding for each entry.
            for (std::size_t k = 1; k < e.values.size(); ++k) {
                if (e.values[k].i < 0 || e.values[k].i > 255) {
                    Add(Check::ValueOutOfRange, file.shown, e.line,
                        "key code " + std::to_string(e.values[k].i) + " does not fit the 8 bits a key slot holds",
                        "use a virtual-key code from 0 to 255");
                    break;
                }
            }
        } else if (e.rule == &kKeywordPlayerViewport) {
            // Keeps the line furthest down when a player has several viewports, in whatever order
            // the entries arrive. Being in this map at all is what tells CheckPlayers that the
            // viewport was set.
            viewportLine[e.values[0].i] = std::max(viewportLine[e.values[0].i], e.line);
        } else if (e.rule == &kKeywordLoadMesh) {
            scenes.push_back(&e);
        }
    }
    playerCountLine = lastCountLine;
    // Counts add up over the entries. Asking for 40 and then 30 makes 70, but the second would
    // pass 64 and is ignored whole, so the program makes 40 and the difference is reported.
    if (playersAsked != scene.playerCount && lastCountLine > 0) {
        Add(Check::PlayerCountNotApplied, file.shown, lastCountLine,
            "the settings ask for " + (playersAsked == kPlayersAskedCap ? "at least " : std::string()) +
                std::to_string(playersAsked) + " players, but the program makes " + std::to_string(scene.playerCount),
            "ask for 64 players at most: a *PLAYERCOUNT that would pass 64 is ignored whole");
    }
    if (scene.playerCount == 0)
        Add(Check::NothingToShow, file.shown, 0, "there are no players, so nothing is drawn",
            "add *PLAYERCOUNT 1 and a *PLAYERVIEWPORT for player 0");
    if (scenes.empty())
        Add(Check::NothingToShow, file.shown, 0, "no scene is loaded", "add *LOADMESH with a geometry file");

    // Scenes are loaded by their position in the file. The order matters because objects are
    // appended, lights are numbered across scenes, and a spawn point needs a body that was bound
    // before it.
    std::sort(scenes.begin(), scenes.end(), [](const Entry* a, const Entry* b) { return a->at < b->at; });
    for (const Entry* e : scenes) {
        // An entry with an empty name still counts as a scene for the test above, but there is no
        // file to check for it.
        if (!e->values[0].name.empty())
            CheckScene(e->values[0].name, e->line);
    }
}

}  // namespace scene_check
