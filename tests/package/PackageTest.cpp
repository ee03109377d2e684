// The Debian package built from this build: what it holds, what it declares
// it needs, what lintian says of it, and the programs, examples and manual
// pages unpacked from it into a private root, run from there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

#ifdef KORVEL_SANITIZED
// A constant rather than an #ifdef round the code below, so the paths it turns off still compile
// in both kinds of build.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string Quoted(const std::string& text) { return ShellQuoted(text); }

// The suite set-up only records results in the statics; SetUp turns a failed build into a failure
// of each case, with the cpack log as the message.
class PackageTest : public ::testing::Test {
protected:
    // One package and one unpacked root for all the cases.
    static void SetUpTestSuite()
    {
        // Made before the early return, so the folder exists in a sanitized run too and
        // TearDownTestSuite has the same work to do either way.
        work = new TempDir;
        if (kSanitized)
            return;
        // The steps are chained with &&, so built is true only if cpack succeeds and ls then finds
        // a package. The glob after out stays outside the quotes, because a quoted star would not
        // be expanded by the shell.
        const std::string log = work->File("cpack.txt");
        // Each case builds in a process of its own; cpack runs the build's
        // install step, which two runs at once would share.
        built = RunCommand("cd " + Quoted(KORVEL_BUILD_DIR) + " && flock package.lock " + Quoted(KORVEL_CPACK) +
                               " -G DEB -B " + Quoted(work->File("out")),
                           log) == 0 &&
                RunCommand("ls " + Quoted(work->File("out")) + "/korvel_*.deb", work->File("name.txt")) == 0;
        // Read whether or not cpack succeeded, since SetUp prints it when built is false.
        cpackLog = work->Read("cpack.txt");
        deb = work->Read("name.txt");
        // ls ends its line with a newline, which would otherwise become part of the file name in
        // each later dpkg-deb and lintian command.
        while (!deb.empty() && deb.back() == '\n')
            deb.pop_back();
        // Kept apart from built, so the cases that read only the package itself still run when
        // unpacking fails. Extracting with -x runs no maintainer scripts and installs nothing on
        // the system.
        unpacked = built && RunCommand("dpkg-deb -x " + Quoted(deb) + " " + Quoted(work->File("root")),
                                       work->File("unpack.txt")) == 0;
    }
    static void TearDownTestSuite()
    {
        // The pointer is cleared so that a repeated run of the suite starts from a fresh folder
        // and not a deleted one.
        delete work;
        work = nullptr;
    }
    void SetUp() override
    {
        // Has to come before the check of built, which stays false in a sanitized build and would
        // turn the skip into a failure.
        if (kSanitized)
            GTEST_SKIP() << "the package is made from a plain build";
        ASSERT_TRUE(built) << cpackLog;
        // The underscores on both sides pin the whole version: with version 1.2 the search is for
        // /korvel_1.2_, which a package of 1.20 does not contain.
        ASSERT_NE(deb.find("/korvel_" KORVEL_VERSION "_"), std::string::npos) << deb;
    }

    // Runs the shell command; its exit code, with its output in output.
    int Run(const std::string& command, std::string& output)
    {
        // All calls share run.txt, so the text is copied out at once. It is copied after a failure
        // too, because the checks print it as their message.
        const int code = RunCommand(command, work->File("run.txt"));
        output = work->Read("run.txt");
        return code;
    }
    // The path is simply appended, so it must begin with a slash: /usr/bin/korvel becomes
    // root/usr/bin/korvel inside the work folder.
    std::string Root(const std::string& path) const { return work->File("root") + path; }

    // A plain pointer, so the folder lives exactly from the suite's set-up to its tear-down and
    // not until static destruction.
    static TempDir* work;
    static bool built, unpacked;
    static std::string deb, cpackLog;
};

TempDir* PackageTest::work = nullptr;
bool PackageTest::built = false;
bool PackageTest::unpacked = false;
std::string PackageTest::deb;
std::string PackageTest::cpackLog;

