// How a report of the scene checker is printed, and the check command.
#include "SceneCheck.h"
#include "OutOfMemoryNote.h"

#include <string>

namespace {

void PrintJsonString(std::FILE* out, const std::string& text)
{
    std::fputc('"', out);
    for (const char c : text) {
        // Where char is signed, a byte of a multi-byte character is negative and would pass the
        // test below 0x20; the unsigned copy prevents that.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            std::fprintf(out, "\\%c", c);
        else if (c == '\n')
            std::fputs("\\n", out);
        else if (c == '\t')
            std::fputs("\\t", out);
        else if (u < 0x20)
            std::fprintf(out, "\\u%04x", u);
        else
            std::fputc(c, out);
    }
    std::fputc('"', out);
}

// Zero takes the plural, as in "0 warnings".
const char* Plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

}  // namespace

void PrintCheckReport(const CheckReport& report, std::FILE* out)
{
    for (const CheckFinding& f : report.findings)
        std::fprintf(out, "%s\n", CheckFindingLine(f).c_str());
    const int errors = report.Errors();
    const int warnings = report.Warnings();
    const int files = static_cast<int>(report.filesRead.size());
    // One error in three files ends in "1 error, 0 warnings in 3 files"; the shorter sentence
    // needs both counts to be zero.
    if (errors == 0 && warnings == 0)
        std::fprintf(out, "%s: no problems found in %d %s\n", report.folder.c_str(), files,
                     Plural(files, "file", "files"));
    else
        std::fprintf(out, "%s: %d %s, %d %s in %d %s\n", report.folder.c_str(), errors,
                     Plural(errors, "error", "errors"), warnings, Plural(warnings, "warning", "warnings"), files,
                     Plural(files, "file", "files"));
}

// The object is written piece by piece, so the commas and brackets depend on the order of these
// calls. Text that comes from the report goes through PrintJsonString, and numbers are printed
// directly.
void PrintCheckReportJson(const CheckReport& report, std::FILE* out)
{
    std::fputs("{\n  \"folder\": ", out);
    PrintJsonString(out, report.folder);
    std::fprintf(out, ",\n  \"errors\": %d,\n  \"warnings\": %d,\n  \"files\": [", report.Errors(), report.Warnings());
    for (std::size_t i = 0; i < report.filesRead.size(); ++i) {
        std::fputs(i == 0 ? "" : ", ", out);
        PrintJsonString(out, report.filesRead[i]);
    }
    std::fputs("],\n  \"findings\": [", out);
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const CheckFinding& f = report.findings[i];
        // A finding holds only which check it came from; the id and the severity are looked up in
        // that check's row.
        const CheckRow& row = RowOf(f.check);
        // The separator goes before each finding, so no comma trails the last one.
        std::fputs(i == 0 ? "\n" : ",\n", out);
        std::fputs("    {\"check\": ", out);
        PrintJsonString(out, row.id);
        std::fputs(", \"severity\": ", out);
        PrintJsonString(out, row.severity == CheckSeverity::Error ? "error" : "warning");
        std::fputs(", \"file\": ", out);
        PrintJsonString(out, f.file);
        std::fprintf(out, ", \"line\": %d, \"problem\": ", f.line);
        PrintJsonString(out, f.problem);
        std::fputs(", \"fix\": ", out);
        PrintJsonString(out, f.fix);
        std::fputs("}", out);
    }
    // Without findings the array closes on the line it was opened on, as [].
    std::fputs(report.findings.empty() ? "]\n}\n" : "\n  ]\n}\n", out);
}

// Warnings alone leave the exit status at 0.
int CheckExitCode(const CheckReport& report) { return report.Errors() > 0 ? 1 : 0; }

// The arguments are read from index 0, so the caller must have removed the program and command
// names. The first unusable argument ends the command with status 2 before the folder is looked
// at.
int RunCheckCommand(int argc, char** argv)
{
    std::string folder;
    bool json = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* wrong = nullptr;
        if (arg == "--json")
            json = true;
        else if (!arg.empty() && arg[0] == '-')
            wrong = "check takes a folder and --json, not ";
        else if (folder.empty())
            folder = arg;
        else
            wrong = "check takes one folder, not also ";
        if (wrong) {
            std::fprintf(stderr, "korvel-scene: %s%s (korvel-scene --help lists the commands)\n", wrong, arg.c_str());
            return 2;
        }
    }
    CheckOptions options;
    // Gives the checker the function that stores a name in the buffer the out-of-memory handler
    // prints from. It only stores the name: the handler itself is installed by
    // InstallOutOfMemoryNote, which is not called here.
    options.noteLoading = NoteLoading;
    // With no folder given, the current one is checked.
    const CheckReport report = CheckSceneFolder(folder.empty() ? "." : folder, options);
    if (json)
        PrintCheckReportJson(report, stdout);
    else
        PrintCheckReport(report, stdout);
    return CheckExitCode(report);
}
