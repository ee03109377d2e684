// The two readings of the settings file: everything but the scenes before the
// window exists, then the scenes once the GL context and the font are there.
// Both write into the scene and timer handed in, so a reader other than the
// program (the scene checker) reads a folder into a scene of its own.

#include "base/AppWindow.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/AttributeText.h"
#include "base/FrameTimer.h"
#include "base/Logger.h"
#include "base/SettingsKeywords.h"
#include "base/Texts.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "load/GeometryFile.h"

namespace {

const char kTextSettingsMissing[] = "Nebyl nalezen soubor s nastaven\xedm";
const char kTextFrameRateLimitZero[] =
    "Framerate limit nem\xf9\x9e"
    "e b\xfdt nula";
const char kTextMouseSensitivityZero[] = "Pozor! Citlivost my\x9ai je nastavena na 0";
const char kTextJoystickSensitivityZero[] = "Pozor! Citlivost joysticku je nastavena na 0";
const char kTextNearPlaneZero[] = "Pozor! NEARCLIPPINGPLANE je nastavena na 0";
const char kTextFarPlaneZero[] = "Pozor! FARCLIPPINGPLANE je nastavena na 0";

// Every player is a viewport drawn each frame; a count past this is a damaged
// file, and growing the players to it would only exhaust memory. The warning
// names the number.
constexpr int kLargestPlayerCount = 64;
const char kTextTooManyPlayers[] =
    "Pozor! Hr\xe1\xe8\xf9 m\xf9\x9e"
    "e b\xfdt nejv\xfd\x9a"
    "e 64, *PLAYERCOUNT se nepou\x9eije";

// A *LOADMESH name has the room of every other file name the scene keeps.
constexpr std::size_t kSceneFileNameCapacity = 200;

void Warn(const char* text) { ShowMessageBox(text, kCaptionSad, MessageIcon::None); }

// The whole settings block, or nullptr after telling the user the file is
// missing. A file that is there but would not open is logged with the reason,
// which the box does not give.
char* ReadSettingsBlock(const char* fileName, Logger* log)
{
    std::FILE* file = OpenFile(fileName, "r");
    if (!file) {
        const std::string note = OpenFailureNote();
        if (!note.empty())
            Logger::Log(log, (std::string(kTextSettingsMissing) + ": " + fileName + note).c_str());
        Warn(kTextSettingsMissing);
        return nullptr;
    }
    char* block = ReadBraceBlock(file);
    std::fclose(file);
    return block;
}

// The player a per-player entry names, or nullptr when there is no such
// player: the entry is then ignored without a word.
Player* PlayerAt(Scene* scene, int index)
{
    if (!scene || index < 0 || index >= scene->playerCount)
        return nullptr;
    return &scene->players[index];
}

// A sensitivity or clipping distance of 0 is kept, but the user is warned:
// it makes the mouse or joystick turn nothing, or the projection degenerate.
void ReadWarnedFloat(char* block, const char* keyword, float& field, const char* zeroWarning)
{
    while (char* cursor = FindKeyword(block, keyword)) {
        field = ReadFloat(cursor);
        if (field == 0.0f)
            Warn(zeroWarning);
    }
}

}  // namespace

