/*
 * Finds the picture that stands for a surface name which is itself no file. Read climbs from the
 * model's folder to one holding `scripts`, splits the .shader files there into words with Tokens,
 * and follows the brace depth to choose one picture per block. The results go into two maps that
 * Picture searches, so Read has to run first; with nothing stored, Picture returns false. Both
 * pass names through Key, so a change there affects storing and asking alike.
 */
#include "ShaderScripts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "ImageFiles.h"
#include "TextureSearch.h"

namespace fs = std::filesystem;

namespace {

// Scripts are small text; a folder of them past this is not read further.
constexpr std::uintmax_t kLargestScripts = 32u << 20;

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// A surface's name as the scripts are looked up by it: '/' between
// folders, lower case, a picture format's extension taken off.
std::string Key(const std::string& name)
{
    std::string key = Lower(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    const std::size_t dot = key.find_last_of('.');
    // A '/' after the last dot means the dot belongs to a folder, as in "set.1/wall", and the name
    // has no extension.
    if (dot != std::string::npos && key.find('/', dot) == std::string::npos) {
        const std::string extension = key.substr(dot + 1);
        for (int i = 0; i < kPictureExtensionCount; ++i) {
            if (extension == kPictureExtensions[i]) {
                key.erase(dot);
                break;
            }
        }
    }
    return key;
}

// Words, braces apart, comments (// to the line's end) left out.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++i;
        } else if (ch == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (ch == '{' || ch == '}') {
            out.push_back(std::string(1, ch));
            ++i;
        } else {
            const std::size_t start = i;
            // Braces end a word without a space, so "nail{" gives "nail" and "{".
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '{' &&
                   text[i] != '}')
                ++i;
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

bool IsPictureName(const std::string& map) { return !map.empty() && map[0] != '$' && map[0] != '*'; }

}  // namespace

void ShaderScripts::Read(const std::string& modelFolder)
{
    std::error_code error;
    // Normalised first because parent_path only drops the last part, which would go wrong on a
    // "..".
    fs::path at = fs::absolute(modelFolder.empty() ? fs::path(".") : fs::path(modelFolder), error).lexically_normal();
    if (error)
        return;
    // A trailing separator leaves an empty last part; without this the first step up would only
    // remove it and waste a level.
    if (!at.has_filename())
        at = at.parent_path();
    fs::path root;
    // Level 0 is the model's own folder, so kAncestorLevels of 4 tests up to five folders.
    for (int level = 0; level <= kAncestorLevels; ++level) {
        if (fs::is_directory(at / "scripts", error)) {
            root = at;
            break;
        }
        if (!at.has_relative_path())
            return;
        at = at.parent_path();
    }
    if (root.empty())
        return;
    modelFolderName = Lower(fs::absolute(modelFolder.empty() ? fs::path(".") : fs::path(modelFolder), error)
                                .lexically_normal()
                                .lexically_relative(root)
                                .generic_string());
    while (!modelFolderName.empty() && modelFolderName.back() == '/')
        modelFolderName.pop_back();
    std::vector<fs::path> files;
    for (fs::directory_iterator it(root / "scripts", error), end; !error && it != end; it.increment(error)) {
        if (Lower(it->path().extension().string()) == ".shader" && fs::is_regular_file(it->path(), error))
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the first definition kept below the same on
    // every run.
    std::sort(files.begin(), files.end());
    std::uintmax_t read = 0;
    for (const fs::path& file : files) {
        // The size is added before reading, so the file that would pass the limit is not opened;
        // pictures from earlier files stay.
        read += fs::file_size(file, error);
        if (error || read > kLargestScripts)
            break;
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string> tokens = Tokens(text);
        // Depth 0 holds surface names, 1 a surface's block, 2 its stages; words at other depths
        // are ignored.
        int depth = 0;
        std::string name, first, own;
        bool environment = false;
        std::string stageMap;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const std::string& token = tokens[t];
            if (token == "{") {
                if (++depth == 2) {
                    stageMap.clear();
                    environment = false;
                }
            } else if (token == "}") {
                // The depth drops only at the end of this branch, so 2 here means a stage is
                // closing. In a block with an environment stage of shiny.tga, then a plain
                // nail.tga, first becomes shiny.tga and own nail.tga, which is chosen.
                if (depth == 2 && IsPictureName(stageMap)) {
                    if (first.empty())
                        first = stageMap;
                    if (own.empty() && !environment)
                        own = stageMap;
                }
                if (depth == 1 && !name.empty()) {
                    const std::string picture = own.empty() ? first : own;
                    const std::string key = Key(name);
                    // emplace leaves an existing key alone, and byLastPart gains an entry only
                    // when pictures did. For a key without '/', npos + 1 wraps to 0 and the whole
                    // key is its last part.
                    if (!picture.empty() && pictures.emplace(key, (root / picture).string()).second)
                        byLastPart.emplace(key.substr(key.find_last_of('/') + 1), key);
                    name.clear();
                }
                // Held at 0 so a stray "}" does not hide the names after it.
                depth = std::max(0, depth - 1);
            } else if (depth == 0) {
                name = token;
                first.clear();
                own.clear();
            } else if (depth == 2 && t + 1 < tokens.size()) {
                const std::string keyword = Lower(token);
                // A stage keeps its first map, so one that starts with $lightmap yields no picture
                // even if another map follows.
                if ((keyword == "map" || keyword == "clampmap") && stageMap.empty())
                    stageMap = tokens[t + 1];
                else if (keyword == "animmap" && t + 2 < tokens.size() && stageMap.empty())
                    stageMap = tokens[t + 2];  // after the frame rate, the first frame
                else if (keyword == "tcgen" && Lower(tokens[t + 1]) == "environment")
                    environment = true;
            }
        }
    }
}

bool ShaderScripts::Picture(const std::string& written, std::string& path) const
{
    const std::string key = Key(written);
    auto found = pictures.find(key);
    if (found == pictures.end() && key.find('/') == std::string::npos) {
        const auto range = byLastPart.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            // The first candidate is taken provisionally, and only the one in the model's folder
            // replaces it: for "nail" in models/weapons, models/weapons/nail wins over an earlier
            // models/ammo/nail.
            if (found == pictures.end() || it->second == modelFolderName + "/" + key)
                found = pictures.find(it->second);
        }
    }
    if (found == pictures.end())
        return false;
    path = found->second;
    return true;
}
