/*
 * Holds the fixed table that gives each kind of finding its id, severity and short description,
 * and looks rows up in it. The enum value itself is the index, so a lookup needs no search, but
 * the table and the enum must list the kinds in the same order. RowOf checks that agreement on
 * each lookup and stops the program when it fails.
 */
#include "check/CheckTable.h"

#include <cstdlib>

namespace {

using S = CheckSeverity;

// A new kind needs its enum value and its row at the same position; nothing checks this at compile
// time. If the NotANumber and NotAWholeNumber rows were swapped, RowOf(Check::NotANumber) would
// find at index 4 a row for value 5 and abort. The severity column decides both what
// CheckReport::Errors counts and which lines CheckFindingLine marks as warnings, so changing it
// here changes both. The vector is filled during start-up, so initialisers of globals in other
// files must not rely on it.
const std::vector<CheckRow> kRows = {
    {Check::SettingsMissing, "settings-missing", S::Error, "settings.atr is missing or not a file"},
    {Check::UnknownKeyword, "unknown-keyword", S::Error, "a keyword the program does not know"},
    {Check::KeywordNeedsBlank, "keyword-needs-blank", S::Error, "a keyword that must be followed by a blank"},
    {Check::KeywordInWrongBlock, "keyword-in-wrong-block", S::Error,
     "a keyword in a file or block that does not read it"},
    {Check::NotANumber, "not-a-number", S::Error, "a value that is not a number, and what the program takes instead"},
    {Check::NotAWholeNumber, "not-a-whole-number", S::Error, "a decimal where a whole number is read"},
    {Check::NameCut, "name-cut", S::Error, "a name with a character that ends it early"},
    {Check::IgnoredText, "ignored-text", S::Warning, "text the program passes over"},
    {Check::AfterClosingBrace, "after-closing-brace", S::Error, "settings after the closing brace"},
    {Check::NoSuchPlayer, "no-such-player", S::Error, "an entry for a player that does not exist"},
    {Check::StartUpWarning, "start-up-warning", S::Error, "a value the program warns about at start-up"},
    {Check::ValueOutOfRange, "value-out-of-range", S::Error, "a value outside what the setting can hold"},
    {Check::PlayerCountNotApplied, "player-count-not-applied", S::Error, "a *PLAYERCOUNT that adds no players"},
    {Check::NothingToShow, "nothing-to-show", S::Error, "no players or no scene"},
    {Check::FileMissing, "file-missing", S::Error, "a named file that does not exist"},
    {Check::NotARegularFile, "not-a-regular-file", S::Error, "a name that is a folder or special file"},
    {Check::CaseOnlyMatch, "case-only-match", S::Warning, "a file found only by ignoring letter case"},
    {Check::NoAttributeFileName, "no-attribute-file-name", S::Error,
     "a geometry file name without a lower-case \"bin\""},
    {Check::OddAttributeFileName, "odd-attribute-file-name", S::Warning,
     "an attribute file name made from an earlier \"bin\""},
    {Check::DamagedGeometry, "damaged-geometry", S::Error, "a geometry file the loader refuses"},
    {Check::BlockWithoutObject, "block-without-object", S::Error, "an attribute block naming no object"},
    {Check::ObjectWithoutBlock, "object-without-block", S::Warning, "an object with no attribute block"},
    {Check::BlockOfAnotherName, "block-of-another-name", S::Error, "an object given a block with a longer name"},
    {Check::DuplicateBlock, "duplicate-block", S::Error, "a second block of the same name"},
    {Check::NoGlobalBlock, "no-global-block", S::Warning, "an attribute file without GLOBALS"},
    {Check::TextureNotImageName, "texture-not-image-name", S::Error, "a texture name without .tga or .rgb"},
    {Check::TextureRefused, "texture-refused", S::Error, "a texture of an unsupported type or size"},
    {Check::TextureContainment, "texture-containment", S::Error, "a texture name containing an earlier one"},
    {Check::TooManyLights, "too-many-lights", S::Warning, "a light past the eight GL promises"},
    {Check::SpawnBeforeBody, "spawn-before-body", S::Error, "a spawn point read before its player's body"},
    {Check::CameraVertexMissing, "camera-vertex-missing", S::Error, "a camera eye or target the object lacks"},
    {Check::GroupNumberOutOfRange, "group-number-out-of-range", S::Error, "a group number below 0 or past 65535"},
    {Check::GroupFull, "group-full", S::Error, "a group member past the 50th"},
    {Check::PhysicsWithoutCollider, "physics-without-collider", S::Warning, "an object that falls through everything"},
    {Check::PlayerWithoutBody, "player-without-body", S::Error, "a player without *PLAYEROBJECT"},
    {Check::BodyWithoutCollider, "body-without-collider", S::Error, "a player's body without *COLLIDER"},
    {Check::PlayerWithoutCamera, "player-without-camera", S::Error, "a shown player without *CAMERAOBJECT"},
    {Check::PlayerWithoutSpawnPoint, "player-without-spawn-point", S::Warning, "a shown player without a spawn point"},
    {Check::ViewportDefault, "viewport-default", S::Error, "a player left in the 100 x 100 default viewport"},
    {Check::ViewportOutsideWindow, "viewport-outside-window", S::Error, "a viewport reaching outside the window"},
    {Check::BodyInsideGeometry, "body-inside-geometry", S::Error, "a body that starts inside geometry"},
    {Check::BodyTouchingGeometry, "body-touching-geometry", S::Warning, "a body that starts touching geometry"},
    {Check::BodyWithoutFooting, "body-without-footing", S::Warning, "a body with no floor under its whole footprint"},
    {Check::BodiesInsideEachOther, "bodies-inside-each-other", S::Error, "two bodies that start inside each other"},
};

}  // namespace

// Hands out the table itself, not a copy, so references to its rows stay good until the program's
// statics are destroyed.
const std::vector<CheckRow>& SceneCheckTable() { return kRows; }

// Finds a row by position and then confirms that it is the right one. The reference points into
// the constant table, so callers may keep it without copying.
const CheckRow& RowOf(Check check)
{
    // The enum has no explicit values, so they count up from 0: SettingsMissing gives 0 and
    // NotANumber gives 4.
    const std::size_t i = static_cast<std::size_t>(check);
    // The size test must come first, as it keeps the second test from reading past the end. It
    // also catches Check::Count, which has no row and whose value equals the number of rows. A row
    // missing from the middle shifts the later ones up, and the second test catches those.
    if (i >= kRows.size() || kRows[i].check != check)
        std::abort();  // the table is out of step with the enum
    return kRows[i];
}