TEST_F(PackageTest, HoldsTheProgramsPagesMenuEntryDocumentsAndExamplesOwnedByRoot)
{
    std::string list;
    ASSERT_EQ(Run("dpkg-deb -c " + Quoted(deb), list), 0) << list;
    const char* const expected[] = {
        "./usr/bin/korvel",
        "./usr/bin/korvel-scene",
        "./usr/bin/korvel-render",
        "./usr/share/man/man1/korvel.1.gz",
        "./usr/share/man/man1/korvel-scene.1.gz",
        "./usr/share/man/man1/korvel-render.1.gz",
        "./usr/share/applications/korvel.desktop",
        "./usr/share/icons/hicolor/scalable/apps/korvel.svg",
        "./usr/share/doc/korvel/README.md",
        "./usr/share/doc/korvel/copyright",
        "./usr/share/doc/korvel/changelog.gz",
        "./usr/share/korvel/examples/demo/settings.atr",
        "./usr/share/korvel/examples/demo/level.bin",
        "./usr/share/korvel/examples/splitscreen/settings.atr",
    };
    // The space before and the newline after pin the whole path; without them
    // ./usr/bin/korvel-scene would satisfy the search for ./usr/bin/korvel.
    for (const char* path : expected)
        EXPECT_NE(list.find(std::string(" ") + path + "\n"), std::string::npos) << path << "\n" << list;
    // A log left in the source tree, or its ignore file, is not the user's.
    EXPECT_EQ(list.find("defaultlog.txt"), std::string::npos) << list;
    EXPECT_EQ(list.find(".gitignore"), std::string::npos) << list;
    // The listing has one line for each entry, with owner and group between spaces. Counting
    // newlines and owner marks separately and comparing them shows that no entry belongs to the
    // building user; the ++at steps past each match so the search moves on.
    size_t lines = 0, owned = 0;
    for (size_t at = 0; (at = list.find('\n', at)) != std::string::npos; ++at, ++lines) {}
    for (size_t at = 0; (at = list.find(" root/root ", at)) != std::string::npos; ++at, ++owned) {}
    EXPECT_EQ(owned, lines) << list;
}

