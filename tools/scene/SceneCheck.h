#pragma once
// `korvel-scene check`: reads a scene folder as the program would - the
// settings file, every scene it names, their attribute files and textures -
// with the program's own readers, and says in English what is wrong, one
// finding a line, each naming the file, the line and what to do.
//
// Every kind of mistake is one row of the table below. Errors are mistakes
// the program would stumble over (an entry it ignores, a file it cannot use,
// a player it cannot show); warnings are things that work but are likely not
// what the author meant.

#include <cstdio>
#include <string>
#include <vector>

enum class CheckSeverity { Error, Warning };

enum class Check {
    SettingsMissing,
    UnknownKeyword,
    KeywordNeedsBlank,
    KeywordInWrongBlock,
    NotANumber,
    NotAWholeNumber,
    NameCut,
    IgnoredText,
    AfterClosingBrace,
    NoSuchPlayer,
    StartUpWarning,
    ValueOutOfRange,
    PlayerCountNotApplied,
    NothingToShow,
    FileMissing,
    NotARegularFile,
    CaseOnlyMatch,
    NoAttributeFileName,
    OddAttributeFileName,
    DamagedGeometry,
    BlockWithoutObject,
    ObjectWithoutBlock,
    BlockOfAnotherName,
    DuplicateBlock,
    NoGlobalBlock,
    TextureNotImageName,
    TextureRefused,
    TextureContainment,
    TooManyLights,
    SpawnBeforeBody,
    CameraVertexMissing,
    GroupNumberOutOfRange,
    GroupFull,
    PhysicsWithoutCollider,
    PlayerWithoutBody,
    BodyWithoutCollider,
    PlayerWithoutCamera,
    PlayerWithoutSpawnPoint,
    ViewportDefault,
    ViewportOutsideWindow,
    BodyInsideGeometry,
    BodyTouchingGeometry,
    BodyWithoutFooting,
    BodiesInsideEachOther,
    Count
};

struct CheckRow {
    Check check;
    const char* id;  // the name --json gives it
    CheckSeverity severity;
    const char* finds;  // what the row is about, in a few words
};

// One row per Check, in the order of the enum.
const std::vector<CheckRow>& SceneCheckTable();
const CheckRow& RowOf(Check check);

struct CheckFinding {
    Check check;
    std::string file;  // as the user reaches it: the folder joined with the name
    int line = 0;      // 1 for the first line; 0 when no line is at fault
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

// Checks the folder (settings.atr and everything it names); the working
// folder is the same afterwards. Message boxes the readers would show are
// captured meanwhile.
CheckReport CheckSceneFolder(const std::string& folder);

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
