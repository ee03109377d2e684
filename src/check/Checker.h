#pragma once
// The scene checker at work on one folder: the settings, scene and texture
// files read with the program's own readers, and what they did with each
// entry compared with what the text says. Its steps, one file each:
//   check/Checker.cpp           running the steps, what they share, CheckSceneFolder
//   check/Checker_entries.cpp   the entries of a block, keyword by keyword, and their values
//   check/Checker_settings.cpp  the settings file
//   check/Checker_scenes.cpp    each scene's geometry and attribute files, block by block
//   check/Checker_textures.cpp  the textures the blocks name
//   check/Checker_players.cpp   each player's viewport, body and camera
//   check/Checker_bodies.cpp    where each body starts, against the geometry about it

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/AppWindow.h"
#include "base/FrameTimer.h"
#include "check/CheckKeywords.h"
#include "check/CheckReport.h"
#include "check/CheckText.h"
#include "scene/Scene.h"

namespace scene_check {

inline constexpr char kSettingsFileName[] = "settings.atr";

// One value as read, with where its text starts inside the block.
struct ValueRead {
    KeywordValue kind;
    int i = 0;
    float f = 0.0f;
    std::string name;
    std::size_t at = 0;
};

struct Entry {
    const Keyword* rule = nullptr;
    std::size_t at = 0;  // of the keyword, in the file
    int line = 0;
    std::vector<ValueRead> values;
    bool complete = true;  // false: a player index named no player and the rest was not read
};

// A block's text inside its file.
struct BlockText {
    const TextFile* file = nullptr;
    std::size_t start = 0;  // file offset of the block's first character
    std::string text;       // as the program's block reader returns it
};

// An attribute-file block as it stands in the file.
struct BlockInfo {
    std::string name;
    std::size_t nameAt = 0;
    std::size_t bodyStart = 0;  // just after its "{"
    bool reached = false;       // some object's (or the global) search lands on it
    bool duplicate = false;
};

struct TextureRequest {
    std::string name;
    const TextFile* file;
    int line;
};

// What the checker keeps about each object besides the scene's record.
struct ObjectNotes {
    std::string shownFile;  // its attribute file, or its geometry file when it has none
    int blockLine = 0;
    int spawnLine = 0;
    std::string spawnFile;
    int physicsLine = 0;
};

class Checker {
public:
    // Findings name files from shownFolder; the working folder is the one checked.
    Checker(const std::string& shownFolder, const CheckOptions& options, CheckReport& report)
        : folder(shownFolder), options(options), report(report)
    {
    }

    void Run();

private:
    void Add(Check check, const std::string& file, int line, std::string problem, std::string fix = std::string())
    {
        report.findings.push_back(CheckFinding{check, file, line, std::move(problem), std::move(fix)});
    }
    std::string Shown(const std::string& name) const
    {
        return folder == "." || folder.empty() ? name : folder + "/" + name;
    }
    void NoteFileRead(const std::string& shown)
    {
        NoteLoading(shown);
        if (std::find(report.filesRead.begin(), report.filesRead.end(), shown) == report.filesRead.end())
            report.filesRead.push_back(shown);
    }
    void NoteLoading(const std::string& shown) const
    {
        if (options.noteLoading)
            options.noteLoading(shown);
    }

    bool CheckNamedFile(const std::string& name, const std::string& fromFile, int fromLine, const char* what,
                        const std::string& caseCost);
    // The entries of the keywords of rules; a keyword of elsewhere found
    // unread is told to belong elsewhere (elsewhereWhat).
    std::vector<Entry> ReadEntries(const BlockText& block, const KeywordList& rules, const KeywordList& elsewhere,
                                   const char* elsewhereWhat);
    void CheckValueText(const BlockText& block, const Entry& entry, std::size_t from, const ValueRead& value,
                        bool& crossedEntry);

    void CheckSettings();
    void CheckSettingsEntries(const std::vector<Entry>& entries, const TextFile& file);
    void CheckScene(const std::string& name, int line);
    void CheckAttributes(const TextFile& file, const std::string& geometryName, int32_t first, int32_t last);
    void CheckObjectEntries(const std::vector<Entry>& entries, const TextFile& file, int32_t o);
    void CheckTextures();
    void CheckPlayers();
    void CheckBodies();

    const std::string folder;
    const CheckOptions options;
    CheckReport& report;

    Scene scene;
    FrameTimer timer;
    std::unique_ptr<AppWindow> window;
    std::map<int, int> viewportLine;  // by player: the last *PLAYERVIEWPORT applied
    int playerCountLine = 0;          // the last *PLAYERCOUNT, where findings about players point
    // Players are judged only when every scene loaded: a refused scene would
    // take their bodies and cameras with it.
    bool everySceneLoaded = true;
    std::vector<ObjectNotes> notes;
    std::vector<bool> bodyBound;  // by player, as the attribute loader goes
    std::map<int, int> groupMembers;
    std::vector<TextureRequest> textureRequests;
    int lightsSeen = 0;  // *LIGHT entries of the GLOBALS blocks read so far
    // Every text file read, kept for the findings that point into them.
    std::vector<std::unique_ptr<TextFile>> textFiles;
};

}  // namespace scene_check
