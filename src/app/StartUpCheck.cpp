/*
 * Runs the scene checker on the working folder and writes out only the findings rated as errors,
 * counting them for the caller.
 */
#include "app/StartUpCheck.h"

#include "check/CheckReport.h"

int WriteCheckErrors(const std::string& shownFolder, std::FILE* out)
{
    CheckOptions options;
    options.shownFolder = shownFolder;
    const CheckReport report = CheckSceneFolder(".", options);
    int written = 0;
    for (const CheckFinding& finding : report.findings) {
        if (RowOf(finding.check).severity != CheckSeverity::Error)
            continue;
        std::fprintf(out, "%s\n", CheckFindingLine(finding).c_str());
        ++written;
    }
    if (written > 0)
        std::fprintf(out, "korvel: run korvel-scene check for all of them\n");
    // Flushed so that the lines do not wait in a buffer while the program runs on.
    std::fflush(out);
    return written;
}
