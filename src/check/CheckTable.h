#pragma once
// The kinds of mistake the scene checker finds, one row each. Errors are
// mistakes the program would stumble over (an entry it ignores, a file it
// cannot use, a player it cannot show); warnings are things that work but
// are likely not what the author meant.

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
