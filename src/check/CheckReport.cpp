/*
 * Runs the checker from inside the scene folder and turns its findings into counts and printable
 * lines. CheckSceneFolder enters the folder, lets a Checker fill the report by reference, then
 * goes back. A finding stores no severity, so the counts and the lines look it up through RowOf.
 */
#include "check/CheckReport.h"

#include <unistd.h>

#include <cstdlib>

#include "check/CapturedBoxes.h"
#include "check/Checker.h"

int CheckReport::Errors() const
{
    int n = 0;
    for (const CheckFinding& f : findings)
        n += RowOf(f.check).severity == CheckSeverity::Error;
    return n;
}

int CheckReport::Warnings() const { return static_cast<int>(findings.size()) - Errors(); }

std::string CheckFindingLine(const CheckFinding& f)
{
    std::string line = f.file;
    if (f.line > 0)
        line += ":" + std::to_string(f.line);
    line += ": ";
    if (RowOf(f.check).severity == CheckSeverity::Warning)
        line += "warning: ";
    // Taken through c_str, so the text ends at the first zero byte inside it.
    line += f.problem.c_str();
    if (!f.fix.empty())
        line += " (" + std::string(f.fix.c_str()) + ")";
    return line;
}

CheckReport CheckSceneFolder(const std::string& folder, const CheckOptions& options)
{
    CheckReport report;
    report.folder = folder.empty() ? "." : folder;
    const std::string shown = options.shownFolder.empty() ? report.folder : options.shownFolder;
    // Must be read before the chdir below. With a null buffer getcwd allocates the path, so both
    // ways out free it.
    char* saved = ::getcwd(nullptr, 0);
    if (::chdir(report.folder.c_str()) != 0) {
        report.findings.push_back(CheckFinding{Check::SettingsMissing, shown, 0, "the folder cannot be entered",
                                               "name a folder holding settings.atr"});
        report.folder = shown;
        std::free(saved);
        return report;
    }
    {
        // No reader the checker runs shows a box, inside its own captures or out.
        const CapturedBoxes boxes;
        scene_check::Checker checker(shown, options, report);
        checker.Run();
    }
    // Until here the field held the path to enter; from now on it holds the name shown to the
    // user.
    report.folder = shown;
    if (saved) {
        if (::chdir(saved) != 0) {
            // The caller's folder went away meanwhile; nothing else depends on it.
        }
        std::free(saved);
    }
    return report;
}
