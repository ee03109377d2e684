// Windows-1250 to UTF-8, as message boxes, replay reports and the tools
// show the program's own texts.
#include "platform/Cp1250.h"

#include <gtest/gtest.h>

#include <string>

// Every upper byte against the code page: the UTF-8 of each character, the
// replacement character (EF BF BD) for the five bytes it leaves undefined
// (81, 83, 88, 90, 98).
TEST(Cp1250Test, EveryUpperByteBecomesItsCodePageCharacter)
{
    const char* const expected[128] = {
        "\xe2\x82\xac", "\xef\xbf\xbd", "\xe2\x80\x9a", "\xef\xbf\xbd",  // 80
        "\xe2\x80\x9e", "\xe2\x80\xa6", "\xe2\x80\xa0", "\xe2\x80\xa1",  // 84
        "\xef\xbf\xbd", "\xe2\x80\xb0", "\xc5\xa0",     "\xe2\x80\xb9",  // 88
        "\xc5\x9a",     "\xc5\xa4",     "\xc5\xbd",     "\xc5\xb9",      // 8C
        "\xef\xbf\xbd", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9c",  // 90
        "\xe2\x80\x9d", "\xe2\x80\xa2", "\xe2\x80\x93", "\xe2\x80\x94",  // 94
        "\xef\xbf\xbd", "\xe2\x84\xa2", "\xc5\xa1",     "\xe2\x80\xba",  // 98
        "\xc5\x9b",     "\xc5\xa5",     "\xc5\xbe",     "\xc5\xba",      // 9C
        "\xc2\xa0",     "\xcb\x87",     "\xcb\x98",     "\xc5\x81",      // A0
        "\xc2\xa4",     "\xc4\x84",     "\xc2\xa6",     "\xc2\xa7",      // A4
        "\xc2\xa8",     "\xc2\xa9",     "\xc5\x9e",     "\xc2\xab",      // A8
        "\xc2\xac",     "\xc2\xad",     "\xc2\xae",     "\xc5\xbb",      // AC
        "\xc2\xb0",     "\xc2\xb1",     "\xcb\x9b",     "\xc5\x82",      // B0
        "\xc2\xb4",     "\xc2\xb5",     "\xc2\xb6",     "\xc2\xb7",      // B4
        "\xc2\xb8",     "\xc4\x85",     "\xc5\x9f",     "\xc2\xbb",      // B8
        "\xc4\xbd",     "\xcb\x9d",     "\xc4\xbe",     "\xc5\xbc",      // BC
        "\xc5\x94",     "\xc3\x81",     "\xc3\x82",     "\xc4\x82",      // C0
        "\xc3\x84",     "\xc4\xb9",     "\xc4\x86",     "\xc3\x87",      // C4
        "\xc4\x8c",     "\xc3\x89",     "\xc4\x98",     "\xc3\x8b",      // C8
        "\xc4\x9a",     "\xc3\x8d",     "\xc3\x8e",     "\xc4\x8e",      // CC
        "\xc4\x90",     "\xc5\x83",     "\xc5\x87",     "\xc3\x93",      // D0
        "\xc3\x94",     "\xc5\x90",     "\xc3\x96",     "\xc3\x97",      // D4
        "\xc5\x98",     "\xc5\xae",     "\xc3\x9a",     "\xc5\xb0",      // D8
        "\xc3\x9c",     "\xc3\x9d",     "\xc5\xa2",     "\xc3\x9f",      // DC
        "\xc5\x95",     "\xc3\xa1",     "\xc3\xa2",     "\xc4\x83",      // E0
        "\xc3\xa4",     "\xc4\xba",     "\xc4\x87",     "\xc3\xa7",      // E4
        "\xc4\x8d",     "\xc3\xa9",     "\xc4\x99",     "\xc3\xab",      // E8
        "\xc4\x9b",     "\xc3\xad",     "\xc3\xae",     "\xc4\x8f",      // EC
        "\xc4\x91",     "\xc5\x84",     "\xc5\x88",     "\xc3\xb3",      // F0
        "\xc3\xb4",     "\xc5\x91",     "\xc3\xb6",     "\xc3\xb7",      // F4
        "\xc5\x99",     "\xc5\xaf",     "\xc3\xba",     "\xc5\xb1",      // F8
        "\xc3\xbc",     "\xc3\xbd",     "\xc5\xa3",     "\xcb\x99",      // FC
    };
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char text[2] = {static_cast<char>(b), '\0'};
        EXPECT_EQ(Cp1250ToUtf8(text), expected[b - 0x80]) << std::hex << "byte " << b;
    }
}

TEST(Cp1250Test, AsciiPassesThroughAndTextsConvertWhole)
{
    std::string ascii;
    for (int b = 0x01; b < 0x80; ++b)
        ascii += static_cast<char>(b);
    EXPECT_EQ(Cp1250ToUtf8(ascii.c_str()), ascii);
    EXPECT_EQ(Cp1250ToUtf8("Je\x9at\xec \x9e\xe1"
                           "dn\xe9 \x8eluto\x9douck\xfd k\xf9\xf2"),
              "Je\xc5\xa1t\xc4\x9b \xc5\xbe\xc3\xa1"
              "dn\xc3\xa9 \xc5\xbdluto\xc5\xa5ouck\xc3\xbd k\xc5\xaf\xc5\x88");
    EXPECT_EQ(Cp1250ToUtf8(""), "");
    EXPECT_EQ(Cp1250ToUtf8(nullptr), "");
}