TEST_F(PackageTest, DeclaresTheLibrariesFontAndDriverItNeeds)
{
    std::string depends;
    ASSERT_EQ(Run("dpkg-deb -f " + Quoted(deb) + " Depends", depends), 0) << depends;
    // Matched as substrings, so a version bound or a suffix after the name, such as the number
    // that follows libassimp, does not break the check.
    for (const char* package : {"libsdl2-2.0-0", "libgl1", "libglu1-mesa", "libfreetype6", "libfontconfig1",
                                "libassimp", "libstb0", "libstdc++6", "fonts-liberation", "libgl1-mesa-dri"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
}

TEST_F(PackageTest, LintianFindsNoErrors)
{
    std::string report;
    // With --fail-on error, lintian's warnings leave the exit code at 0; only errors fail the
    // case.
    EXPECT_EQ(Run("lintian --fail-on error " + Quoted(deb), report), 0) << report;
    EXPECT_EQ(report.find("E: "), std::string::npos) << report;
}

TEST_F(PackageTest, UnpackedToolsRunOnThePackagedExamples)
{
    ASSERT_TRUE(unpacked) << work->Read("unpack.txt");
    const std::string demo = Root("/usr/share/korvel/examples/demo");
    std::string out;
    EXPECT_EQ(Run(Quoted(Root("/usr/bin/korvel-scene")) + " check " + Quoted(demo), out), 0) << out;
    EXPECT_EQ(Run(Quoted(Root("/usr/bin/korvel-scene")) + " info " + Quoted(demo + "/level.bin"), out), 0) << out;
    const std::string png = work->File("frame.png");
    EXPECT_EQ(Run(Quoted(Root("/usr/bin/korvel-render")) + " " +
                      Quoted(Root("/usr/share/korvel/examples/splitscreen")) + " --frames 3 --png " + Quoted(png),
                  out),
              0)
        << out;
    // These four bytes open the PNG signature, so an empty file or another image format fails. The
    // hex escape ends at P, which is not a hex digit.
    EXPECT_EQ(ReadWholeFile(png).substr(0, 4), "\x89PNG");
    EXPECT_EQ(Run(Quoted(Root("/usr/bin/korvel")) + " --version", out), 0) << out;
    EXPECT_EQ(out, "korvel " KORVEL_VERSION "\n");
}

// The examples shipped are the generator's files, no more and no other: a
// run of the demo in the source tree leaves its log and screenshots there.
TEST_F(PackageTest, ShipsExactlyTheExampleFilesTheGeneratorWrites)
{
    ASSERT_TRUE(unpacked) << work->Read("unpack.txt");
    const std::string written = work->File("written");
    std::string out;
    ASSERT_EQ(Run(Quoted(Root("/usr/bin/korvel-scene")) + " examples " + Quoted(written), out), 0) << out;
    // diff -r also reports a file found on one side only, so a missing example and a stray one
    // both give a non-zero exit code.
    EXPECT_EQ(Run("diff -r " + Quoted(written) + " " + Quoted(Root("/usr/share/korvel/examples")), out), 0) << out;
}

TEST_F(PackageTest, ManualPagesRenderWithoutWarnings)
{
    ASSERT_TRUE(unpacked) << work->Read("unpack.txt");
    for (const std::string program : {"korvel", "korvel-scene", "korvel-render"}) {
        const std::string page = Root("/usr/share/man/man1/" + program + ".1.gz");
        std::string out;
        // The fixed width keeps line breaks and indents the same on every terminal, which the
        // searches below rely on. Warnings go to a file of their own so they can be checked apart
        // from the page text.
        ASSERT_EQ(
            Run("MANWIDTH=80 man --warnings -l " + Quoted(page) + " 2>" + Quoted(work->File("warnings.txt")), out), 0)
            << program << "\n"
            << out;
        EXPECT_EQ(work->Read("warnings.txt"), "") << program;
        // Headings start in the first column and fill their line, so the same words inside a
        // paragraph do not count.
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"})
            EXPECT_NE(out.find(std::string("\n") + section + "\n"), std::string::npos) << program << ": " << section;
        // Body text is indented by seven spaces; this is the name line under NAME.
        EXPECT_NE(out.find("       " + program + " - "), std::string::npos) << out;
        // Every synopsis of the usage stays in SYNOPSIS, the last one too,
        // none spilling over into DESCRIPTION.
        EXPECT_NE(out.find("       " + program + " --help | --version\n\nDESCRIPTION\n"), std::string::npos) << out;
    }
    // The program's keys have a section of their own, after the options.
    std::string page;
    ASSERT_EQ(Run("MANWIDTH=80 man -l " + Quoted(Root("/usr/share/man/man1/korvel.1.gz")), page), 0) << page;
    const size_t keys = page.find("\nKEYS\n");
    ASSERT_NE(keys, std::string::npos) << page;
    // A missing OPTIONS section fails here as well, because npos is larger than any position.
    EXPECT_GT(keys, page.find("\nOPTIONS\n"));
    // Cut down to the KEYS section, so a key named elsewhere on the page does not count.
    const std::string section = page.substr(keys, page.find("\nSEE ALSO\n") - keys);
    for (const char* key :
         {"Escape", "F12", "Numpad 1", "Up / Down", "PgUp / PgDn", "comma", "left button", "button 1"})
        EXPECT_NE(section.find(key), std::string::npos) << key << "\n" << section;
}

TEST_F(PackageTest, MenuEntryStartsTheDemoWithItsIcon)
{
    ASSERT_TRUE(unpacked) << work->Read("unpack.txt");
    const std::string entry = Root("/usr/share/applications/korvel.desktop");
    std::string out;
    EXPECT_EQ(Run("desktop-file-validate " + Quoted(entry), out), 0) << out;
    // The validator can print warnings and still exit with 0, so its output has to be empty too.
    EXPECT_EQ(out, "");
    const std::string text = ReadWholeFile(entry);
    // The newlines round the text pin the whole line, so an extra argument after --demo would
    // fail.
    EXPECT_NE(text.find("\nExec=korvel --demo\n"), std::string::npos) << text;
    // The icon is given by name, without folder or extension; the desktop looks it up in the icon
    // theme, where the korvel.svg checked below is placed.
    EXPECT_NE(text.find("\nIcon=korvel\n"), std::string::npos) << text;
    EXPECT_NE(ReadWholeFile(Root("/usr/share/icons/hicolor/scalable/apps/korvel.svg")).find("<svg"), std::string::npos);
}

}  // namespace
