// The checker's run: its steps in order, what they share, and the findings
// sorted as the report gives them.
#include "check/Checker.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/FileSystem.h"

namespace scene_check {

// Returns true once the name leads to a regular file. A match that holds only by ignoring letter
// case adds a finding but still returns true, because the file was found.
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
    // The name is tried again as written, with only its backslashes turned to slashes, so that a
    // separator is not reported as a difference in case.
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

void Checker::Run()
{
    // CheckBodies opens no file: it judges scene and notes as the earlier steps left them, so it
    // has to follow the steps that fill them.
    CheckSettings();
    CheckTextures();
    CheckPlayers();
    CheckBodies();
    // By file in the order they were read, then by line.
    std::stable_sort(report.findings.begin(), report.findings.end(), [&](const CheckFinding& a, const CheckFinding& b) {
        auto rank = [&](const std::string& file) {
            // A file that is not in filesRead gets the list's length as its rank and so sorts
            // after those that are. The stable sort leaves findings on one line in the order they
            // were added.
            const auto it = std::find(report.filesRead.begin(), report.filesRead.end(), file);
            return it - report.filesRead.begin();
        };
        const auto ra = rank(a.file), rb = rank(b.file);
        if (ra != rb)
            return ra < rb;
        return a.line < b.line;
    });
}

}  // namespace scene_check
