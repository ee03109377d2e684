// The layout of src/ as src/README.md lists it: which folder may include
// which. Every include between folders in the tree must be allowed there,
// and every folder must have its line, so the list cannot drift from the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSourceRoot = fs::path(KORVEL_SOURCE_DIR) / "src";

// Folder -> the folders its line names after "Includes and links:"; the
// build reads the same (cmake/Floors.cmake).
std::map<std::string, std::set<std::string>> ReadDeclaredLayers()
{
    std::map<std::string, std::set<std::string>> layers;
    std::ifstream in(kSourceRoot / "README.md");
    const std::regex line(R"(^- `([a-z]+)/`:.*Includes and links: ([a-z, ]+)\.)");
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        std::set<std::string>& allowed = layers[m[1]];
        std::stringstream names(m[2].str());
        std::string name;
        while (std::getline(names, name, ',')) {
            name.erase(0, name.find_first_not_of(' '));
            if (!name.empty() && name != "nothing")
                allowed.insert(name);
        }
    }
    return layers;
}

// What a folder may include: its own names and everything they may include.
std::set<std::string> Reachable(const std::map<std::string, std::set<std::string>>& layers, const std::string& folder)
{
    std::set<std::string> seen;
    std::vector<std::string> todo = {folder};
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        if (!seen.insert(next).second)
            continue;
        const auto it = layers.find(next);
        if (it != layers.end())
            todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
    return seen;
}

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string text;
};

std::vector<Include> IncludesIn(const fs::path& file)
{
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n)
        if (text.rfind("#include", 0) == 0)
            found.push_back({fs::relative(file, kSourceRoot).generic_string(), n, text});
    return found;
}

std::vector<fs::path> SourceFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(entry.path());
    }
    return files;
}

std::string TopFolder(const std::string& relative) { return relative.substr(0, relative.find('/')); }

}  // namespace

TEST(Layering, EveryFolderHasItsLineAndEveryLineItsFolder)
{
    const auto layers = ReadDeclaredLayers();
    ASSERT_FALSE(layers.empty()) << "no folder lines read from " << (kSourceRoot / "README.md");
    std::set<std::string> folders;
    for (const fs::path& file : SourceFiles()) {
        const std::string relative = fs::relative(file, kSourceRoot).generic_string();
        if (relative.find('/') != std::string::npos)
            folders.insert(TopFolder(relative));
    }
    for (const std::string& folder : folders)
        EXPECT_TRUE(layers.count(folder)) << "src/" << folder << "/ has no line in src/README.md";
    for (const auto& [folder, allowed] : layers) {
        EXPECT_TRUE(folders.count(folder)) << "src/README.md lists " << folder << "/, which holds no code";
        for (const std::string& below : allowed)
            EXPECT_TRUE(layers.count(below)) << folder << "/ may include " << below << "/, which has no line";
        for (const std::string& below : allowed)
            EXPECT_FALSE(Reachable(layers, below).count(folder))
                << folder << "/ may include itself through " << below << "/: the list has a loop";
    }
}

TEST(Layering, NoIncludeCrossesTheListedLayers)
{
    const auto layers = ReadDeclaredLayers();
    for (const fs::path& file : SourceFiles()) {
        const std::string relative = fs::relative(file, kSourceRoot).generic_string();
        if (relative.find('/') == std::string::npos)
            continue;
        const std::set<std::string> allowed = Reachable(layers, TopFolder(relative));
        for (const Include& include : IncludesIn(file)) {
            std::smatch m;
            const std::regex ours(R"re(^#include "([a-z]+)/)re");
            if (!std::regex_search(include.text, m, ours))
                continue;
            EXPECT_TRUE(allowed.count(m[1]))
                << include.file << ":" << include.line << " " << include.text
                << " reaches up past what src/README.md lets " << TopFolder(relative) << "/ include";
        }
    }
}

// <windows.h> included anywhere else would define its macros over the
// program's names; GL comes through platform/GLHeaders.h, since MinGW's
// <GL/gl.h> includes <windows.h> itself unless that header defined the
// three macros it needs first.
TEST(Layering, OnlyThePlatformSeesTheSystemLibraries)
{
    const std::regex system(
        R"(^#include\s*[<"](SDL|ft2build|freetype/|fontconfig/|FT_|windows\.h|winuser\.h|wingdi\.h|mmsystem\.h|GL/gl\.h|GL/glu\.h))",
        std::regex::icase);
    for (const fs::path& file : SourceFiles()) {
        const std::string relative = fs::relative(file, kSourceRoot).generic_string();
        if (TopFolder(relative) == "platform")
            continue;
        for (const Include& include : IncludesIn(file))
            EXPECT_FALSE(std::regex_search(include.text, system))
                << include.file << ":" << include.line << " " << include.text;
    }
}

// The back ends are reached through their table: only the file that chooses
// the one in use names them, so nothing else can go around the table. The
// systems' folders (linux/, win32/) are chosen by the build and named by none.
TEST(Layering, OnlyTheBackEndChoiceNamesTheBackEnds)
{
    const std::regex backEnd(R"re(^#include "platform/(sdl|standin|win32|linux)/)re");
    for (const fs::path& file : SourceFiles()) {
        const std::string relative = fs::relative(file, kSourceRoot).generic_string();
        if (relative == "platform/WindowBackEndInUse.cpp")
            continue;
        for (const Include& include : IncludesIn(file)) {
            std::smatch m;
            if (!std::regex_search(include.text, m, backEnd))
                continue;
            EXPECT_EQ(relative.rfind("platform/" + m[1].str() + "/", 0), 0u)
                << include.file << ":" << include.line << " " << include.text;
        }
    }
}

// The tests reach the system through the engine's platform, as src/ does;
// what only the system's own calls can make for a test (Windows's pipes) is
// in tests/support/win32/, the one folder of the tests that includes
// <windows.h>.
TEST(Layering, OnlyTheTestsWin32SupportSeesWindowsHeaders)
{
    const fs::path testsRoot = fs::path(KORVEL_SOURCE_DIR) / "tests";
    const std::regex windows(R"(^#include\s*[<"](windows\.h|winuser\.h|wingdi\.h|mmsystem\.h))", std::regex::icase);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(testsRoot)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        ++files;
        const std::string relative = fs::relative(entry.path(), testsRoot).generic_string();
        if (relative.rfind("support/win32/", 0) == 0)
            continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n)
            EXPECT_FALSE(std::regex_search(text, windows)) << "tests/" << relative << ":" << n << " " << text;
    }
    EXPECT_GT(files, 0) << "no test files read under " << testsRoot;
}
