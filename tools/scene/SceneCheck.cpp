// The scene checker: the settings, scene and texture files of a folder read
// with the program's own readers, and what they did with each entry compared
// with what the text says.
#include "SceneCheck.h"
#include "OutOfMemoryNote.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "BodyFit.h"
#include "SceneInfo.h"
#include "WrittenStamp.h"
#include "base/AppWindow.h"
#include "base/AttributeText.h"
#include "base/FrameTimer.h"
#include "app/Globals.h"
#include "physics/Intersection.h"
#include "platform/Cp1250.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "scene/AttributeFileIndex.h"
#include "scene/Scene.h"
#include "scene/GeometryFile.h"
#include "textures/SgiImage.h"
#include "textures/TgaReader.h"

namespace {

const char kSettingsFileName[] = "settings.atr";
const char kGlobalBlockName[] = "GLOBALS";
// The lights every GL offers; a driver may offer more.
const int kLightsGLOffers = 8;
constexpr int kLargestGroupNumber = 65535;
constexpr int kGroupSlots = 50;
constexpr int kDefaultViewportSize = 100;
// How near, in scaled space, a body's ellipsoid must come to a triangle to
// count as touching it: float rounding of surfaces that meet. A body that
// rests after a fall stands about 0.01 clear (the collision stops that much
// short), so a gap up to that is where bodies belong; one with no gap at all
// can sink through.
constexpr double kTouchingTolerance = 1e-5;
// How far into geometry, in the ellipsoid's scaled space, a body may start and
// still be lifted out onto it: the collision's contact slab.
constexpr double kSlab = 0.01;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWordChar(char c) { return IsLetterOrDigit(c) || c == '_'; }

std::string Quoted(const std::string& text) { return "`" + text + "`"; }

// The values an entry takes, as the program reads them.
enum class Value { Int, Player, Float, Name };

struct KeywordRule {
    const char* keyword;  // exact, with the trailing blank some keywords have
    std::vector<Value> values;
    // Settings read nothing past a player index that names no player.
    bool stopsAtMissingPlayer = false;
};

std::vector<Value> Repeat(Value v, int n) { return std::vector<Value>(static_cast<std::size_t>(n), v); }

std::vector<Value> Join(std::vector<Value> a, const std::vector<Value>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In the order the settings reader applies them.
const std::vector<KeywordRule> kSettingsKeywords = {
    {"*RESOLUTION", Repeat(Value::Int, 3)},
    {"*FONT", {Value::Name}},
    {"*REFFERENCESPEED", {Value::Int}},
    {"*FRAMERATELIMIT", {Value::Int}},
    {"*PLAYERCOUNT", {Value::Int}},
    {"*PLAYERHEADLIMIT", {Value::Player, Value::Float}, true},
    {"*PLAYERKEYBOARDCONTROLS", Join({Value::Player}, Repeat(Value::Int, 8)), true},
    {"*MOUSESENSITIVITY", {Value::Float}},
    {"*JOYSTICKSENSITIVITY", {Value::Float}},
    {"*PLAYERCONTROLLER", {Value::Player, Value::Int}, true},
    {"*PLAYERVIEWPORT", Join({Value::Player}, Repeat(Value::Int, 4)), true},
    {"*NEARCLIPPINGPLANE", {Value::Float}},
    {"*FARCLIPPINGPLANE", {Value::Float}},
    {"*FULLSCREEN", {}},
    {"*SAFE", {}},
    {"*LOADMESH", {Value::Name}},
};

// In the order the attribute loader applies them.
const std::vector<KeywordRule> kObjectKeywords = {
    {"*GROUPMEMBER ", {Value::Int}},
    {"*GROUPPARENT ", {Value::Int}},
    {"*PLAYERSPAWNPOINT ", {Value::Player}},
    {"*TEXTURE ", {Value::Name}},
    {"*PHYSICS", Repeat(Value::Float, 3)},
    {"*CAMERAOBJECT", {Value::Player, Value::Int, Value::Int}},
    {"*PLAYEROBJECT", {Value::Player}},
    {"*COLLIDER", {}},
    {"*NOCOLLIDER", {}},
    {"*INVISIBLE", {}},
};

const std::vector<KeywordRule> kGlobalKeywords = {
    {"*TEXTURE ", {Value::Name}},
    {"*LIGHT ", Repeat(Value::Float, 24)},
};

std::string Trimmed(const char* keyword)
{
    std::string k = keyword;
    while (!k.empty() && k.back() == ' ')
        k.pop_back();
    return k;
}

std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The nearest of the candidates, or empty when none is near enough to be a slip.
std::string Nearest(const std::string& word, const std::vector<std::string>& candidates)
{
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = EditDistance(word, c);
        if (best.empty() || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    const std::size_t allowed = std::max<std::size_t>(2, word.size() / 4);
    return bestDistance <= allowed ? best : std::string();
}

// A file's text as the program's text-mode reader sees it.
struct TextFile {
    std::string name;   // as the program is given it
    std::string shown;  // as the user reaches it
    std::string text;
    std::vector<std::size_t> lineStarts;

    int LineAt(std::size_t offset) const
    {
        return static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
    }
};

bool ReadTextFile(const std::string& name, TextFile& file)
{
    std::FILE* stream = OpenFile(name.c_str(), "r");
    if (!stream)
        return false;
    file.name = name;
    char chunk[1 << 14];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        file.text.append(chunk, got);
    std::fclose(stream);
    file.lineStarts.push_back(0);
    for (std::size_t i = 0; i < file.text.size(); ++i) {
        if (file.text[i] == '\n')
            file.lineStarts.push_back(i + 1);
    }
    return true;
}

// A stream over text held in memory, for the program's block readers.
std::FILE* MemoryStream(const std::string& text)
{
    static const char kEmpty[] = " ";
    if (text.empty())
        return OpenMemoryForReading(kEmpty, 1);
    return OpenMemoryForReading(text.data(), text.size());
}

// One value as read, with where its text starts inside the block.
struct ValueRead {
    Value kind;
    int i = 0;
    float f = 0.0f;
    std::string name;
    std::size_t at = 0;
};

struct Entry {
    const KeywordRule* rule = nullptr;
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
    Checker(const std::string& folder, CheckReport& report) : folder(folder), report(report) {}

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

    bool CheckNamedFile(const std::string& name, const std::string& fromFile, int fromLine, const char* what,
                        const std::string& caseCost);
    std::vector<Entry> ReadEntries(const BlockText& block, const std::vector<KeywordRule>& rules,
                                   const std::vector<const std::vector<KeywordRule>*>& elsewhere,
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
    CheckReport& report;

    Scene scene;
    FrameTimer timer;
    std::unique_ptr<AppWindow> window;
    std::map<int, int> viewportLine;  // by player: the last *PLAYERVIEWPORT applied
    int playerCountLine = 0;  // the last *PLAYERCOUNT, where findings about players point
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

bool Checker::CheckNamedFile(const std::string& name, const std::string& fromFile, int fromLine, const char* what,
                             const std::string& caseCost)
{
    const std::string resolved = ResolvePath(name.c_str());
    struct stat st;
    if (::stat(resolved.c_str(), &st) != 0) {
        Add(Check::FileMissing, fromFile, fromLine, std::string(what) + " " + Quoted(name) + " does not exist",
            "put it beside settings.atr or correct the name");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Add(Check::NotARegularFile, fromFile, fromLine,
            std::string(what) + " " + Quoted(name) + " is a folder or a special file, which the program cannot read",
            "name a plain file");
        return false;
    }
    std::string exact = name;
    std::replace(exact.begin(), exact.end(), '\\', '/');
    struct stat exactSt;
    if (::stat(exact.c_str(), &exactSt) != 0) {
        Add(Check::CaseOnlyMatch, fromFile, fromLine,
            std::string(what) + " " + Quoted(name) + " is found only as " + Quoted(resolved) +
                ", by ignoring letter case" + caseCost,
            "write the name as the file is spelled");
    }
    return true;
}

void Checker::CheckValueText(const BlockText& block, const Entry& entry, std::size_t from, const ValueRead& value,
                             bool& crossedEntry)
{
    const std::string& t = block.text;
    const std::string keyword = Trimmed(entry.rule->keyword);
    const std::string shown = block.file->shown;
    std::size_t firstStray = from;
    while (firstStray < value.at && IsBlank(t[firstStray]))
        ++firstStray;
    const bool isName = value.kind == Value::Name;
    const char* expected = isName ? "a name" : value.kind == Value::Float ? "a number" : "a whole number";
    if (firstStray < value.at) {
        std::size_t wordEnd = firstStray;
        while (wordEnd < t.size() && !IsBlank(t[wordEnd]) && wordEnd - firstStray < 24)
            ++wordEnd;
        const std::string found = t.substr(firstStray, wordEnd - firstStray);
        if (t.find('*', firstStray) < value.at)
            crossedEntry = true;
        std::string taken;
        if (value.at >= t.size()) {
            taken = isName ? "the program reads no name" : "the program takes 0";
        } else {
            const int line = block.file->LineAt(block.start + value.at);
            const std::string what = isName ? Quoted(value.name) : value.kind == Value::Float ? std::to_string(value.f)
                                                                                               : std::to_string(value.i);
            std::string takenText = what;
            if (value.kind == Value::Float) {
                std::size_t e = value.at;
                while (e < t.size() && (IsDigit(t[e]) || t[e] == '-' || t[e] == '.'))
                    ++e;
                takenText = t.substr(value.at, e - value.at);
            }
            taken = "the program takes " + takenText +
                    (line == entry.line ? std::string(" further on") : " from line " + std::to_string(line)) +
                    " instead";
        }
        Add(Check::NotANumber, shown, entry.line,
            Quoted(keyword) + " expects " + expected + " but finds " + Quoted(found) + ": " + taken,
            isName ? "write the name right after the keyword"
            : value.kind == Value::Float ? "write the number right after the keyword, such as 0.5 or -2"
                                         : "write a whole number right after the keyword, such as 60");
        return;
    }
    if (isName) {
        const std::size_t end = value.at + value.name.size();
        if (!value.name.empty() && end < t.size() && !IsBlank(t[end]) && t[end] != '}') {
            std::size_t wordEnd = end;
            while (wordEnd < t.size() && !IsBlank(t[wordEnd]) && t[wordEnd] != '}')
                ++wordEnd;
            crossedEntry = true;  // the rest of the word is the cut-off part, not text of its own
            Add(Check::NameCut, shown, entry.line,
                "the name " + Quoted(t.substr(value.at, wordEnd - value.at)) + " stops at " +
                    Quoted(std::string(1, t[end])) + ": the program reads " + Quoted(value.name),
                "use only letters, digits, . and \\ in names");
        } else if (value.name.empty()) {
            Add(Check::NotANumber, shown, entry.line, Quoted(keyword) + " expects a name but finds none",
                "write the name right after the keyword");
        }
        return;
    }
    if (value.at < t.size() && t[value.at] == '-' && (value.at + 1 >= t.size() || !IsDigit(t[value.at + 1]))) {
        Add(Check::NotANumber, shown, entry.line,
            Quoted(keyword) + " expects " + expected + " but finds a lone " + Quoted("-") + ": the program takes 0",
            "write the number right after the -");
        return;
    }
    if (value.kind == Value::Int || value.kind == Value::Player) {
        std::size_t end = value.at;
        while (end < t.size() && (IsDigit(t[end]) || t[end] == '-'))
            ++end;
        if (end + 1 < t.size() && t[end] == '.' && IsDigit(t[end + 1])) {
            std::size_t wordEnd = end + 1;
            while (wordEnd < t.size() && IsDigit(t[wordEnd]))
                ++wordEnd;
            Add(Check::NotAWholeNumber, shown, entry.line,
                Quoted(keyword) + " expects a whole number but finds " + Quoted(t.substr(value.at, wordEnd - value.at)) +
                    ": the program takes " + std::to_string(value.i) + " and reads the next value from " +
                    Quoted(t.substr(end, wordEnd - end)),
                "write a whole number");
        }
    }
}

// The text between first and stop that no entry reads, without the blanks
// and closing braces around it and cut to 40 characters; first is moved to
// where it begins. Empty when there is none.
std::string PassedOverText(const std::string& t, std::size_t& first, std::size_t stop)
{
    while (first < stop && (IsBlank(t[first]) || t[first] == '}'))
        ++first;
    std::size_t last = stop;
    while (last > first && (IsBlank(t[last - 1]) || t[last - 1] == '}'))
        --last;
    return t.substr(first, std::min<std::size_t>(last - first, 40));
}

std::vector<Entry> Checker::ReadEntries(const BlockText& block, const std::vector<KeywordRule>& rules,
                                        const std::vector<const std::vector<KeywordRule>*>& elsewhere,
                                        const char* elsewhereWhat)
{
    const std::string& t = block.text;
    const std::string shown = block.file->shown;
    // The program's keyword search consumes what it finds; what is left
    // over afterwards is what it never read.
    std::vector<char> consumed(t.begin(), t.end());
    consumed.push_back('\0');
    char* const base = consumed.data();
    std::vector<Entry> entries;
    {
        // Text before the first keyword belongs to no entry.
        std::size_t first = 0;
        const std::string passed = PassedOverText(t, first, std::min(t.find('*'), t.size()));
        if (!passed.empty())
            Add(Check::IgnoredText, shown, block.file->LineAt(block.start + first),
                Quoted(passed) + " belongs to no entry and is passed over", "remove it; the format has no comments");
    }
    for (const KeywordRule& rule : rules) {
        while (char* cursor = FindKeyword(base, rule.keyword)) {
            Entry entry;
            entry.rule = &rule;
            const std::size_t keywordAt = static_cast<std::size_t>(cursor - base) - std::strlen(rule.keyword);
            entry.at = block.start + keywordAt;
            entry.line = block.file->LineAt(entry.at);
            bool crossedEntry = false;
            std::size_t end = static_cast<std::size_t>(cursor - base);
            for (const Value kind : rule.values) {
                const std::size_t from = static_cast<std::size_t>(cursor - base);
                ValueRead value;
                value.kind = kind;
                if (kind == Value::Name) {
                    char name[Texture::kNameCapacity];
                    ReadName(cursor, name, sizeof name);
                    value.name = name;
                    std::size_t at = from;
                    while (at < t.size() && !IsLetterOrDigit(t[at]))
                        ++at;
                    value.at = at;
                    end = at + value.name.size();
                } else {
                    std::size_t at = from;
                    while (at < t.size() && !IsDigit(t[at]) && t[at] != '-')
                        ++at;
                    value.at = at;
                    if (kind == Value::Float)
                        value.f = ReadFloat(cursor);
                    else
                        value.i = ReadInt(cursor);
                    end = static_cast<std::size_t>(cursor - base);
                }
                CheckValueText(block, entry, from, value, crossedEntry);
                entry.values.push_back(value);
                if (kind == Value::Player && rule.stopsAtMissingPlayer && (value.i < 0 || value.i >= scene.playerCount)) {
                    entry.complete = false;
                    break;
                }
            }
            if (entry.complete && !crossedEntry) {
                // An exponent is converted but not passed over.
                if (!entry.values.empty() && entry.values.back().kind == Value::Float && end < t.size() &&
                    (t[end] == 'e' || t[end] == 'E')) {
                    ++end;
                    while (end < t.size() && (IsDigit(t[end]) || t[end] == '-' || t[end] == '+'))
                        ++end;
                }
                std::size_t first = end;
                const std::string passed = PassedOverText(t, first, std::min(t.find('*', end), t.size()));
                if (!passed.empty()) {
                    Add(Check::IgnoredText, shown, block.file->LineAt(block.start + first),
                        Quoted(passed) + " after " +
                            Quoted(Trimmed(rule.keyword)) + (rule.values.empty() ? "" : "'s values") +
                            " is passed over",
                        rule.values.empty() ? "the keyword takes no values; remove the text"
                        : rule.values.back() == Value::Name
                            ? "a name is one word: it ends at the first blank"
                            : "remove it, or check that the entry has the values it needs");
                }
            }
            entries.push_back(std::move(entry));
        }
    }

    std::vector<std::string> known;
    for (const KeywordRule& rule : rules)
        known.push_back(Trimmed(rule.keyword));
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (consumed[i] != '*')
            continue;
        std::size_t end = i + 1;
        while (end < t.size() && IsWordChar(t[end]))
            ++end;
        const std::string word = t.substr(i, end - i);
        const int line = block.file->LineAt(block.start + i);
        i = end - 1;
        if (word == "*") {
            Add(Check::UnknownKeyword, shown, line, "a lone " + Quoted("*") + " starts no keyword",
                "remove it, or write the keyword right after it");
            continue;
        }
        const KeywordRule* needsBlank = nullptr;
        for (const KeywordRule& rule : rules) {
            const std::size_t length = std::strlen(rule.keyword);
            if (rule.keyword[length - 1] == ' ' && word == Trimmed(rule.keyword))
                needsBlank = &rule;
        }
        if (needsBlank) {
            Add(Check::KeywordNeedsBlank, shown, line,
                Quoted(word) + " is read only when a blank follows it; here a tab or a line end does, so the entry is not read",
                "put one blank between " + Quoted(word) + " and its value");
            continue;
        }
        bool placedWrong = false;
        for (const std::vector<KeywordRule>* other : elsewhere) {
            for (const KeywordRule& rule : *other)
                placedWrong = placedWrong || word == Trimmed(rule.keyword);
        }
        if (placedWrong) {
            Add(Check::KeywordInWrongBlock, shown, line, Quoted(word) + " is not read here", elsewhereWhat);
            continue;
        }
        const std::string nearest = Nearest(word, known);
        Add(Check::UnknownKeyword, shown, line, "unknown keyword " + Quoted(word),
            nearest.empty() ? "see the README for the keywords this file takes" : "did you mean " + Quoted(nearest) + "?");
    }
    return entries;
}

void Checker::Run()
{
    CheckSettings();
    CheckTextures();
    CheckPlayers();
    CheckBodies();
    // By file in the order they were read, then by line.
    std::stable_sort(report.findings.begin(), report.findings.end(), [&](const CheckFinding& a, const CheckFinding& b) {
        auto rank = [&](const std::string& file) {
            const auto it = std::find(report.filesRead.begin(), report.filesRead.end(), file);
            return it - report.filesRead.begin();
        };
        const auto ra = rank(a.file), rb = rank(b.file);
        if (ra != rb)
            return ra < rb;
        return a.line < b.line;
    });
}

void Checker::CheckSettings()
{
    const std::string shown = Shown(kSettingsFileName);
    struct stat st;
    if (::stat(ResolvePath(kSettingsFileName).c_str(), &st) != 0) {
        Add(Check::SettingsMissing, shown, 0, "there is no settings file, so the program starts without players or scenes",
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
    Scene* const savedScene = gScene;
    FrameTimer* const savedTimer = gFrameTimer;
    gScene = &scene;
    gFrameTimer = &timer;
    BeginMessageCapture();
    window->ReadSettings(kSettingsFileName);
    EndMessageCapture();
    gScene = savedScene;
    gFrameTimer = savedTimer;

    BlockText block;
    block.file = &file;
    std::FILE* stream = MemoryStream(file.text);
    long length = 0;
    char* text = ReadBraceBlock(stream, &length);
    std::fclose(stream);
    block.text.assign(text, static_cast<std::size_t>(std::max(0L, length)));
    delete[] text;
    if (file.text.empty())
        block.text.clear();

    const std::size_t after = block.text.size();
    const std::size_t entryAfter = file.text.find('*', after);
    if (entryAfter != std::string::npos && after > 0 && block.text.back() == '}') {
        Add(Check::AfterClosingBrace, shown, file.LineAt(entryAfter),
            "the settings end at the " + Quoted("}") + " on line " + std::to_string(file.LineAt(after - 1)) +
                "; the entries after it are never read",
            "move them above the closing brace");
    }

    const std::vector<Entry> entries =
        ReadEntries(block, kSettingsKeywords, {&kObjectKeywords, &kGlobalKeywords},
                    "it belongs in a scene's attribute file, inside an object's block or GLOBALS");
    CheckSettingsEntries(entries, file);
}

void Checker::CheckSettingsEntries(const std::vector<Entry>& entries, const TextFile& file)
{
    struct ZeroWarning {
        const char* keyword;
        const char* text;
    };
    static const ZeroWarning kZeroWarnings[] = {
        {"*FRAMERATELIMIT", "Framerate limit nem\xf9\x9e" "e b\xfdt nula"},
        {"*MOUSESENSITIVITY", "Pozor! Citlivost my\x9ai je nastavena na 0"},
        {"*JOYSTICKSENSITIVITY", "Pozor! Citlivost joysticku je nastavena na 0"},
        {"*NEARCLIPPINGPLANE", "Pozor! NEARCLIPPINGPLANE je nastavena na 0"},
        {"*FARCLIPPINGPLANE", "Pozor! FARCLIPPINGPLANE je nastavena na 0"},
    };
    // Each count is at most INT_MAX, so the sum, held far below INT64_MAX,
    // cannot overflow however many entries there are.
    constexpr int64_t kPlayersAskedCap = int64_t(1) << 62;
    int64_t playersAsked = 0;
    int lastCountLine = 0;
    std::vector<const Entry*> scenes;
    for (const Entry& e : entries) {
        const std::string keyword = Trimmed(e.rule->keyword);
        if (!e.complete) {
            const int p = e.values.front().i;
            Add(Check::NoSuchPlayer, file.shown, e.line,
                Quoted(keyword) + " is for player " + std::to_string(p) + ", but the players are " +
                    (scene.playerCount == 0 ? std::string("none") : "0 to " + std::to_string(scene.playerCount - 1)) +
                    ": the entry is ignored",
                "players count from 0; add players with *PLAYERCOUNT");
            continue;
        }
        for (const ZeroWarning& z : kZeroWarnings) {
            if (keyword == z.keyword && !e.values.empty() &&
                ((e.values[0].kind == Value::Int && e.values[0].i == 0) ||
                 (e.values[0].kind == Value::Float && e.values[0].f == 0.0f))) {
                Add(Check::StartUpWarning, file.shown, e.line,
                    Quoted(keyword) + " is 0, so the program shows \"" + Cp1250ToUtf8(z.text) + "\" at start-up",
                    keyword == "*FRAMERATELIMIT" ? "give the frames per second, such as 60" : "give a value other than 0");
            }
        }
        if (keyword == "*PLAYERCOUNT") {
            lastCountLine = e.line;
            if (e.values[0].i <= 0)
                Add(Check::PlayerCountNotApplied, file.shown, e.line,
                    "*PLAYERCOUNT " + std::to_string(e.values[0].i) + " adds no players", "give the number of players to add");
            else
                playersAsked = std::min(playersAsked + e.values[0].i, kPlayersAskedCap);
        } else if (keyword == "*PLAYERCONTROLLER") {
            const int c = e.values[1].i;
            if (c < Player::kControllerKeyboard || c > Player::kControllerJoystick)
                Add(Check::ValueOutOfRange, file.shown, e.line,
                    "controller " + std::to_string(c) + " is none of 0 (keyboard), 1 (mouse) and 2 (joystick): the player cannot move",
                    "use 0, 1 or 2");
        } else if (keyword == "*PLAYERKEYBOARDCONTROLS") {
            for (std::size_t k = 1; k < e.values.size(); ++k) {
                if (e.values[k].i < 0 || e.values[k].i > 255) {
                    Add(Check::ValueOutOfRange, file.shown, e.line,
                        "key code " + std::to_string(e.values[k].i) + " does not fit the 8 bits a key slot holds",
                        "use a virtual-key code from 0 to 255");
                    break;
                }
            }
        } else if (keyword == "*PLAYERVIEWPORT") {
            viewportLine[e.values[0].i] = std::max(viewportLine[e.values[0].i], e.line);
        } else if (keyword == "*LOADMESH") {
            scenes.push_back(&e);
        }
    }
    playerCountLine = lastCountLine;
    if (playersAsked != scene.playerCount && lastCountLine > 0) {
        Add(Check::PlayerCountNotApplied, file.shown, lastCountLine,
            "the settings ask for " + (playersAsked == kPlayersAskedCap ? "at least " : std::string()) +
                std::to_string(playersAsked) + " players, but the program makes " +
                std::to_string(scene.playerCount),
            "ask for 64 players at most: a *PLAYERCOUNT that would pass 64 is ignored whole");
    }
    if (scene.playerCount == 0)
        Add(Check::NothingToShow, file.shown, 0, "there are no players, so nothing is drawn",
            "add *PLAYERCOUNT 1 and a *PLAYERVIEWPORT for player 0");
    if (scenes.empty())
        Add(Check::NothingToShow, file.shown, 0, "no scene is loaded", "add *LOADMESH with a geometry file");

    std::sort(scenes.begin(), scenes.end(), [](const Entry* a, const Entry* b) { return a->at < b->at; });
    for (const Entry* e : scenes) {
        if (!e->values[0].name.empty())
            CheckScene(e->values[0].name, e->line);
    }
}

void Checker::CheckScene(const std::string& name, int line)
{
    const std::string settingsShown = Shown(kSettingsFileName);
    std::string attributeName;
    const bool hasAttributeName = DeriveAttributeFileName(name.c_str(), attributeName);
    const std::string caseCost =
        hasAttributeName ? std::string()
                         : "; its attribute file is made from the first lower-case \"bin\" of the name, which has none, "
                           "so no attribute file is read";
    if (!CheckNamedFile(name, settingsShown, line, "the geometry file", caseCost)) {
        everySceneLoaded = false;
        return;
    }
    const std::string shown = Shown(name);
    NoteFileRead(shown);
    InfoReport info;
    if (!InspectGeometryFile(name, info)) {
        Add(Check::FileMissing, settingsShown, line, "the geometry file " + Quoted(name) + " cannot be read",
            "make it readable");
        everySceneLoaded = false;
        return;
    }
    if (info.refused) {
        std::string where = "at byte " + std::to_string(info.problemOffset);
        if (info.problemObject > 0)
            where += ", object " + std::to_string(info.problemObject) + " (" +
                     info.objects[std::size_t(info.problemObject) - 1].name + ")";
        Add(Check::DamagedGeometry, shown, 0, "the loader refuses the file " + where + ": " + info.problem,
            "write the file again; korvel-scene info shows its objects; the players are checked once it loads");
        everySceneLoaded = false;
        return;
    }
    if (!hasAttributeName) {
        Add(Check::NoAttributeFileName, settingsShown, line,
            Quoted(name) + " holds no lower-case \"bin\", so the program reads no attribute file for it",
            "name the geometry file with a lower-case .bin");
    } else {
        const std::size_t bin = name.find("bin");
        if (bin + 3 != name.size()) {
            Add(Check::OddAttributeFileName, settingsShown, line,
                "the attribute file of " + Quoted(name) + " is " + Quoted(attributeName) +
                    ", made from the first \"bin\" of the name",
                "rename the files so the only \"bin\" is the ending");
        }
    }

    std::unique_ptr<TextFile> attributes;
    if (hasAttributeName && CheckNamedFile(attributeName, settingsShown, line, "the attribute file", "")) {
        attributes = std::make_unique<TextFile>();
        if (!ReadTextFile(attributeName, *attributes)) {
            Add(Check::FileMissing, settingsShown, line, "the attribute file " + Quoted(attributeName) + " cannot be read",
                "make it readable");
            attributes.reset();
        } else {
            attributes->shown = Shown(attributeName);
            NoteFileRead(attributes->shown);
        }
    }

    // A missing SGI texture ends the program, and a texture that is no plain
    // file can stall the reader, so the scene is not loaded when one is named.
    if (attributes) {
        // The program's readers go on past a zero byte, so the search does
        // too: a zero is no name character and starts no keyword, nor does 1.
        std::vector<char> copy(attributes->text.begin(), attributes->text.end());
        std::replace(copy.begin(), copy.end(), '\0', '\1');
        copy.push_back('\0');
        bool endsProgram = false;
        while (char* at = FindKeyword(copy.data(), "*TEXTURE ")) {
            char texture[Texture::kNameCapacity];
            ReadName(at, texture, sizeof texture);
            struct stat st;
            const bool exists = ::stat(ResolvePath(texture).c_str(), &st) == 0;
            const int textureLine = attributes->LineAt(static_cast<std::size_t>(at - copy.data()));
            if (exists && !S_ISREG(st.st_mode)) {
                Add(Check::NotARegularFile, attributes->shown, textureLine,
                    "the texture " + Quoted(texture) + " is a folder or a special file, which the program cannot "
                    "read; the rest of this scene was not checked",
                    "name a plain file");
                endsProgram = true;
            } else if (!exists && std::strstr(texture, ".rgb")) {
                Add(Check::FileMissing, attributes->shown, textureLine,
                    "the SGI texture " + Quoted(texture) + " does not exist: the program ends when it loads it, "
                    "so the rest of this scene was not checked",
                    "put it beside settings.atr or correct the name");
                endsProgram = true;
            }
        }
        if (endsProgram) {
            everySceneLoaded = false;
            textFiles.push_back(std::move(attributes));
            return;
        }
    }

    const int32_t first = scene.objectCount;
    bodyBound.assign(static_cast<std::size_t>(scene.playerCount), false);
    for (int32_t p = 0; p < scene.playerCount; ++p)
        bodyBound[p] = scene.players[p].playerObjectIndex != -1;
    // Textures are read by the checker itself: without a GL context the
    // loader's uploads do nothing.
    BeginMessageCapture();
    // Most of what the load holds is the geometry's.
    NoteLoading(shown);
    scene.LoadScene(name.c_str());
    EndMessageCapture();
    notes.resize(static_cast<std::size_t>(scene.objectCount));
    for (int32_t i = first; i < scene.objectCount; ++i)
        notes[i].shownFile = attributes ? attributes->shown : shown;
    if (attributes) {
        CheckAttributes(*attributes, name, first, scene.objectCount);
        textFiles.push_back(std::move(attributes));
    }
}

void Checker::CheckAttributes(const TextFile& file, const std::string& geometryName, int32_t first, int32_t last)
{
    // The blocks as they stand, to see which ones the program's search for
    // each name reaches.
    std::vector<BlockInfo> blocks;
    {
        const std::string& t = file.text;
        std::size_t i = 0;
        while (i < t.size()) {
            while (i < t.size() && IsBlank(t[i]))
                ++i;
            if (i >= t.size())
                break;
            // The tools' own last line: the program passes over it, as the
            // tools mean it to.
            if (const std::size_t stamp = StampLineAt(t, i)) {
                i += stamp;
                continue;
            }
            const std::size_t nameAt = i;
            while (i < t.size() && !IsBlank(t[i]) && t[i] != '{')
                ++i;
            const std::string name = t.substr(nameAt, i - nameAt);
            std::size_t brace = i;
            while (brace < t.size() && IsBlank(t[brace]))
                ++brace;
            if (brace >= t.size() || t[brace] != '{') {
                Add(Check::IgnoredText, file.shown, file.LineAt(nameAt),
                    Quoted(name.substr(0, 40)) + " stands outside any block and is passed over",
                    "write a block as NAME { entries }");
                continue;
            }
            BlockInfo info;
            info.name = name;
            info.nameAt = nameAt;
            info.bodyStart = brace + 1;
            for (const BlockInfo& earlier : blocks)
                info.duplicate = info.duplicate || earlier.name == name;
            blocks.push_back(info);
            std::FILE* stream = MemoryStream(t);
            std::fseek(stream, static_cast<long>(brace + 1), SEEK_SET);
            long length = 0;
            delete[] ReadBraceBlock(stream, &length);
            std::fclose(stream);
            i = brace + 1 + static_cast<std::size_t>(std::max(0L, length));
        }
    }

    // Finds the block the program would apply for the name (with the index
    // the loader uses, which finds what FindNamedBlock finds): false when
    // there is none.
    AttributeFileIndex index;
    index.Load(file.name.c_str());
    auto findBlock = [&](const std::string& name, BlockText& block, int& line) {
        const long start = index.BlockStart(name.c_str());
        if (start < 0)
            return false;
        const std::size_t bodyStart = static_cast<std::size_t>(start);
        long length = 0;
        char* text = index.ReadNamedBlock(name.c_str(), &length);
        block.file = &file;
        block.start = bodyStart;
        block.text.assign(text, static_cast<std::size_t>(std::max(0L, length)));
        delete[] text;
        BlockInfo* reached = nullptr;
        for (BlockInfo& b : blocks) {
            if (b.bodyStart == bodyStart)
                reached = &b;
        }
        line = file.LineAt(reached ? reached->nameAt : bodyStart);
        if (reached)
            reached->reached = true;
        if (!reached || reached->name != name) {
            Add(Check::BlockOfAnotherName, file.shown, line,
                "the block for " + Quoted(name) + " is looked up as the first place where its name is followed by " +
                    Quoted("{") + ", and that is " +
                    (reached ? "the block " + Quoted(reached->name) : std::string("inside another block")) +
                    " on line " + std::to_string(line),
                "put the block " + Quoted(name) + " before it, or rename one of them");
        }
        return true;
    };

    std::vector<std::string> objectNames;
    for (int32_t o = first; o < last; ++o) {
        const std::string name = scene.objects[o].name;
        objectNames.push_back(name);
        BlockText block;
        int line = 0;
        if (!findBlock(name, block, line)) {
            Add(Check::ObjectWithoutBlock, file.shown, 0,
                "the object " + Quoted(name) + " has no block, so it is drawn and met as an obstacle, nothing more",
                "add " + Quoted(name + " { }") + " with its entries, or an empty one");
            continue;
        }
        notes[o].blockLine = line;
        const std::vector<Entry> entries =
            ReadEntries(block, kObjectKeywords, {&kGlobalKeywords, &kSettingsKeywords},
                        "it belongs in GLOBALS (*LIGHT) or in settings.atr");
        CheckObjectEntries(entries, file, o);
    }

    BlockText globals;
    int globalsLine = 0;
    if (!findBlock(kGlobalBlockName, globals, globalsLine)) {
        Add(Check::NoGlobalBlock, file.shown, 0, "there is no GLOBALS block, so the scene has no lights",
            "add GLOBALS { } with *LIGHT entries");
    } else {
        const std::vector<Entry> entries = ReadEntries(globals, kGlobalKeywords, {&kObjectKeywords, &kSettingsKeywords},
                                                       "it belongs in an object's block or in settings.atr");
        for (const Entry& e : entries) {
            if (Trimmed(e.rule->keyword) == "*TEXTURE")
                textureRequests.push_back(TextureRequest{e.values[0].name, &file, e.line});
            // Each light takes the first free GL light; past the ones the GL
            // offers (8 is all it must) a light takes none and lights nothing.
            if (Trimmed(e.rule->keyword) == "*LIGHT" && ++lightsSeen > kLightsGLOffers)
                Add(Check::TooManyLights, file.shown, e.line,
                    "this is light " + std::to_string(lightsSeen) + " of the level, in the order its scenes load, and GL "
                    "offers " + std::to_string(kLightsGLOffers) + " at the least, so it may light nothing",
                    "keep " + std::to_string(kLightsGLOffers) + " lights or fewer: each import writes one, so remove "
                    "the *LIGHT entries of the models that need none");
        }
    }

    for (const BlockInfo& b : blocks) {
        const int line = file.LineAt(b.nameAt);
        if (b.duplicate) {
            Add(Check::DuplicateBlock, file.shown, line,
                "a second block " + Quoted(b.name) + ": only the first one is read", "merge the two blocks");
        } else if (!b.reached && b.name != kGlobalBlockName &&
                   std::find(objectNames.begin(), objectNames.end(), b.name) == objectNames.end()) {
            const std::string nearest = Nearest(b.name, objectNames);
            Add(Check::BlockWithoutObject, file.shown, line,
                "the block " + Quoted(b.name) + " names no object of " + Quoted(geometryName),
                nearest.empty() ? "use the object's name from korvel-scene info"
                                : "did you mean " + Quoted(nearest) + "?");
        }
    }
}

void Checker::CheckObjectEntries(const std::vector<Entry>& entries, const TextFile& file, int32_t o)
{
    const SceneObject& object = scene.objects[o];
    std::vector<int> boundHere;
    for (const Entry& e : entries) {
        const std::string keyword = Trimmed(e.rule->keyword);
        const auto noSuchPlayer = [&](int p) {
            if (p >= 0 && p < scene.playerCount)
                return false;
            Add(Check::NoSuchPlayer, file.shown, e.line,
                Quoted(keyword) + " is for player " + std::to_string(p) + ", but the players are " +
                    (scene.playerCount == 0 ? std::string("none") : "0 to " + std::to_string(scene.playerCount - 1)) +
                    ": the entry is ignored",
                "players count from 0; settings.atr adds them with *PLAYERCOUNT");
            return true;
        };
        if (keyword == "*GROUPMEMBER" || keyword == "*GROUPPARENT") {
            const int g = e.values[0].i;
            if (g < 0 || g > kLargestGroupNumber) {
                Add(Check::GroupNumberOutOfRange, file.shown, e.line,
                    "group " + std::to_string(g) + " is outside 0 to " + std::to_string(kLargestGroupNumber) +
                        ": the entry is ignored",
                    "use a group number from 0");
            } else if (keyword == "*GROUPMEMBER" && ++groupMembers[g] > kGroupSlots) {
                Add(Check::GroupFull, file.shown, e.line,
                    "group " + std::to_string(g) + " already has " + std::to_string(kGroupSlots) +
                        " members: this one is left out",
                    "split the members over more groups");
            }
        } else if (keyword == "*PLAYERSPAWNPOINT") {
            const int p = e.values[0].i;
            if (noSuchPlayer(p))
                continue;
            if (!bodyBound[p]) {
                Add(Check::SpawnBeforeBody, file.shown, e.line,
                    "the spawn point of player " + std::to_string(p) +
                        " is read before any object is its body, so the program shows \"*PLAYERSPAWNPOINT: "
                        "Je\xc5\xa1t\xc4\x9b neexistuje PlayerObject\" and skips it",
                    "put the body's object (with *PLAYEROBJECT) before " + Quoted(object.name) + " in the geometry file");
            } else {
                const int32_t body = scene.players[p].playerObjectIndex;
                if (body >= 0 && body < static_cast<int32_t>(notes.size())) {
                    notes[body].spawnLine = e.line;
                    notes[body].spawnFile = file.shown;
                }
            }
        } else if (keyword == "*TEXTURE") {
            textureRequests.push_back(TextureRequest{e.values[0].name, &file, e.line});
        } else if (keyword == "*PHYSICS") {
            notes[o].physicsLine = e.line;
        } else if (keyword == "*CAMERAOBJECT") {
            if (noSuchPlayer(e.values[0].i))
                continue;
            const int vertices = object.VertexCount();
            for (std::size_t k = 1; k < 3; ++k) {
                const int v = e.values[k].i;
                if (v < 0 || v >= vertices) {
                    Add(Check::CameraVertexMissing, file.shown, e.line,
                        std::string(k == 1 ? "eye" : "target") + " vertex " + std::to_string(v) + " is not one of " +
                            Quoted(object.name) + "'s " + std::to_string(vertices) +
                            " vertices: the camera entry is ignored",
                        "give vertex indices of this object, counted from 0");
                    break;
                }
            }
        } else if (keyword == "*PLAYEROBJECT") {
            if (!noSuchPlayer(e.values[0].i))
                boundHere.push_back(e.values[0].i);
        }
    }
    for (int p : boundHere)
        bodyBound[p] = true;

    bool isBody = false;
    for (int32_t p = 0; p < scene.playerCount; ++p)
        isBody = isBody || scene.players[p].playerObjectIndex == o;
    if (object.physicsBody && !object.collisionPacket && !isBody && notes[o].physicsLine > 0) {
        Add(Check::PhysicsWithoutCollider, file.shown, notes[o].physicsLine,
            Quoted(object.name) + " has *PHYSICS but no *COLLIDER, so it falls through everything",
            "add *COLLIDER, or remove *PHYSICS");
    }
}

void Checker::CheckTextures()
{
    // The names loaded so far, looked up as the registry does.
    Scene registry;
    std::vector<int> lineOf;
    std::vector<const TextFile*> fileOf;
    struct ReaderText {
        const char* text;
        const char* meaning;
    };
    static const ReaderText kReaderTexts[] = {
        {"Nespr\xe1vn\xfd typ TGA souboru", "only uncompressed true-colour TGA (image type 2, no colour map) is read"},
        {"\x8apatn\xe9 rozm\xecry TGA textury", "each side must be 2, 4, 8, 16, 32, 64, 128, 256 or 512 pixels"},
        {"\x8apatn\xe9 TGA bity", "only 24 and 32 bits per pixel are read"},
        {"\x8apatn\xe1 TGA data", "the file ends before its pixels do"},
        {"Textura nejde nahr\xe1t", "the SGI file is damaged or a side is longer than 4096 pixels"},
    };
    for (const TextureRequest& r : textureRequests) {
        if (r.name.empty())
            continue;  // reported with the entry
        const int32_t found = registry.FindTexture(r.name.c_str());
        if (found != -1) {
            const std::string earlier = registry.textures[found].name;
            if (earlier != r.name) {
                Add(Check::TextureContainment, r.file->shown, r.line,
                    "the texture " + Quoted(r.name) + " contains the name of the earlier texture " + Quoted(earlier) +
                        " (" + fileOf[found]->shown + " line " + std::to_string(lineOf[found]) +
                        "), so the program uses that one and never reads " + Quoted(r.name),
                    "give textures names that do not contain one another");
            }
            continue;
        }
        const bool sgi = r.name.find(".rgb") != std::string::npos;
        const bool tga = !sgi && r.name.find(".tga") != std::string::npos;
        if (!sgi && !tga) {
            // Only the lower-case extensions choose a reader; the file itself
            // is found whatever the case of its name.
            std::string lower = r.name;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (const char* extension : {".tga", ".rgb"}) {
                const std::size_t at = lower.rfind(extension);
                if (at == std::string::npos)
                    continue;
                std::string named = r.name;
                named.replace(at, 4, extension);
                Add(Check::TextureNotImageName, r.file->shown, r.line,
                    "the texture " + Quoted(r.name) + " writes its extension as \"" + r.name.substr(at, 4) +
                        "\", and only \"" + extension + "\" in lower case is read, so nothing is loaded for it",
                    "write the name as " + Quoted(named) + ": the file is found whatever the case of its own name");
                break;
            }
            if (lower.find(".tga") != std::string::npos || lower.find(".rgb") != std::string::npos)
                continue;
            Add(Check::TextureNotImageName, r.file->shown, r.line,
                "the texture " + Quoted(r.name) + " holds neither \".tga\" nor \".rgb\", so nothing is loaded for it",
                "convert the image to a .tga file and name that");
            continue;
        }
        registry.AddTextures(1);
        std::strncpy(registry.textures[registry.textureCount - 1].name, r.name.c_str(), Texture::kNameCapacity - 1);
        lineOf.push_back(r.line);
        fileOf.push_back(r.file);
        if (!CheckNamedFile(r.name, r.file->shown, r.line, "the texture", ""))
            continue;
        NoteFileRead(Shown(r.name));
        int32_t width = -1, height = -1, components = 3;
        BeginMessageCapture();
        unsigned char* pixels = sgi ? ReadSgiImage(r.name.c_str(), width, height, components)
                                    : ReadTga(r.name.c_str(), width, height, components);
        const std::vector<CapturedMessage> shown = CapturedMessages();
        EndMessageCapture();
        std::free(pixels);
        if (pixels)
            continue;
        std::string said = shown.empty() ? std::string() : shown.front().text;
        std::string meaning = "the reader refuses it";
        for (const ReaderText& t : kReaderTexts) {
            if (said == t.text)
                meaning = t.meaning;
        }
        Add(Check::TextureRefused, r.file->shown, r.line,
            "the texture " + Quoted(r.name) + " is refused with \"" + Cp1250ToUtf8(said.c_str()) + "\": " + meaning,
            "convert it: korvel-scene import writes textures the program reads");
    }
}

void Checker::CheckPlayers()
{
    if (!window || !everySceneLoaded)
        return;
    const std::string settings = Shown(kSettingsFileName);
    const int windowWidth = window->windowRect.right;
    const int windowHeight = window->windowRect.bottom;
    notes.resize(static_cast<std::size_t>(scene.objectCount));
    for (int32_t p = 0; p < scene.playerCount; ++p) {
        const Player& player = scene.players[p];
        const std::string who = "player " + std::to_string(p);
        const bool shown = player.viewportWidth > 0 && player.viewportHeight > 0;
        if (!viewportLine.count(p)) {
            Add(Check::ViewportDefault, settings, playerCountLine,
                who + " has no *PLAYERVIEWPORT, so it is drawn in the " + std::to_string(kDefaultViewportSize) + " x " +
                    std::to_string(kDefaultViewportSize) + " default at the lower-left corner",
                "add *PLAYERVIEWPORT " + std::to_string(p) + " x y width height (0 0 0 0 to draw nothing)");
        } else if (player.viewportX < 0 || player.viewportY < 0 || player.viewportWidth < 0 ||
                   player.viewportHeight < 0 ||
                   static_cast<int64_t>(player.viewportX) + player.viewportWidth > windowWidth ||
                   static_cast<int64_t>(player.viewportY) + player.viewportHeight > windowHeight) {
            Add(Check::ViewportOutsideWindow, settings, viewportLine[p],
                who + "'s viewport " + std::to_string(player.viewportX) + " " + std::to_string(player.viewportY) + " " +
                    std::to_string(player.viewportWidth) + " " + std::to_string(player.viewportHeight) +
                    " reaches outside the " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) +
                    " window",
                "keep x + width and y + height within *RESOLUTION");
        }
        const int32_t body = player.playerObjectIndex;
        if (body < 0 || body >= scene.objectCount) {
            Add(Check::PlayerWithoutBody, settings, playerCountLine, who + " has no body, so its controls move nothing",
                "give one object *PLAYEROBJECT " + std::to_string(p) + " in its attribute block");
        } else {
            const SceneObject& o = scene.objects[body];
            const std::string& file = notes[body].shownFile;
            if (!o.collisionPacket)
                Add(Check::BodyWithoutCollider, file, notes[body].blockLine,
                    who + "'s body " + Quoted(o.name) + " has no *COLLIDER, so it passes through walls" +
                        (o.physicsBody ? " and falls through floors" : ""),
                    "add *COLLIDER to its block");
            if (shown && o.attributeSlots[SceneObject::kSpawnStateSlot] != SceneObject::kSpawnedThisFrame)
                Add(Check::PlayerWithoutSpawnPoint, file, notes[body].blockLine,
                    who + " has no spawn point, so its body " + Quoted(o.name) + " starts where the geometry file has it",
                    "give an object *PLAYERSPAWNPOINT " + std::to_string(p) + " after the body");
        }
        if (shown && (player.cameraObjectIndex < 0 || player.cameraObjectIndex >= scene.objectCount))
            Add(Check::PlayerWithoutCamera, settings, playerCountLine,
                who + " is drawn but has no camera, so its viewport shows nothing of the scene",
                "give an object *CAMERAOBJECT " + std::to_string(p) + " eye target");
    }
}


namespace {

// Whether the highest floor under start, below bottom, holds the footprint.
bool FootprintHeldBelow(const std::vector<FitTriangle>& obstacles, Vector3 start, double bottom, Vector3 radii,
                        double& floor)
{
    return FloorUnder(obstacles, start.x, start.y, bottom, floor) &&
           FootprintHeld(obstacles, start.x, start.y, floor, radii);
}

}  // namespace

void Checker::CheckBodies()
{
    notes.resize(static_cast<std::size_t>(scene.objectCount));
    // The triangles bodies stand on, in world space.
    std::vector<FitTriangle> obstacles;
    for (int32_t j = 0; j < scene.objectCount; ++j) {
        const SceneObject& other = scene.objects[j];
        if (other.collisionPacket || other.attributeSlots[SceneObject::kColliderFlagSlot] == SceneObject::kNotCollider)
            continue;
        for (int32_t t = 0; t < other.TriangleCount(); ++t) {
            const int32_t* idx = other.indices + 3 * t;
            if (idx[0] >= 0 && idx[1] >= 0 && idx[2] >= 0 && idx[0] < other.VertexCount() &&
                idx[1] < other.VertexCount() && idx[2] < other.VertexCount())
                obstacles.push_back(FitTriangle{other.vertices[idx[0]], other.vertices[idx[1]], other.vertices[idx[2]]});
        }
    }
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& body = scene.objects[i];
        if (!body.collisionPacket || body.centreVertexIndex < 0 || body.centreVertexIndex >= body.VertexCount())
            continue;
        const Vector3 radii = body.collisionPacket->radii;
        // Where the first frame puts it: a spawn point waits in the transform.
        const Vector3 start = body.VertexAt(body.centreVertexIndex) +
                              Vector3(body.transform.m[3], body.transform.m[7], body.transform.m[11]);
        const Vector3 s = start / radii;
        const float reach = std::max(radii.x, std::max(radii.y, radii.z));
        char size[64];
        std::snprintf(size, sizeof size, "%g x %g x %g", 2.0 * radii.x, 2.0 * radii.y, 2.0 * radii.z);
        const std::string& file = notes[i].spawnLine > 0 ? notes[i].spawnFile : notes[i].shownFile;
        const int line = notes[i].spawnLine > 0 ? notes[i].spawnLine : notes[i].blockLine;
        const std::string where = notes[i].spawnLine > 0 ? "at its spawn point" : "where it stands";
        // Only a body that gravity pulls down sinks into what it touches.
        const bool falls = body.physicsBody && body.physicsBody->gravity != 0.0f;
        // A weightless body neither falls nor sinks; one may rest inside a
        // deck on purpose, to stand on it and walk a lift's track.
        const bool weightless = body.physicsBody && !falls;
        bool reported = false;
        for (int32_t j = 0; j < scene.objectCount && !reported; ++j) {
            const SceneObject& other = scene.objects[j];
            if (j == i || other.attributeSlots[SceneObject::kColliderFlagSlot] == SceneObject::kNotCollider)
                continue;
            if (other.collisionPacket) {
                if (other.centreVertexIndex < 0 || other.centreVertexIndex >= other.VertexCount())
                    continue;
                const Vector3 otherStart = other.VertexAt(other.centreVertexIndex) +
                                           Vector3(other.transform.m[3], other.transform.m[7], other.transform.m[11]);
                const Vector3 d = (otherStart - start) / radii;
                const Vector3 otherRadii = other.collisionPacket->radii;
                const double rho = std::max(otherRadii.x / radii.x, otherRadii.y / radii.y);
                const double halfHeight = (radii.z + otherRadii.z) / radii.z;
                if (std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y) < rho &&
                    std::fabs(d.z) < halfHeight) {
                    Add(Check::BodiesInsideEachOther, file, line,
                        Quoted(body.name) + " starts " + where + " inside " + Quoted(other.name) +
                            ", another collider, so the two pass through each other",
                        "move one of them further apart");
                    reported = true;
                }
                continue;
            }
            if (weightless || other.VertexCount() == 0 || other.centreVertexIndex < 0 || other.centreVertexIndex >= other.VertexCount())
                continue;
            if (start.DistanceTo(other.VertexAt(other.centreVertexIndex)) > other.boundingRadius + reach + 1.0)
                continue;
            double gap = 0.0;
            bool any = false;
            for (int32_t t = 0; t < other.TriangleCount(); ++t) {
                const int32_t* idx = other.indices + 3 * t;
                bool valid = false;
                const double g = SphereGap(s, other.vertices[idx[0]] / radii, other.vertices[idx[1]] / radii,
                                           other.vertices[idx[2]] / radii, valid);
                if (valid && (!any || g < gap)) {
                    gap = g;
                    any = true;
                }
            }
            if (!any)
                continue;
            if (gap < -kSlab) {
                Add(Check::BodyInsideGeometry, file, line,
                    Quoted(body.name) + " starts " + where + " with its ellipsoid (" + size + " about its centre) reaching into " +
                        Quoted(other.name) + (falls ? ": it will sink through it" : ""),
                    "move its start out of the geometry, such as 0.05 world units above a floor");
                reported = true;
            } else if (gap <= kTouchingTolerance && falls) {
                Add(Check::BodyTouchingGeometry, file, line,
                    Quoted(body.name) + " starts " + where + " with its ellipsoid touching " + Quoted(other.name) +
                        " or a hair into it: it settles on it, but any lower start would sink through",
                    "start it a little higher, such as 0.05 world units above a floor");
                reported = true;
            }
        }
        // A body that falls needs a floor under its whole footprint: on a
        // smaller one, or a rounded one, it slides off.
        double floor = 0.0;
        const double bottom = static_cast<double>(start.z) - radii.z + kSlab * radii.z;
        if (!reported && falls && !FootprintHeldBelow(obstacles, start, bottom, radii, floor)) {
            char footprint[64];
            std::snprintf(footprint, sizeof footprint, "%g x %g", 2.0 * radii.x, 2.0 * radii.y);
            Add(Check::BodyWithoutFooting, file, line,
                Quoted(body.name) + " starts " + where +
                    (FloorUnder(obstacles, start.x, start.y, bottom, floor)
                         ? " over a floor smaller than its footprint (" + std::string(footprint) +
                               ") or not level under it: it slides off and falls"
                         : std::string(" over no floor: it falls for ever")),
                "start it over a floor at least " + std::string(footprint) + " wide, or add one under it");
        }
    }
}

}  // namespace

CheckReport CheckSceneFolder(const std::string& folder)
{
    CheckReport report;
    report.folder = folder.empty() ? "." : folder;
    char* saved = ::getcwd(nullptr, 0);
    if (::chdir(report.folder.c_str()) != 0) {
        report.findings.push_back(CheckFinding{Check::SettingsMissing, report.folder, 0,
                                               "the folder cannot be entered", "name a folder holding settings.atr"});
        std::free(saved);
        return report;
    }
    {
        Checker checker(report.folder, report);
        checker.Run();
    }
    if (saved) {
        if (::chdir(saved) != 0) {
            // The caller's folder went away meanwhile; nothing else depends on it.
        }
        std::free(saved);
    }
    return report;
}
