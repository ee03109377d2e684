/*
 * Turns the texture name written in a model into the path of an existing file. The name is
 * normalised first, then tried at exact paths, and only after that by listing folders, which costs
 * more. The helpers share one output path and report a hit by returning true, which ends the
 * search. A folder that cannot be listed counts as holding no match.
 */
#include "TextureSearch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A model folder may be a home folder: the search by name stops after this
// many entries and this many levels.
constexpr int kLargestSearch = 20000;
// The model's folder itself is depth 0, so folders up to eight levels below it are listed.
constexpr int kDeepestSearch = 8;

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// False for a folder, a missing path or one that cannot be examined; a link to a file counts as a
// file.
bool IsFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
}

// Windows separators become '/', a file URI loses its scheme and %XX
// escapes are decoded.
std::string Normalised(const std::string& written)
{
    std::string text = written;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.rfind("file://", 0) == 0)
        text = text.substr(7);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the sign: "wall%20a.png" becomes "wall a.png",
        // while "100%.png" and a trailing "%4" stay as they are.
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The entry of the folder whose name equals `name` but for letter case.
bool FindIgnoringCase(const fs::path& folder, const std::string& name, fs::path& found)
{
    const std::string wanted = Lower(name);
    std::error_code error;
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (Lower(it->path().filename().string()) == wanted)
            matches.push_back(it->path());
    }
    if (matches.empty())
        return false;
    std::sort(matches.begin(), matches.end());  // the same choice on every run
    found = matches.front();
    return true;
}

// Each part of a relative path matched ignoring case.
bool FindPathIgnoringCase(const fs::path& folder, const fs::path& relative, fs::path& found)
{
    fs::path at = folder.empty() ? fs::path(".") : folder;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        // A directory listing leaves out "..", so looking it up as an entry would fail.
        if (name == "..") {
            at /= "..";
            continue;
        }
        fs::path next;
        if (!FindIgnoringCase(at, name, next))
            return false;
        at = next;
    }
    // Set even when the result is false, for instance when the path ends at a folder. The caller
    // must read it only after true.
    found = at;
    return IsFile(found);
}

// Breadth first, so the shallowest file of that name wins.
bool FindUnder(const fs::path& folder, const std::string& name, fs::path& found)
{
    const std::string wanted = Lower(name);
    std::vector<fs::path> level = {folder.empty() ? fs::path(".") : folder};
    int seen = 0;
    for (int depth = 0; depth <= kDeepestSearch && !level.empty(); ++depth) {
        std::vector<fs::path> files, next;
        for (const fs::path& dir : level) {
            std::error_code error;
            // The count runs across all folders and levels. Once it reaches the limit, the
            // remaining folders are skipped, but files already matched on this level still count.
            for (fs::directory_iterator it(dir, error), end; !error && it != end && seen < kLargestSearch;
                 it.increment(error), ++seen) {
                std::error_code kind;
                // Links to folders are not entered, so a link back to a parent cannot make the
                // search go round in circles.
                if (it->is_directory(kind) && !it->is_symlink(kind))
                    next.push_back(it->path());
                else if (Lower(it->path().filename().string()) == wanted && IsFile(it->path()))
                    files.push_back(it->path());
            }
        }
        // Decided after the whole level is read, so sorting settles ties and listing order does
        // not.
        if (!files.empty()) {
            std::sort(files.begin(), files.end());
            found = files.front();
            return true;
        }
        std::sort(next.begin(), next.end());
        level = next;
    }
    return false;
}

}  // namespace

// On failure `found` keeps its earlier value.
bool FindTextureFile(const std::string& written, const std::string& modelFolder, std::string& found)
{
    const std::string text = Normalised(written);
    if (text.empty())
        return false;
    const fs::path folder(modelFolder);
    const fs::path path(text);
    const std::string name = path.filename().string();
    if (name.empty())
        return false;
    const fs::path asWritten = path.is_absolute() ? path : folder / path;
    fs::path hit;
    // The chain stops at the first place that holds the file. In the last condition each negated
    // call means "not there either", so a hit makes it false and control falls through to the
    // assignment below with `hit` filled in.
    if (IsFile(asWritten))
        hit = asWritten;
    else if (IsFile(folder / name))
        hit = folder / name;
    else if (!(path.is_absolute() && FindPathIgnoringCase(fs::path("/"), path.relative_path(), hit)) &&
             !(!path.is_absolute() && FindPathIgnoringCase(folder, path, hit)) &&
             !FindPathIgnoringCase(folder, fs::path(name), hit) && !FindUnder(folder, name, hit))
        return false;
    found = hit.string();
    return true;
}
