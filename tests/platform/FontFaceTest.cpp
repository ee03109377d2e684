#include "platform/FontFace.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

int CountSetBits(const FontGlyph& glyph)
{
    int count = 0;
    for (unsigned char byte : glyph.bits) {
        for (int bit = 0; bit < 8; ++bit) {
            count += (byte >> bit) & 1;
        }
    }
    return count;
}

bool PixelSet(const FontGlyph& glyph, int x, int rowFromBottom)
{
    const int rowBytes = (glyph.width + 7) / 8;
    return (glyph.bits[rowFromBottom * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

TEST(FontFace, CourierNewResolvesToMetricCompatibleBoldMonospace)
{
    FontFace face;
    ASSERT_TRUE(face.Open("Courier New", FontFace::kWeightBold));
#if defined(_WIN32)
    // The system's font mapper names the face it gives, but no file; Wine
    // gives the face its fonts list as Courier New's replacement.
    EXPECT_TRUE(face.FamilyName() == "Courier New" || face.FamilyName() == "Liberation Mono") << face.FamilyName();
#else
    EXPECT_EQ(face.FamilyName(), "Liberation Mono");
    EXPECT_NE(face.FileName().find("LiberationMono-Bold"), std::string::npos) << face.FileName();
#endif
}

TEST(FontFace, RendersPrintableCodesAtTenPixelCharacterHeight)
{
    FontFace face;
    ASSERT_TRUE(face.Open("Courier New", FontFace::kWeightBold));
    ASSERT_TRUE(face.SetCharacterHeight(10));

    FontGlyph glyph;
    int advance = -1;
    for (unsigned code = 32; code < 127; ++code) {
        ASSERT_TRUE(face.RenderGlyph(code, &glyph)) << code;
        ASSERT_EQ(glyph.bits.size(), static_cast<size_t>((glyph.width + 7) / 8 * glyph.height));
        // A monospaced face moves the pen the same distance for every character.
        if (advance < 0)
            advance = glyph.advanceX;
        EXPECT_EQ(glyph.advanceX, advance) << code;
    }
    EXPECT_GE(advance, 5);
    EXPECT_LE(advance, 7);

    ASSERT_TRUE(face.RenderGlyph(' ', &glyph));
    EXPECT_EQ(CountSetBits(glyph), 0);

    // A capital stands on the baseline and fits the character height.
    ASSERT_TRUE(face.RenderGlyph('H', &glyph));
    EXPECT_EQ(glyph.originY, 0);
    EXPECT_GE(glyph.height, 6);
    EXPECT_LE(glyph.height, 10);
    EXPECT_GT(CountSetBits(glyph), 10);

    // Rows run bottom first: 'T' has its bar in the top row only, its stem
    // alone in the bottom row.
    ASSERT_TRUE(face.RenderGlyph('T', &glyph));
    int top = 0, bottom = 0;
    for (int x = 0; x < glyph.width; ++x) {
        top += PixelSet(glyph, x, glyph.height - 1);
        bottom += PixelSet(glyph, x, 0);
    }
    EXPECT_GT(top, bottom);

    // 'g' hangs below the baseline.
    ASSERT_TRUE(face.RenderGlyph('g', &glyph));
    EXPECT_GT(glyph.originY, 0);
}

TEST(FontFace, UnknownFamilyFallsBackToAnInstalledFace)
{
    FontFace face;
    ASSERT_TRUE(face.Open("No Such Family Anywhere", FontFace::kWeightBold));
    EXPECT_FALSE(face.FileName().empty());
}

TEST(FontFace, FailsWithoutFontFilesAndBeforeOpeningOrSizing)
{
    FontFace face;
    FontGlyph glyph;
    EXPECT_FALSE(face.SetCharacterHeight(10));
    EXPECT_FALSE(face.RenderGlyph('A', &glyph));

#if !defined(_WIN32)
    // Windows's font mapper always has a face to give: no folder of fonts
    // stands for a machine without any there.
    TempDir empty;
    SetFontDirectory(empty.Path().c_str());
    EXPECT_FALSE(face.Open("Courier New", FontFace::kWeightBold));
    EXPECT_FALSE(face.IsOpen());
    SetFontDirectory(nullptr);
#endif

    ASSERT_TRUE(face.Open("Courier New", FontFace::kWeightBold));
    EXPECT_FALSE(face.RenderGlyph('A', &glyph));  // no size chosen yet
}
