/*
 * Checks how USB keyboard usages become virtual key codes, and how a usage with its down and Alt
 * state becomes a window message. Both tests walk a table and use EXPECT, so one wrong row does
 * not hide the rows after it. The second leans on the first: its word parameters are the codes the
 * first table gives for the same usages.
 */
#include "platform/Keys.h"
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

// Physical positions are USB HID keyboard usage ids.
TEST(KeysTest, PhysicalKeysMapToUsLayoutVirtualKeys)
{
    struct Case {
        int usage;
        int code;
        const char* key;
    };
    // Usages count digits 1 to 9 and then 0, virtual codes start at 0, so 39 must give 0x30 and
    // not 0x3A. The left and right keys of a pair share one code. The last four rows must give 0,
    // on both sides of the range.
    const Case cases[] = {
        {4, 0x41, "A"},
        {29, 0x5A, "Z"},
        {30, 0x31, "1"},
        {38, 0x39, "9"},
        {39, 0x30, "0"},
        {89, 0x61, "keypad 1"},
        {97, 0x69, "keypad 9"},
        {98, 0x60, "keypad 0"},
        {41, 0x1B, "Escape"},
        {54, 0xBC, "comma"},
        {55, 0xBE, "full stop"},
        {80, 0x25, "Left"},
        {82, 0x26, "Up"},
        {79, 0x27, "Right"},
        {81, 0x28, "Down"},
        {75, 0x21, "Page Up"},
        {78, 0x22, "Page Down"},
        {58, 0x70, "F1"},
        {69, 0x7B, "F12"},
        {104, 0x7C, "F13"},
        {225, 0x10, "left Shift"},
        {229, 0x10, "right Shift"},
        {224, 0x11, "left Control"},
        {228, 0x11, "right Control"},
        {226, 0x12, "left Alt"},
        {44, 0x20, "Space"},
        {40, 0x0D, "Return"},
        {88, 0x0D, "keypad Enter"},
        {51, 0xBA, "semicolon"},
        {52, 0xDE, "quote"},
        {53, 0xC0, "grave"},
        {56, 0xBF, "slash"},
        {45, 0xBD, "minus"},
        {46, 0xBB, "equals"},
        {47, 0xDB, "["},
        {48, 0xDD, "]"},
        {49, 0xDC, "backslash"},
        {100, 0xE2, "key beside left Shift"},
        {0, 0, "no key"},
        {1, 0, "error roll-over"},
        {300, 0, "out of range"},
        {-1, 0, "negative"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromUsbUsage(c.usage), c.code) << c.key;
}

TEST(KeysTest, AltAndKeysHeldWithAltBecomeSystemKeys)
{
    struct Case {
        int usage;
        bool down;
        bool alt;
        uint32_t message;
        uintptr_t code;
    };
    const Case cases[] = {
        {4, true, false, WM_KEYDOWN, 0x41},
        {4, false, false, WM_KEYUP, 0x41},
        {4, true, true, WM_SYSKEYDOWN, 0x41},
        {4, false, true, WM_SYSKEYUP, 0x41},
        {226, true, true, WM_SYSKEYDOWN, 0x12},
        {226, false, false, WM_SYSKEYUP, 0x12},  // Alt released: no Alt held any more
        {41, true, false, WM_KEYDOWN, 0x1B},
    };
    for (const Case& c : cases) {
        const WindowMessage m = MakeKeyMessage(nullptr, c.usage, c.down, c.alt, false);
        EXPECT_EQ(m.message, c.message) << c.usage << (c.down ? " down" : " up");
        EXPECT_EQ(m.wordParam, c.code) << c.usage;
        // Read as unsigned, so that a set bit 31 shifts down to 1 without sign extension.
        const uint32_t flags = static_cast<uint32_t>(m.longParam);
        EXPECT_EQ((flags >> 31) & 1u, c.down ? 0u : 1u) << "transition bit";
        EXPECT_EQ(flags & 0xFFFFu, 1u) << "repeat count";
    }
}
