#include "base/AppWindow.h"
#include "base/FrameTimer.h"
#include "app/Globals.h"
#include "base/Logger.h"
#include "platform/MessageBox.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

const char kMissing[] = "Nebyl nalezen soubor s nastaven\xedm";
const char kFrameRateZero[] =
    "Framerate limit nem\xf9\x9e"
    "e b\xfdt nula";

// Fresh objects behind the globals the readings write through, and every
// message box captured, for one settings file the test writes itself.
class Settings {
public:
    // The old globals are kept because two fixtures can be alive in one test. They are destroyed
    // in reverse order, so the inner one hands back what the outer one had found.
    Settings() : savedScene(gScene), savedTimer(gFrameTimer) { BeginMessageCapture(); }
    ~Settings()
    {
        // The body of the destructor runs before the members are destroyed, so the globals have
        // left this scene and timer by the time those go away.
        EndMessageCapture();
        gScene = savedScene;
        gFrameTimer = savedTimer;
    }

    bool Read(const std::string& text)
    {
        dir.Write("settings.atr", text);
        return ReadSettings();
    }
    // Reads whatever stands under settings.atr at the moment. Called without Read before it, it
    // meets a missing file, or the folder, pipe or link a test has put there.
    bool ReadSettings()
    {
        MakeCurrent();
        return window.ReadSettings(dir.File("settings.atr").c_str());
    }
    bool LoadScenes()
    {
        MakeCurrent();
        return window.LoadScenes(dir.File("settings.atr").c_str());
    }
    // Gives the texts of the boxes captured so far; reading them does not clear the list, so
    // counts grow over several readings. The call is also a check in itself, since a caption other
    // than ":-(" fails the test.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const CapturedMessage& m : CapturedMessages()) {
            EXPECT_EQ(m.caption, ":-(");
            texts.push_back(m.text);
        }
        return texts;
    }

    // Every value the first reading may set, for comparing two readings.
    std::string Dump() const
    {
        std::ostringstream out;
        out << window.windowRect.right << ' ' << window.windowRect.bottom << ' ' << int(window.colourBits) << ' '
            << scene.fontName << ' ' << timer.referenceSpeed << ' ' << timer.framePeriodMs << ' '
            << window.mouseSensitivity << ' ' << window.joystickSensitivity << ' ' << window.nearDistance << ' '
            << window.farDistance << ' ' << window.fullScreen << ' ' << window.safeRendering << " players "
            << scene.playerCount;
        for (int i = 0; i < scene.playerCount; ++i) {
            const Player& p = scene.players[i];
            out << " [" << p.headLimit << ' ' << p.controller;
            for (uint8_t key : p.keySlots)
                out << ' ' << int(key);
            out << ' ' << p.viewportX << ' ' << p.viewportY << ' ' << p.viewportWidth << ' ' << p.viewportHeight << ']';
        }
        return out.str();
    }

    TempDir dir;
    FrameTimer timer;
    Scene scene;
    AppWindow window;

private:
    // The readings reach the scene and the timer through the globals.
    void MakeCurrent()
    {
        // Repeated before each pass and not left to the constructor: with lf and crlf both alive,
        // lf.Read has to fill lf's scene although crlf was built later.
        gScene = &scene;
        gFrameTimer = &timer;
    }

    Scene* savedScene;
    FrameTimer* savedTimer;
};

