#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

// A normal start in an empty folder (no settings: defaults, no scene) with a
// real window and context, up to the frame loop; then the log is read.
TEST(StartUpLog, HoldsTheCapabilityReportAndTheBuiltFont)
{
    TempDir dir;
    dir.ChangeInto();
    BeginMessageCapture();
    const bool started = StartUp(nullptr, nullptr, "", SW_SHOWNORMAL);
    ShutDown();
    EndMessageCapture();
    ASSERT_TRUE(started);

    const std::string log = WithoutCrLf(dir.Read("defaultlog.txt"));
    size_t at = 0;
    // In this order, each an entry of its own; the values that depend on the
    // visual are only required to be numbers.
    for (const char* entry :
         {"Number of Depth bits: ", "Number of Blue bits: ", "Number of Green bits: ", "Number of Red bits: ",
          "Number of Blue bits in Accumulation Buffer: ", "Number of Green bits in Accumulation Buffer: ",
          "Number of Red bits in Accumulation Buffer: ", "Number of bits in Stencil Buffer: ", "Depth test: 1\n",
          "Backface cull: 1\n", "Number of lights supported by implementation: 8\n",
          "Courier New: Font built succesfully\n"}) {
        const size_t found = log.find(entry, at);
        ASSERT_NE(found, std::string::npos) << entry << " after offset " << at << " in\n" << log;
        EXPECT_EQ(log[found - 1], ' ') << entry;  // right after the time stamp
        at = found + 1;
        const std::string label(entry);
        if (label.back() == ' ') {
            EXPECT_TRUE(isdigit(static_cast<unsigned char>(log[found + label.size()]))) << entry;
        }
    }
}
