#include "TextureSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ImageFiles.h"

namespace fs = std::filesystem;

namespace {

// A model folder may be a home folder: the search by name stops after this
// many entries and this many levels.
constexpr int kLargestSearch = 20000;
constexpr int kDeepestSearch = 8;
// An extension longer than this is part of the name ("brick.0001").
constexpr std::size_t kLongestExtension = 4;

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

// File names to look for, best first: the exact spelling is tried as it
// stands, the lower-case one ignoring letter case.
struct Wanted {
    std::vector<std::string> names;
    std::vector<std::string> lower;

    void Add(const std::string& name)
    {
        const std::string low = Lower(name);
        if (std::find(lower.begin(), lower.end(), low) == lower.end()) {
            names.push_back(name);
            lower.push_back(low);
        }
    }
    // Its place in the list ignoring letter case, or -1.
    int Rank(const std::string& fileName) const
    {
        const auto at = std::find(lower.begin(), lower.end(), Lower(fileName));
        return at == lower.end() ? -1 : static_cast<int>(at - lower.begin());
    }
};

// The same name with each picture format's extension, the name itself left out.
Wanted OtherExtensions(const std::string& name)
{
    Wanted out;
    std::vector<std::string> stems;
    const std::size_t dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : Lower(name.substr(dot + 1));
    bool pictureExtension = false;
    for (int i = 0; i < kPictureExtensionCount; ++i)
        pictureExtension = pictureExtension || extension == kPictureExtensions[i];
    if (!extension.empty() && extension.size() <= kLongestExtension &&
        std::all_of(extension.begin(), extension.end(),
                    [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }))
        stems.push_back(name.substr(0, dot));
    if (!pictureExtension)
        stems.push_back(name);
    const std::string given = Lower(name);
    for (const std::string& stem : stems) {
        for (int i = 0; i < kPictureExtensionCount; ++i) {
            const std::string candidate = stem + "." + kPictureExtensions[i];
            if (Lower(candidate) != given)
                out.Add(candidate);
        }
    }
    return out;
}

bool FindExact(const fs::path& folder, const Wanted& wanted, fs::path& found)
{
    for (const std::string& name : wanted.names) {
        if (IsFile(folder / name)) {
            found = folder / name;
            return true;
        }
    }
    return false;
}

// The entry of the folder whose name is one wanted but for letter case, the
// best ranked; among equals the first in order, the same choice on every run.
bool FindIgnoringCase(const fs::path& folder, const Wanted& wanted, bool file, fs::path& found)
{
    std::error_code error;
    int best = -1;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const int rank = wanted.Rank(it->path().filename().string());
        if (rank < 0 || (file && !IsFile(it->path())))
            continue;
        if (best < 0 || rank < best || (rank == best && it->path() < found)) {
            best = rank;
            found = it->path();
        }
    }
    return best >= 0;
}

// Each folder of a relative path matched ignoring case, then its file.
bool FindPathIgnoringCase(const fs::path& folder, const fs::path& relativeFolder, const Wanted& wanted, fs::path& found)
{
    fs::path at = folder.empty() ? fs::path(".") : folder;
    for (const fs::path& part : relativeFolder) {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            at /= "..";
            continue;
        }
        Wanted one;
        one.Add(name);
        fs::path next;
        if (!FindIgnoringCase(at, one, false, next))
            return false;
        at = next;
    }
    return FindIgnoringCase(at, wanted, true, found);
}

// The path as written, then ignoring case.
bool FindPath(const fs::path& folder, const fs::path& relativeFolder, const Wanted& wanted, fs::path& found)
{
    return FindExact(folder / relativeFolder, wanted, found) ||
           FindPathIgnoringCase(folder, relativeFolder, wanted, found);
}

