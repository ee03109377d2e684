// The screenshot writer's PNG files, read back by an independent decoder:
// pixels in place, rows turned from GL's bottom-first order, small and large
// pictures, and the pixels compressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "render/PngFile.h"
#include "support/TempDir.h"

TEST(PngFileTest, DecodesToThePixelsWrittenTopRowFirst)
{
    struct Case {
        int width, height;
    };
    // 300 x 300 is more than one deflate block of 64 KiB.
    for (const Case c : {Case{3, 2}, Case{300, 300}}) {
        SCOPED_TRACE(c.width);
        std::vector<unsigned char> rgb(static_cast<size_t>(c.width) * c.height * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<unsigned char>(i * 7 + i / 251);
        TempDir dir;
        std::string reason;
        ASSERT_TRUE(WritePngFile(dir.File("p.png"), c.width, c.height, rgb.data(), reason)) << reason;
        int width = 0, height = 0, channels = 0;
        unsigned char* read = stbi_load(dir.File("p.png").c_str(), &width, &height, &channels, 3);
        ASSERT_NE(read, nullptr) << stbi_failure_reason();
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        const size_t row = static_cast<size_t>(c.width) * 3;
        bool same = true;
        for (int y = 0; y < c.height; ++y)
            for (size_t x = 0; x < row; ++x)
                same = same && read[y * row + x] == rgb[(c.height - 1 - y) * row + x];
        EXPECT_TRUE(same);
        stbi_image_free(read);
    }
}

// A window's picture of a few flat areas, as a scene's sky and floor are,
// takes a small part of its pixel bytes.
TEST(PngFileTest, AFrameOfFlatAreasIsStoredCompressed)
{
    const int width = 800, height = 600;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i / 3 / width < 250 ? (i % 3 == 2 ? 255 : 0) : 96 + (i / 3 % width) / 50);
    TempDir dir;
    std::string reason;
    ASSERT_TRUE(WritePngFile(dir.File("p.png"), width, height, rgb.data(), reason)) << reason;
    EXPECT_LT(dir.Read("p.png").size(), rgb.size() / 20);
}

TEST(PngFileTest, AFileThatCannotBeWrittenSaysWhy)
{
    TempDir dir;
    const unsigned char pixel[3] = {1, 2, 3};
    const struct {
        std::string name;
        int width;
        const char* reason;
    } cases[] = {
        {dir.File("missing/p.png"), 1, "No such file or directory"},
        {"/dev/full", 1, "No space left on device"},
        {dir.File("p.png"), 0, "the picture has no pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(WritePngFile(c.name, c.width, 1, pixel, reason));
        EXPECT_EQ(c.reason, reason);
    }
}
