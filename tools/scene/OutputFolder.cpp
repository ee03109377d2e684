/*
 * Surveys a folder for the geometry files, object names and texture files it already holds, and
 * picks texture names that clash with none in a given list. The folder is read twice: first to
 * learn which names are attribute files of some geometry file, then to sort the regular files by
 * their endings and inspect the geometry files. Texture names are collected in lower case and
 * compared with case counting, so the two halves fit together only while prefix and base are lower
 * case too.
 */
#include "OutputFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "SceneInfo.h"
#include "load/GeometryFile.h"

namespace fs = std::filesystem;

namespace {

// The size test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Containment counts in both directions: "wall.tga" clashes with "hall.wall.tga" whichever of the
// two is already taken.
bool Conflicts(const std::string& name, const std::vector<std::string>& taken)
{
    for (const std::string& t : taken) {
        if (name.find(t) != std::string::npos || t.find(name) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

// "Old Wall-2" with longest 6 gives "oldwal". The casts keep bytes above 127 from reaching the
// character functions as negative values, which they do not accept.
std::string LowerAlphanumeric(const std::string& text, std::size_t longest)
{
    std::string out;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)) && out.size() < longest)
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return out;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

OutputFolder ReadOutputFolder(const std::string& folder, const std::string& except)
{
    OutputFolder out;
    std::error_code error;
    const fs::path at = folder.empty() ? fs::path(".") : fs::path(folder);
    // A geometry file's attribute file may end in ".bin" too ("cabin.bin"
    // gives "caatr.bin"): it is no scene of its own.
    std::set<std::string> attributeFiles;
    // This pass has its own error code, and a folder that cannot be listed simply ends both loops,
    // leaving the result empty.
    std::error_code listing;
    for (fs::directory_iterator it(at, listing), end; !listing && it != end; it.increment(listing)) {
        std::string derived;
        if (DeriveAttributeFileName(it->path().filename().string().c_str(), derived))
            attributeFiles.insert(derived);
    }
    for (fs::directory_iterator it(at, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        const std::string name = it->path().filename().string();
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (EndsWith(lower, ".tga") || EndsWith(lower, ".rgb"))
            out.textureFiles.push_back(lower);
        // The exception and the attribute names are compared with the name as it is on disk, not
        // with the lower-case copy.
        if (!EndsWith(lower, ".bin") || name == except || attributeFiles.count(name) != 0)
            continue;
        InfoReport report;
        // A file that cannot be opened is listed with the refused ones, and no object names are
        // taken from either kind.
        if (!InspectGeometryFile(it->path().string(), report) || report.refused) {
            out.refusedGeometryFiles.push_back(name);
            continue;
        }
        out.geometryFiles.push_back(name);
        for (const InfoObject& object : report.objects)
            out.objectNames.insert(object.name);
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(out.geometryFiles.begin(), out.geometryFiles.end());
    std::sort(out.refusedGeometryFiles.begin(), out.refusedGeometryFiles.end());
    std::sort(out.textureFiles.begin(), out.textureFiles.end());
    return out;
}

std::string ChooseTextureName(const std::string& prefix, const std::string& base, const std::vector<std::string>& taken)
{
    const std::string stem = base.empty() ? std::string("texture") : base;
    // The first try carries no number: with "hall.wall.tga" taken, "hall" and "wall" give
    // "hall.wall1.tga".
    for (int n = 0;; ++n) {
        const std::string numbered = n == 0 ? stem : stem + std::to_string(n);
        std::string name = prefix.empty() ? numbered + ".tga" : prefix + "." + numbered + ".tga";
        const std::string inner = name.substr(0, name.size() - 4);
        // Only the part before the final ending is searched: "hall" and "tga" would make
        // "hall.tga.tga", so the name becomes "halltga.tga".
        if (inner.find(".rgb") != std::string::npos || inner.find(".tga") != std::string::npos)
            name = prefix + numbered + ".tga";
        if (!Conflicts(name, taken))
            return name;
    }
}