// Holds one entry for each setting plus traps: the viewport of player 1 comes before the count
// that creates him, a mesh name stands among the values, and a second *RESOLUTION follows the
// closing brace, where it must have no effect.
const char kFullSettings[] =
    "*RESOLUTION 800 600 32\n"
    "*FULLSCREEN\n"
    "*SAFE\n"
    "*FONT Arial\n"
    "*REFFERENCESPEED 150\n"
    "*FRAMERATELIMIT 50\n"
    "*PLAYERVIEWPORT 1 320 0 320 240\n"
    "*PLAYERCOUNT 2\n"
    "*PLAYERHEADLIMIT 0 0.75\n"
    "*PLAYERKEYBOARDCONTROLS 1 65 68 82 70 87 83 81 69\n"
    "*PLAYERCONTROLLER 1 2\n"
    "*MOUSESENSITIVITY 0.5\n"
    "*JOYSTICKSENSITIVITY 0.002\n"
    "*NEARCLIPPINGPLANE 0.25\n"
    "*FARCLIPPINGPLANE 1000\n"
    "*LOADMESH nothing.bin\n"
    "}\n"
    "*RESOLUTION 1 1 1\n";

}  // namespace

// The file is the inside of a block without an opening brace, so a lone "}" is a complete, empty
// settings file.
TEST(AppWindowSettingsTest, EmptyFileKeepsEveryDefault)
{
    Settings s;
    EXPECT_TRUE(s.Read("}"));
    EXPECT_EQ(s.Dump(), "640 480 16 Courier New 200 100 0.1 1e-05 0.1 500 0 0 players 0");
    EXPECT_TRUE(s.Boxes().empty());
}

