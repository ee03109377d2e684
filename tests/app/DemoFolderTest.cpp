// The demo's copy in the user's data folder: where it goes, that it is made
// once, and that a user's changes to it survive the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DemoFolder.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Sets an environment variable for one test; unset when value is null.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        // The old value is copied into a string before the variable is changed, since the pointer
        // from getenv may not survive the change.
        if (const char* old = std::getenv(name))
            saved = old, hadValue = true;
        value ? SetTestEnvironment(name, value) : UnsetTestEnvironment(name);
    }
    ~ScopedEnv() { hadValue ? SetTestEnvironment(name, saved) : UnsetTestEnvironment(name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name;
    std::string saved;
    // Tells a variable that was set but empty from one that was not set, so each is put back as it
    // was.
    bool hadValue = false;
};

#if defined(_WIN32)
TEST(DemoFolderTest, TheCopyLivesInTheLocalApplicationDataFolder)
{
    {
        // The inner scope restores the variable before the next object saves it.
        ScopedEnv local("LOCALAPPDATA", "C:\\Users\\user\\AppData\\Local");
        EXPECT_EQ(DemoFolder::UserDemo(), "C:\\Users\\user\\AppData\\Local\\korvel\\demo");
    }
    ScopedEnv none("LOCALAPPDATA", nullptr);
    EXPECT_EQ(DemoFolder::UserDemo(), "");
}
#else
TEST(DemoFolderTest, TheCopyLivesInTheDataFolderOfTheXdgRules)
{
    ScopedEnv home("HOME", "/home/user");
    struct Case {
        const char* dataHome;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty or relative, it gives way to
    // .local/share under HOME.
    const Case cases[] = {
        {"/data", "/data/korvel/demo"},
        {nullptr, "/home/user/.local/share/korvel/demo"},
        {"", "/home/user/.local/share/korvel/demo"},
        {"relative/data", "/home/user/.local/share/korvel/demo"},
    };
    for (const Case& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(DemoFolder::UserDemo(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    // Saves the /home/user set above; as locals end in reverse order, that value comes back first
    // and the original HOME last.
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(DemoFolder::UserDemo(), "");
    // The path is worked out from the program's own: /opt/k/bin/korvel loses its last two parts,
    // and share/korvel/examples/demo is added to /opt/k.
    EXPECT_EQ(DemoFolder::InstalledDemo("/opt/k/bin/korvel"), "/opt/k/share/korvel/examples/demo");
}
#endif

TEST(DemoFolderTest, CopiesOnceAndKeepsTheUsersChanges)
{
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directories(dir.File("installed/sub")));
    dir.Write("installed/settings.atr", "*PLAYERCOUNT 1\n}\n");
    dir.Write("installed/sub/level.bin", "bytes");
    // Neither data nor data/korvel exists yet, so Prepare has to make the parent folders too.
    const std::string to = dir.File("data/korvel/demo");
    std::string problem;
    ASSERT_TRUE(DemoFolder::Prepare(dir.File("installed"), to, problem)) << problem;
    EXPECT_EQ(dir.Read("data/korvel/demo/settings.atr"), "*PLAYERCOUNT 1\n}\n");
    EXPECT_EQ(dir.Read("data/korvel/demo/sub/level.bin"), "bytes");

    // The copy now says 2 players while the installed file still says 1, so a second copying would
    // show as a 1 here.
    dir.Write("data/korvel/demo/settings.atr", "*PLAYERCOUNT 2\n}\n");
    ASSERT_TRUE(DemoFolder::Prepare(dir.File("installed"), to, problem)) << problem;
    EXPECT_EQ(dir.Read("data/korvel/demo/settings.atr"), "*PLAYERCOUNT 2\n}\n");
    // Nothing is left beside the copy.
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("data/korvel")))
        beside.push_back(entry.path().filename().string());
    // Comparing the whole list also catches a partial or temporary copy left next to the finished
    // one.
    EXPECT_EQ(beside, std::vector<std::string>{"demo"});
}

TEST(DemoFolderTest, SaysWhyWhenThereIsNothingToCopyOrNoPlaceForIt)
{
    TempDir dir;
    std::string problem;
    EXPECT_FALSE(DemoFolder::Prepare(dir.File("missing"), dir.File("demo"), problem));
    EXPECT_NE(problem.find("not installed at " + dir.File("missing")), std::string::npos) << problem;

    dir.Write("installed/settings.atr", "}\n");
    // A plain file stands where a folder is needed, so the folders below it cannot be made,
    // whatever rights the test runs with.
    dir.Write("blocked", "a file where the data folder should be");
    // Emptied so that the last check can only be met by the reason the second call gives.
    problem.clear();
    EXPECT_FALSE(DemoFolder::Prepare(dir.File("installed"), dir.File("blocked/korvel/demo"), problem));
    EXPECT_NE(problem.find(dir.File("blocked")), std::string::npos) << problem;
}

}  // namespace