// Breadth first, so the shallowest file wins (the best ranked among those);
// the folder `skip` (already searched) is passed over.
bool FindUnder(const fs::path& folder, const Wanted& wanted, const fs::path& skip, fs::path& found)
{
    std::vector<fs::path> level = {folder.empty() ? fs::path(".") : folder};
    int seen = 0;
    for (int depth = 0; depth <= kDeepestSearch && !level.empty(); ++depth) {
        std::vector<fs::path> next;
        int best = -1;
        for (const fs::path& dir : level) {
            std::error_code error;
            for (fs::directory_iterator it(dir, error), end; !error && it != end && seen < kLargestSearch;
                 it.increment(error), ++seen) {
                std::error_code kind;
                if (it->is_directory(kind) && !it->is_symlink(kind)) {
                    if (it->path() != skip)
                        next.push_back(it->path());
                    continue;
                }
                const int rank = wanted.Rank(it->path().filename().string());
                if (rank >= 0 && IsFile(it->path()) &&
                    (best < 0 || rank < best || (rank == best && it->path() < found))) {
                    best = rank;
                    found = it->path();
                }
            }
        }
        if (best >= 0)
            return true;
        std::sort(next.begin(), next.end());
        level = next;
    }
    return false;
}

// The folders above the model's, nearest first, each with the name of the
// folder on the way down to the model.
struct Ancestor {
    fs::path folder;
    fs::path down;  // relative: from `folder` to the model's folder
};

std::vector<Ancestor> AncestorsOf(const fs::path& modelFolder)
{
    std::error_code error;
    fs::path at = fs::absolute(modelFolder.empty() ? fs::path(".") : modelFolder, error).lexically_normal();
    if (error)
        return {};
    if (!at.has_filename())
        at = at.parent_path();
    std::vector<Ancestor> out;
    fs::path down;
    for (int level = 0; level < kAncestorLevels && at.has_relative_path(); ++level) {
        down = at.filename() / down;
        at = at.parent_path();
        out.push_back({at, down});
    }
    return out;
}

// The home folder, the system's temporary folder and the filesystem root
// hold far more than one model's content, much of it other people's or other
// programs'; they are never listed.
bool TooWideToList(const fs::path& folder)
{
    if (!folder.has_relative_path())
        return true;
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (!error && fs::equivalent(folder, temporary, error) && !error)
        return true;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return false;
    return fs::equivalent(folder, fs::path(home), error) && !error;
}

bool FindAround(const fs::path& folder, const fs::path& path, const Wanted& wanted, fs::path& found)
{
    const fs::path parent = path.parent_path();
    // As before: as written, beside, the same ignoring case, under the folder.
    if (FindExact(path.is_absolute() ? parent : folder / parent, wanted, found) || FindExact(folder, wanted, found))
        return true;
    if (path.is_absolute() ? FindPathIgnoringCase(fs::path("/"), parent.relative_path(), wanted, found)
                           : FindPathIgnoringCase(folder, parent, wanted, found))
        return true;
    if (FindPathIgnoringCase(folder, fs::path(), wanted, found) || FindUnder(folder, wanted, fs::path(), found))
        return true;
    if (path.is_absolute())
        return false;

    const std::vector<Ancestor> ancestors = AncestorsOf(folder);
    for (const Ancestor& a : ancestors) {
        if (FindPath(a.folder, parent, wanted, found))
            return true;
    }
    for (const Ancestor& a : ancestors) {
        if (TooWideToList(a.folder))
            break;
        const fs::path skip = a.folder / *a.down.begin();
        // A sibling folder that mirrors the model's folders, then anywhere under it.
        std::vector<fs::path> siblings;
        std::error_code error;
        for (fs::directory_iterator it(a.folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kind;
            if (it->is_directory(kind) && it->path() != skip)
                siblings.push_back(it->path());
        }
        std::sort(siblings.begin(), siblings.end());
        for (const fs::path& sibling : siblings) {
            fs::path mirrored;
            for (auto part = std::next(a.down.begin()); part != a.down.end(); ++part)
                mirrored /= *part;
            if (FindExact(sibling / mirrored, wanted, found))
                return true;
        }
        if (FindUnder(a.folder, wanted, skip, found))
            return true;
    }
    return false;
}

}  // namespace

std::string NormalisedPicturePath(const std::string& written) { return Normalised(written); }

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
    Wanted asWritten;
    asWritten.Add(name);
    fs::path hit;
    if (!FindAround(folder, path, asWritten, hit) && !FindAround(folder, path, OtherExtensions(name), hit))
        return false;
    found = hit.string();
    return true;
}