TEST(AppWindowSettingsTest, EveryKeywordReachesItsField)
{
    Settings s;
    EXPECT_TRUE(s.Read(kFullSettings));
    // The text names nothing.bin, which does not exist. No box here shows that this pass leaves
    // *LOADMESH alone; LoadScenes does report the same name.
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_EQ(s.window.windowRect.right, 800);
    EXPECT_EQ(s.window.windowRect.bottom, 600);
    EXPECT_EQ(s.window.colourBits, 32);
    EXPECT_TRUE(s.window.fullScreen);
    EXPECT_TRUE(s.window.safeRendering);
    EXPECT_STREQ(s.scene.fontName, "Arial");
    EXPECT_EQ(s.timer.referenceSpeed, 150);
    // The limit is turned into a period in milliseconds: 1000 / 50 = 20.
    EXPECT_EQ(s.timer.framePeriodMs, 20);
    EXPECT_FLOAT_EQ(s.window.mouseSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(s.window.joystickSensitivity, 0.002f);
    EXPECT_FLOAT_EQ(s.window.nearDistance, 0.25f);
    EXPECT_FLOAT_EQ(s.window.farDistance, 1000.0f);
    ASSERT_EQ(s.scene.playerCount, 2);

    const Player& first = s.scene.players[0];
    EXPECT_FLOAT_EQ(first.headLimit, 0.75f);
    // The controller and viewport entries name player 1, so player 0 must still have his defaults.
    EXPECT_EQ(first.controller, 0);
    EXPECT_EQ(first.viewportWidth, 100);

    // The viewport stood before the player count in the file and still applies.
    const Player& second = s.scene.players[1];
    EXPECT_EQ(second.viewportX, 320);
    EXPECT_EQ(second.viewportY, 0);
    EXPECT_EQ(second.viewportWidth, 320);
    EXPECT_EQ(second.viewportHeight, 240);
    EXPECT_EQ(second.controller, 2);
    // Listed as yaw-, yaw+, pitch+, pitch-, move 0, move 1, move 2, spare.
    const uint8_t slots[Player::kKeySlotCount] = {87, 83, 65, 68, 82, 70, 81, 69};
    // The file order is not the slot order. The fifth and sixth numbers (87, 83) go to slots 0 and
    // 1, the first four (65, 68, 82, 70) to slots 2 to 5, and the last two stay in slots 6 and 7.
    for (int i = 0; i < Player::kKeySlotCount; ++i)
        EXPECT_EQ(second.keySlots[i], slots[i]) << "slot " << i;
}

TEST(AppWindowSettingsTest, CrLfFileGivesTheSameSettings)
{
    Settings lf;
    Settings crlf;
    ASSERT_TRUE(lf.Read(kFullSettings));
    ASSERT_TRUE(crlf.Read(WithCrLf(kFullSettings)));
    EXPECT_EQ(crlf.Dump(), lf.Dump());
}

TEST(AppWindowSettingsTest, FrameRateLimitGivesTruncatedPeriod)
{
    struct Case {
        const char* text;
        int period;
        int warnings;
    };
    // Integer division toward zero: 1000 / 30 is 33, 1000 / 1500 is 0, and 1000 / -5 is -200.
    // Negative limits and limits above 1000 are taken without a warning.
    const Case cases[] = {
        {"*FRAMERATELIMIT 30\n}", 33, 0},
        {"*FRAMERATELIMIT 1500\n}", 0, 0},
        {"*FRAMERATELIMIT -5\n}", -200, 0},
        // 0 warns and keeps the period in force: the default, or an earlier entry's
        {"*FRAMERATELIMIT 0\n}", 100, 1},
        {"*FRAMERATELIMIT 20\n*FRAMERATELIMIT 0\n}", 50, 1},
        {"*FRAMERATELIMIT 0\n*FRAMERATELIMIT 20\n}", 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        EXPECT_TRUE(s.Read(c.text));
        EXPECT_EQ(s.timer.framePeriodMs, c.period);
        // Round brackets make c.warnings copies of the text, so 0 expects an empty list.
        EXPECT_EQ(s.Boxes(), std::vector<std::string>(c.warnings, kFrameRateZero));
    }
}

TEST(AppWindowSettingsTest, ValuesAndPlayersFollowTheFormatRules)
{
    struct Case {
        const char* text;
        const char* dump;
    };
    // Two rows need working out. With the depth left out, the number scan runs on to the 25 of
    // *FRAMERATELIMIT, which becomes the colour depth and still gives a period of 1000 / 25 = 40.
    // For the key codes, 300 keeps 300 - 256 = 44 and -1 becomes 255; after the reordering into
    // slots they stand third and fourth.
    const Case cases[] = {
        // two counts add up; a negative count adds nobody
        {"*PLAYERCOUNT 1 *PLAYERCOUNT 2 *PLAYERCOUNT -4}",
         "640 480 16 Courier New 200 100 0.1 1e-05 0.1 500 0 0 players 3"
         " [0 0 38 40 37 39 33 34 188 190 0 0 100 100]"
         " [0 0 38 40 37 39 33 34 188 190 0 0 100 100]"
         " [0 0 38 40 37 39 33 34 188 190 0 0 100 100]"},
        // entries for players that do not exist change nothing
        {"*PLAYERCOUNT 1 *PLAYERCONTROLLER 1 1 *PLAYERCONTROLLER -1 2 *PLAYERHEADLIMIT 5 1.0"
         " *PLAYERVIEWPORT 1 1 2 3 4 *PLAYERKEYBOARDCONTROLS 7 1 2 3 4 5 6 7 8}",
         "640 480 16 Courier New 200 100 0.1 1e-05 0.1 500 0 0 players 1"
         " [0 0 38 40 37 39 33 34 188 190 0 0 100 100]"},
        // a name ends at the first blank; a missing colour depth comes from the next entry
        {"*FONT Times New Roman\n*RESOLUTION 800 600\n*FRAMERATELIMIT 25\n}",
         "800 600 25 Times 200 40 0.1 1e-05 0.1 500 0 0 players 0"},
        // the last occurrence of a single value wins; key codes keep their low 8 bits
        {"*REFFERENCESPEED 1 *REFFERENCESPEED 2 *PLAYERCOUNT 1"
         " *PLAYERKEYBOARDCONTROLS 0 300 -1 1 2 3 4 5 6 *RESOLUTION 1024 768 32 *SAFE}",
         "1024 768 32 Courier New 2 100 0.1 1e-05 0.1 500 0 1 players 1"
         " [0 0 3 4 44 255 1 2 5 6 0 0 100 100]"},
        // the block ends at the unmatched brace; an unclosed file is read to its end
        {"*SAFE } *FULLSCREEN", "640 480 16 Courier New 200 100 0.1 1e-05 0.1 500 0 1 players 0"},
        {"*FULLSCREEN", "640 480 16 Courier New 200 100 0.1 1e-05 0.1 500 1 0 players 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        EXPECT_TRUE(s.Read(c.text));
        EXPECT_EQ(s.Dump(), c.dump);
        // Negative counts and entries for absent players are passed over silently, unlike a count
        // that goes past the limit.
        EXPECT_TRUE(s.Boxes().empty());
    }
}

TEST(AppWindowSettingsTest, PlayerCountPastTheLimitIsIgnoredWholeWithAWarning)
{
    Settings s;
    Logger* logger = new Logger(s.dir.File("log.txt").c_str());
    s.window.SetLog(logger);
    // The huge count once made the scene try to allocate hundreds of gigabytes.
    EXPECT_TRUE(
        s.Read("*PLAYERCOUNT 2 *PLAYERCOUNT 112926156206 *PLAYERCOUNT 63"
               " *PLAYERCOUNT 62 *PLAYERCOUNT 1 *PLAYERVIEWPORT 63 1 2 3 4}"));
    s.window.SetLog(nullptr);
    delete logger;
    ASSERT_EQ(s.scene.playerCount, 64);
    EXPECT_EQ(s.scene.players[63].viewportHeight, 4);
    const std::string warning =
        "Pozor! Hr\xe1\xe8\xf9 m\xf9\x9e"
        "e b\xfdt nejv\xfd\x9a"
        "e 64, *PLAYERCOUNT se nepou\x9eije";
    EXPECT_EQ(s.Boxes(), std::vector<std::string>(3, warning));
    EXPECT_EQ(LogEntries(s.dir.File("log.txt")),
              (std::vector<std::string>{warning + ": 2147483647", warning + ": 63", warning + ": 1"}));
}

TEST(AppWindowSettingsTest, OverlongFontNameIsCutToTheBuffer)
{
    Settings s;
    const std::string longName(300, 'F');
    EXPECT_TRUE(s.Read("*FONT " + longName + "\n}"));
    // One byte of the buffer is kept for the terminator, hence the size minus one.
    EXPECT_EQ(std::string(s.scene.fontName), longName.substr(0, sizeof s.scene.fontName - 1));
}

TEST(AppWindowSettingsTest, ZeroSensitivityOrClippingWarnsAndIsStored)
{
    struct Case {
        const char* text;
        const float AppWindow::*field;
        const char* warning;
    };
    const Case cases[] = {
        {"*MOUSESENSITIVITY 0\n}", &AppWindow::mouseSensitivity, "Pozor! Citlivost my\x9ai je nastavena na 0"},
        {"*JOYSTICKSENSITIVITY 0.0\n}", &AppWindow::joystickSensitivity,
         "Pozor! Citlivost joysticku je nastavena na 0"},
        {"*NEARCLIPPINGPLANE -0\n}", &AppWindow::nearDistance, "Pozor! NEARCLIPPINGPLANE je nastavena na 0"},
        {"*FARCLIPPINGPLANE 0\n}", &AppWindow::farDistance, "Pozor! FARCLIPPINGPLANE je nastavena na 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        EXPECT_TRUE(s.Read(c.text));
        EXPECT_EQ(s.window.*c.field, 0.0f);
        EXPECT_EQ(s.Boxes(), std::vector<std::string>{c.warning});
    }
}

TEST(AppWindowSettingsTest, MissingFileShowsOneBoxPerReadingAndChangesNothing)
{
    Settings s;
    const std::string before = s.Dump();
    EXPECT_FALSE(s.ReadSettings());
    EXPECT_EQ(s.Boxes(), std::vector<std::string>{kMissing});
    EXPECT_FALSE(s.LoadScenes());
    EXPECT_EQ(s.Boxes(), std::vector<std::string>(2, kMissing));
    EXPECT_EQ(s.Dump(), before);
}

// A folder, a device or a pipe named settings.atr is a file that cannot be
// opened: the same box, and the log says why it would not open.
TEST(AppWindowSettingsTest, SettingsThatCannotBeReadShowTheMissingBoxAndLogTheReason)
{
    const struct {
        const char* kind;
        std::function<void(const std::string&)> make;
        const char* note;
    } cases[] = {
        {"missing", [](const std::string&) {}, nullptr},
        {"folder", [](const std::string& name) { ASSERT_TRUE(std::filesystem::create_directory(name)); },
         " (not a regular file)"},
#if !defined(_WIN32)
        // A pipe or a device has no name in a folder on Windows (its pipes
        // live under \\.\pipe\, its devices are names of their own) unless a
        // link, which needs a privilege there, gives it one.
        {"pipe", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); }, " (not a regular file)"},
        {"device", [](const std::string& name) { ASSERT_EQ(::symlink("/dev/zero", name.c_str()), 0); },
         " (not a regular file)"},
        {"loop", [](const std::string& name) { ASSERT_EQ(::symlink(name.c_str(), name.c_str()), 0); },
         " (Too many levels of symbolic links)"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Settings s;
        const std::string name = s.dir.File("settings.atr");
        c.make(name);
        Logger* logger = new Logger(s.dir.File("log.txt").c_str());
        s.window.SetLog(logger);
        const std::string before = s.Dump();
        EXPECT_FALSE(s.ReadSettings());
        EXPECT_FALSE(s.LoadScenes());
        EXPECT_EQ(s.Boxes(), std::vector<std::string>(2, kMissing));
        EXPECT_EQ(s.Dump(), before);
        s.window.SetLog(nullptr);
        delete logger;
        // A file that is simply not there is said by the box alone, as ever.
        EXPECT_EQ(LogEntries(s.dir.File("log.txt")),
                  c.note ? std::vector<std::string>(2, std::string(kMissing) + ": " + name + c.note)
                         : std::vector<std::string>());
    }
}

TEST(AppWindowSettingsTest, LoadScenesHandsEveryMeshNameOnInFileOrderAndNothingElse)
{
    Settings s;
    s.dir.ChangeInto();  // the names are relative to the working folder
    const std::string before = s.Dump();
    s.dir.Write("settings.atr", std::string("*LOADMESH zed.bin\n") + kFullSettings + "*LOADMESH after.bin\n");
    EXPECT_TRUE(s.LoadScenes());
    // Each name reaches the scene loader, which reports the missing file.
    const char kNotFound[] = "Tento soubor chyb\xed: ";
    const std::vector<std::string> expected = {std::string(kNotFound) + "zed.bin",
                                               std::string(kNotFound) + "nothing.bin"};
    EXPECT_EQ(s.Boxes(), expected);
    EXPECT_EQ(s.Dump(), before);

    // Scenes that exist are appended in the order of the file.
    Settings loaded;
    loaded.dir.ChangeInto();
    loaded.dir.Write("zed.bin", EncodeSceneFile(SceneOf({TriangleObject("Zed")})));
    loaded.dir.Write("alpha.bin", EncodeSceneFile(SceneOf({TriangleObject("Alpha")})));
    loaded.dir.Write("settings.atr", "*LOADMESH zed.bin\r\n*LOADMESH alpha.bin\r\n}\r\n");
    EXPECT_TRUE(loaded.LoadScenes());
    ASSERT_EQ(loaded.scene.objectCount, 2);
    EXPECT_STREQ(loaded.scene.objects[0].name, "Zed");
    EXPECT_STREQ(loaded.scene.objects[1].name, "Alpha");
    EXPECT_TRUE(loaded.Boxes().empty());
}
