/*
 * Checks the log file's exact text, and what a logger does when it is absent, cannot open its file
 * or gets too long a name. The fixture pins the local time and captures message boxes around each
 * test, so stamps are predictable and a failure box can be inspected as data. Tests that read the
 * file back first let the logger go out of scope, since its end entry is written on destruction.
 */
#include "base/Logger.h"
#include "base/Texts.h"
#include "platform/MessageBox.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
// Day, month, hour, minute and second are all single digits, so a zero-padded stamp such as
// 01.02.2027 09:05:07 would fail the comparison.
const LocalTimeOfDay kFeb1 = {2027, 2, 1, 1, 9, 5, 7, 0};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFixedLocalTime(&kFeb1);
        BeginMessageCapture();
    }
    void TearDown() override
    {
        EndMessageCapture();
        SetFixedLocalTime(nullptr);
    }
    TempDir dir;
};
}  // namespace

TEST_F(LoggerTest, StampHasNoLeadingZerosAndStartAndEndEntriesAreFollowedByEmptyLines)
{
    const std::string name = dir.File("log.txt");
    {
        Logger log(name.c_str());
        EXPECT_TRUE(log.Log("abc"));
        EXPECT_TRUE(log.Log(reinterpret_cast<const unsigned char*>("gl")));
    }
    EXPECT_EQ(dir.Read("log.txt"), AsLogged("1.2.2027 9:5:7 Logging started...\n\n"
                                            "1.2.2027 9:5:7 abc\n"
                                            "1.2.2027 9:5:7 gl\n"
                                            "1.2.2027 9:5:7 Logging ended...\n\n"));
    EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(LoggerTest, SecondRunReplacesTheFirst)
{
    const std::string name = dir.File("log.txt");
    {
        Logger first(name.c_str());
        first.Log("first run");
    }
    {
        // Opening and closing is enough: the earlier text must vanish even if nothing new is
        // logged.
        Logger second(name.c_str());
    }
    EXPECT_EQ(dir.Read("log.txt").find("first run"), std::string::npos);
}

TEST_F(LoggerTest, AbsentLoggerWritesNothingAndReportsFalse)
{
    EXPECT_FALSE(Logger::Log(static_cast<Logger*>(nullptr), "text"));
    EXPECT_FALSE(Logger::Log(static_cast<Logger*>(nullptr), reinterpret_cast<const unsigned char*>("t")));
}

TEST_F(LoggerTest, UnopenableFileShowsOneBoxAndDropsEveryEntry)
{
    // The subfolder is never created, so opening the file fails.
    const std::string name = dir.File("missing-folder/log.txt");
    {
        Logger log(name.c_str());
        EXPECT_FALSE(log.IsOpen());
        EXPECT_FALSE(log.Log("lost"));
        EXPECT_FALSE(log.WriteTimestamp());
    }
    // The two failed writes add no box of their own; stopping here on a wrong count also protects
    // the indexing below.
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].text, kTextCannotStartLogging);
    EXPECT_EQ(CapturedMessages()[0].caption, ":-(");
    EXPECT_EQ(CapturedMessages()[0].icon, MessageIcon::Exclamation);
}

TEST_F(LoggerTest, OverlongNameIsCutToTheBuffer)
{
    // 400 letters exceed the 299 kept characters however short the temporary path is.
    const std::string longName = dir.Path() + "/" + std::string(400, 'a');
    Logger log(longName.c_str());
    EXPECT_EQ(std::string(log.FileName()), longName.substr(0, 299));
}