bool AppWindow::ReadSettings(const char* fileName, Scene* scene, FrameTimer* timer)
{
    char* block = ReadSettingsBlock(fileName, log);
    if (!block)
        return false;

    // The order is fixed whatever the order of the file: the players exist
    // before any per-player entry is applied, and for a single value the last
    // occurrence in the file wins. kSettingsKeywords lists this order.
    while (char* cursor = FindKeyword(block, kKeywordResolution.text)) {
        const int width = ReadInt(cursor);
        const int height = ReadInt(cursor);
        const int bits = ReadInt(cursor);
        windowRect.right = width;
        windowRect.bottom = height;
        colourBits = static_cast<uint8_t>(bits);
    }
    while (char* cursor = FindKeyword(block, kKeywordFont.text)) {
        if (scene)
            ReadName(cursor, scene->fontName, sizeof scene->fontName);
    }
    while (char* cursor = FindKeyword(block, kKeywordReferenceSpeed.text)) {
        const int speed = ReadInt(cursor);
        if (timer)
            timer->referenceSpeed = speed;
    }
    while (char* cursor = FindKeyword(block, kKeywordFrameRateLimit.text)) {
        const int framesPerSecond = ReadInt(cursor);
        // No period follows from 0: the one in force stays.
        if (framesPerSecond == 0)
            Warn(kTextFrameRateLimitZero);
        else if (timer)
            timer->framePeriodMs = 1000 / framesPerSecond;
    }
    while (char* cursor = FindKeyword(block, kKeywordPlayerCount.text)) {
        const int count = ReadInt(cursor);
        // A negative count adds nobody; one that would pass the limit is
        // ignored whole, and the user told, as the players they asked for
        // and their viewports will be missing.
        if (!scene || count <= 0)
            continue;
        if (count <= kLargestPlayerCount - scene->playerCount) {
            scene->AddPlayers(count);
        } else {
            Logger::Log(log, (std::string(kTextTooManyPlayers) + ": " + std::to_string(count)).c_str());
            Warn(kTextTooManyPlayers);
        }
    }
    while (char* cursor = FindKeyword(block, kKeywordPlayerHeadLimit.text)) {
        if (Player* player = PlayerAt(scene, ReadInt(cursor)))
            player->headLimit = ReadFloat(cursor);
    }
    while (char* cursor = FindKeyword(block, kKeywordPlayerKeyboardControls.text)) {
        Player* player = PlayerAt(scene, ReadInt(cursor));
        if (!player)
            continue;
        // The file lists the turning keys first, the slots keep the moves first.
        static const int kSlotOfPosition[Player::kKeySlotCount] = {
            Player::kKeyYawMinus, Player::kKeyYawPlus, Player::kKeyPitchPlus, Player::kKeyPitchMinus,
            Player::kKeyMove0,    Player::kKeyMove1,   Player::kKeyMove2,     Player::kKeySpare,
        };
        for (int position = 0; position < Player::kKeySlotCount; ++position)
            player->keySlots[kSlotOfPosition[position]] = static_cast<uint8_t>(ReadInt(cursor));
    }
    ReadWarnedFloat(block, kKeywordMouseSensitivity.text, mouseSensitivity, kTextMouseSensitivityZero);
    ReadWarnedFloat(block, kKeywordJoystickSensitivity.text, joystickSensitivity, kTextJoystickSensitivityZero);
    while (char* cursor = FindKeyword(block, kKeywordPlayerController.text)) {
        if (Player* player = PlayerAt(scene, ReadInt(cursor)))
            player->controller = ReadInt(cursor);
    }
    while (char* cursor = FindKeyword(block, kKeywordPlayerViewport.text)) {
        Player* player = PlayerAt(scene, ReadInt(cursor));
        if (!player)
            continue;
        player->viewportX = ReadInt(cursor);
        player->viewportY = ReadInt(cursor);
        player->viewportWidth = ReadInt(cursor);
        player->viewportHeight = ReadInt(cursor);
    }
    ReadWarnedFloat(block, kKeywordNearClippingPlane.text, nearDistance, kTextNearPlaneZero);
    ReadWarnedFloat(block, kKeywordFarClippingPlane.text, farDistance, kTextFarPlaneZero);
    while (FindKeyword(block, kKeywordFullScreen.text))
        fullScreen = true;
    while (FindKeyword(block, kKeywordSafe.text))
        safeRendering = true;

    delete[] block;
    return true;
}

bool AppWindow::LoadScenes(const char* fileName, Scene* scene, int* refusedScenes)
{
    if (refusedScenes)
        *refusedScenes = 0;
    char* block = ReadSettingsBlock(fileName, log);
    if (!block)
        return false;

    while (char* cursor = FindKeyword(block, kKeywordLoadMesh.text)) {
        char sceneFileName[kSceneFileNameCapacity];
        ReadName(cursor, sceneFileName, sizeof sceneFileName);
        if (scene && !scene->LoadScene(sceneFileName) && refusedScenes)
            ++*refusedScenes;
    }

    delete[] block;
    return true;
}

std::vector<std::string> AppWindow::SceneFileNames(const char* fileName)
{
    std::vector<std::string> names{fileName};
    std::FILE* file = OpenFile(fileName, "r");
    if (!file)
        return names;
    char* block = ReadBraceBlock(file);
    std::fclose(file);
    while (char* cursor = FindKeyword(block, kKeywordLoadMesh.text)) {
        char sceneFileName[kSceneFileNameCapacity];
        ReadName(cursor, sceneFileName, sizeof sceneFileName);
        names.push_back(sceneFileName);
        std::string attributeFileName;
        if (DeriveAttributeFileName(sceneFileName, attributeFileName))
            names.push_back(attributeFileName);
    }
    delete[] block;
    return names;
}
