#pragma once
// `korvel-scene check`: the scene checker's report (check/CheckReport.h)
// printed in English, one finding a line, or as JSON.

#include <cstdio>

#include "check/CheckReport.h"

// "file:line: problem (fix)" a finding, then a summary line.
void PrintCheckReport(const CheckReport& report, std::FILE* out);
// The same as one JSON object: folder, errors, warnings, files, findings.
void PrintCheckReportJson(const CheckReport& report, std::FILE* out);
// 1 when the report holds an error, 0 otherwise.
int CheckExitCode(const CheckReport& report);

// `korvel-scene check` with the arguments after "check": [FOLDER] [--json].
// Prints the report; the result is the exit status (2 for arguments it
// cannot use).
int RunCheckCommand(int argc, char** argv);
