// The README's "Make your first level" steps, run word for word on a model
// written here as a modelling tool would export it, and the player walked
// across the imported floor in the level they make.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RenderRun.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// The command lines of the first shell block after the heading.
std::vector<std::string> ReadmeSteps(const std::string& heading)
{
    const std::string readme = ReadWholeFile(std::string(KORVEL_SOURCE_DIR) + "/README.md");
    std::vector<std::string> steps;
    const std::size_t section = readme.find("\n## " + heading + "\n");
    if (section == std::string::npos)
        return steps;
    const std::size_t open = readme.find("```sh\n", section);
    const std::size_t close = readme.find("```", open + 6);
    if (open == std::string::npos || close == std::string::npos)
        return steps;
    std::istringstream block(readme.substr(open + 6, close - open - 6));
    for (std::string line; std::getline(block, line);) {
        if (!line.empty())
            steps.push_back(line);
    }
    return steps;
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// A 60 x 60 ground in the x-z plane (y up), textured from a picture in a
// folder of its own named in capitals, as exports from Windows often are.
void WriteIsland(const TempDir& dir)
{
    dir.Write("island.obj",
              "mtllib island.mtl\no Ground\n"
              "v -30 0 30\nv 30 0 30\nv 30 0 -30\nv -30 0 -30\n"
              "vt 0 0\nvt 4 0\nvt 4 4\nvt 0 4\nusemtl sand\nf 1/1 2/2 3/3 4/4\n");
    dir.Write("island.mtl", "newmtl sand\nKd 1 1 1\nmap_Kd Maps\\SAND.PPM\n");
    std::string ppm = "P6\n4 4\n255\n";
    for (int i = 0; i < 16; ++i)
        ppm += i % 2 ? "\xd0\xc0\x80" : "\xb0\xa0\x60";
    ASSERT_EQ(RunCommand("mkdir " + ShellQuoted(dir.File("maps")), dir.File("mkdir.txt")), 0);
    dir.Write("maps/sand.ppm", ppm);
}

TEST(FirstLevelTest, TheReadmeStepsGiveALevelToWalkIn)
{
    if (!HaveKorvelRender())
        GTEST_SKIP() << "this build has no korvel-render";
#if defined(_WIN32)
    GTEST_SKIP() << "Linux only: its steps import a model, and korvel-scene import is not built for Windows";
#endif
    const std::vector<std::string> steps = ReadmeSteps("Make your first level");
    ASSERT_EQ(steps.size(), 4u) << "the README's steps changed; teach this test the new ones";
    EXPECT_EQ(steps[3], "korvel mylevel");

    TempDir dir;
    WriteIsland(dir);
    // The steps before starting the program run as written, with the built
    // tools first on the path.
    const std::string path = "PATH=" + ShellQuoted(Folder(KORVEL_RENDER)) + ":\"$PATH\"; ";
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const int code = RunCommand("cd " + ShellQuoted(dir.Path()) + " && " + path + steps[i], dir.File("step.txt"));
        ASSERT_EQ(code, 0) << steps[i] << ":\n" << dir.Read("step.txt");
    }

    // The program itself, off screen: stand, then walk forward.
    const RenderRun run = RunRender(dir.File("mylevel"), "--frames 150 --hold up:31-150");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.json.find("\"messages\": []"), std::string::npos) << run.json;
    const Point3 centre = PlayerCentre(run.json, 0);
    ASSERT_TRUE(centre.present) << run.json;
    // Walked a good way towards -y, still standing on the ground (the body
    // reaches 5 below its centre).
    EXPECT_LT(centre.y, -5.0) << run.json;
    EXPECT_GT(centre.z, 4.5) << run.json;
    EXPECT_LT(centre.z, 5.6) << run.json;
    const std::string log = WithoutCrLf(ReadWholeFile(dir.File("mylevel/defaultlog.txt")));
    EXPECT_NE(log.find("island.sand.tga"), std::string::npos) << "the ground lost its texture:\n" << log;
}

}  // namespace
