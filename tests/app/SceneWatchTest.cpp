// The watch on a running scene's files, driven by a clock the test sets: a
// change is told once the files have stopped changing, never half-way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/SceneWatch.h"
#include "scene/Scene.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

// A scene folder of a settings file naming two geometry files, the working
// folder as it is the program's.
struct WatchedFolder {
    TempDir dir;
    Scene scene;
    SceneWatch watch;

    WatchedFolder()
    {
        dir.ChangeInto();
        dir.Write("settings.atr", "{\n*LOADMESH a.bin\n*LOADMESH b.bin\n}\n");
        dir.Write("a.bin", "old a");
        dir.Write("b.bin", "old b");
        watch.Note("settings.atr", scene);
    }
    void Append(const std::string& name, const std::string& bytes)
    {
        std::FILE* file = std::fopen(dir.File(name).c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fputs(bytes.c_str(), file);
        std::fclose(file);
    }
};

// The clock starts just short of its wrap, which the periods count across.
const uint32_t kStart = 0xFFFFFF00u;

TEST(SceneWatchTest, AFileWrittenInTwoHalvesIsToldOnceAfterItSettled)
{
    WatchedFolder folder;
    uint32_t now = kStart;
    EXPECT_EQ(folder.watch.Changed(now), Names{});
    folder.dir.Write("a.bin", "first half");
    // The look a second on meets the file half-written.
    EXPECT_EQ(folder.watch.Changed(now += 999), Names{});
    EXPECT_EQ(folder.watch.Changed(now += 1), Names{});
    now += 300;
    folder.Append("a.bin", ", second half");
    EXPECT_EQ(folder.watch.Changed(now), Names{});
    // Looked at ten times a second while it settles.
    EXPECT_EQ(folder.watch.Changed(now += 100), Names{});
    EXPECT_EQ(folder.watch.Changed(now += 300), Names{});
    EXPECT_EQ(folder.watch.Changed(now += 100), Names{"a.bin"});
    // Told once.
    EXPECT_EQ(folder.watch.Changed(now += 1000), Names{});
    EXPECT_EQ(folder.watch.Changed(now += 5000), Names{});
}

// Files that change one after another, one of them going away and coming
// back as an editor's save does, are told together in the order noted, once
// the last of them has kept still.
TEST(SceneWatchTest, FilesChangingInTurnAreToldTogetherAfterTheLastSettled)
{
    WatchedFolder folder;
    uint32_t now = kStart;
    EXPECT_EQ(folder.watch.Changed(now), Names{});
    folder.dir.Write("b.bin", "new b, longer");
    std::remove(folder.dir.File("a.bin").c_str());
    EXPECT_EQ(folder.watch.Changed(now += 1000), Names{});
    now += 400;
    folder.dir.Write("a.bin", "new a, longer");
    EXPECT_EQ(folder.watch.Changed(now), Names{});
    EXPECT_EQ(folder.watch.Changed(now += 400), Names{});
    EXPECT_EQ(folder.watch.Changed(now += 100), (Names{"a.bin", "b.bin"}));
}

// Nothing changed, or a change that a new note took in: nothing to tell, and
// no look sooner than a second after the last.
TEST(SceneWatchTest, WithoutAChangeItLooksOnceASecondAndTellsNothing)
{
    WatchedFolder folder;
    uint32_t now = kStart;
    EXPECT_EQ(folder.watch.Changed(now), Names{});
    folder.dir.Write("a.bin", "new a");
    // Too soon for a look: the change is not seen yet.
    EXPECT_EQ(folder.watch.Changed(now += 999), Names{});
    folder.watch.Note("settings.atr", folder.scene);
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(folder.watch.Changed(now += 300), Names{});
}

}  // namespace
