#pragma once
// The scene checker: reads a scene folder as the program would - the
// settings file, every scene it names, their attribute files and textures -
// with the program's own readers into a scene of its own, and says in
// English what is wrong, one finding each, naming the file, the line and
// what to do. `korvel-scene check` prints the whole report; the program
// writes its errors at start-up. It shows no message box (the readers' boxes
// are captured), writes no log and makes no GL call of its own.

#include <string>
#include <vector>

#include "check/CheckTable.h"

struct CheckFinding {
    Check check;
    std::string file;     // as the user reaches it: the folder joined with the name
    int line = 0;         // 1 for the first line; 0 when no line is at fault
    std::string problem;  // UTF-8
    std::string fix;
};

struct CheckReport {
    std::string folder;
    std::vector<CheckFinding> findings;  // by file, then line
    std::vector<std::string> filesRead;  // as shown in findings
    int Errors() const;
    int Warnings() const;
};

struct CheckOptions {
    // The folder as findings name it; empty: as it is given to CheckSceneFolder.
    std::string shownFolder;
    // Told the name of each file before what its contents ask for is
    // allocated (the tools' out-of-memory note); none when null.
    void (*noteLoading)(const std::string& file) = nullptr;
};

// Checks the folder (settings.atr and everything it names); the working
// folder is the same afterwards, and so is a message capture that was on.
CheckReport CheckSceneFolder(const std::string& folder, const CheckOptions& options = CheckOptions());

// The finding as `korvel-scene check` prints it, without a line end:
// "FILE:LINE: problem (fix)", "warning: " before the problem of a warning,
// no ":LINE" when no line is at fault and no "(fix)" when there is none.
std::string CheckFindingLine(const CheckFinding& finding);
