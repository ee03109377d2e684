// Message boxes where none can be shown: on the window stand-in the caption
// and text go to standard error in UTF-8, and a capture records the box as
// passed instead.
#include "platform/MessageBox.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { UseWindowStandIn(true); }
    void TearDown() override
    {
        // The capture test does not end its capture itself, so it is ended here, also after a
        // failed ASSERT.
        EndMessageCapture();
        ReleaseWindowSystem();
        UseWindowStandIn(false);
    }
};
}  // namespace

TEST_F(MessageBoxTest, WithoutABoxTheTextGoesToStandardError)
{
    testing::internal::CaptureStderr();
    // The bytes are Windows-1250: 0x8A, 0xE8 and 0xED must come out as the two-byte UTF-8
    // sequences C5 A0, C4 8D and C3 AD.
    ShowMessageBox("Soubor nelze na\xe8\xedst", "\x8alo to", MessageIcon::Stop);
    ShowMessageBox("Out of memory", nullptr, MessageIcon::None);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\xc5\xa0lo to: Soubor nelze na\xc4\x8d\xc3\xadst\n"
              "Error: Out of memory\n");
}

TEST_F(MessageBoxTest, ACaptureRecordsTheBoxAsPassedAndWritesNothing)
{
    BeginMessageCapture();
    testing::internal::CaptureStderr();
    ShowMessageBox("na\xe8\xedst", "\x8alo to", MessageIcon::Exclamation);
    ShowMessageBox("bez titulku", nullptr, MessageIcon::Information);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(CapturedMessages().size(), 2u);
    EXPECT_EQ(CapturedMessages()[0].text, "na\xe8\xedst");
    EXPECT_EQ(CapturedMessages()[0].caption, "\x8alo to");
    EXPECT_TRUE(CapturedMessages()[0].hasCaption);
    EXPECT_EQ(CapturedMessages()[0].icon, MessageIcon::Exclamation);
    // A null caption is stored as an empty string, so only hasCaption tells it from a caption that
    // was passed empty.
    EXPECT_EQ(CapturedMessages()[1].caption, "");
    EXPECT_FALSE(CapturedMessages()[1].hasCaption);
    EXPECT_EQ(CapturedMessages()[1].icon, MessageIcon::Information);
}
