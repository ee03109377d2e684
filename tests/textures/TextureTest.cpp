/*
 * Checks how texture records are found by name and how image files become GL textures. Tga and Sgi
 * build tiny images as byte strings, a temporary folder holds them, and a Texture loads them; the
 * results are then read back from GL. Level0 and Parameter ask about whatever texture is bound to
 * GL_TEXTURE_2D, so a test has to bind the loaded one first. The registry tests touch no GL, while
 * the fixture makes sure of a context and starts capturing messages before each upload test.
 */
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"
#include "scene/Texture.h"

#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// There is no length check, so callers must keep names within the record's array; the longest
// passed here has 13 characters.
void Name(Texture& t, const char* name) { std::strcpy(t.name, name); }

// A 4 x 2 TGA whose stored pixels are B, G, R (, A) = i, i + 1, i + 2 (, 200 + i).
std::string Tga(int depth)
{
    // The TGA header is 18 bytes, and a field left at zero is meaningful: no image id, no colour
    // map, origin at the bottom left. Width and height are little-endian, so 4 and 2 fit in their
    // low bytes at 12 and 14.
    std::string s(18, '\0');
    s[2] = 2;
    s[12] = 4;
    s[14] = 2;
    s[16] = static_cast<char>(depth);
    // The eight pixels add 24 bytes at depth 24 and 32 at depth 32, so the files are 42 and 50
    // bytes long.
    for (int i = 0; i < 8; ++i) {
        s += static_cast<char>(10 * i);
        s += static_cast<char>(10 * i + 1);
        s += static_cast<char>(10 * i + 2);
        if (depth == 32)
            s += static_cast<char>(200 + i);
    }
    return s;
}

// A verbatim 4 x 2 SGI image with zsize channels, every byte 30 + z.
std::string Sgi(int zsize)
{
    // An SGI header fills 512 bytes and is big-endian, so the small numbers go in the second byte
    // of each field. Byte 2 stays 0, which marks the data as not run-length coded.
    std::string s(512, '\0');
    s[0] = 0x01;
    s[1] = static_cast<char>(0xda);
    s[3] = 1;
    s[7] = 4;
    s[9] = 2;
    s[11] = static_cast<char>(zsize);
    // Channels are stored as whole planes, not interleaved as in a TGA: 4 x 2 bytes of 30, then 8
    // of 31, and so on.
    for (int z = 0; z < zsize; ++z)
        s += std::string(8, static_cast<char>(30 + z));
    return s;
}

GLint Level0(GLenum parameter)
{
    // GL writes nothing when a query fails, so -1 keeps a failed query from passing for a real
    // answer.
    GLint v = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &v);
    return v;
}

GLint Parameter(GLenum parameter)
{
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &v);
    return v;
}

class TextureUploadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the body's GL calls never
        // run without a context.
        ASSERT_TRUE(EnsureGlTestContext()) << GlTestContextError();
        // GL starts with GL_MODULATE, the very mode a load is expected to leave. Starting from
        // GL_REPLACE shows that the load set it.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        BeginMessageCapture();
    }
    void TearDown() override { EndMessageCapture(); }
    TempDir dir;
};

}  // namespace

TEST(TextureRegistryTest, FindTextureIsContainmentWithLowestIndexWinning)
{
    Scene scene;
    EXPECT_EQ(scene.FindTexture(nullptr), -1);  // an empty registry never reads the name
    scene.AddTextures(7);
    const char* names[] = {"a.tga", "floor.rgb", "wall.tga", "x", "y", "maps/wall.tga", ""};
    for (int i = 0; i < 7; ++i)
        Name(scene.textures[i], names[i]);
    Name(scene.textures[3], "Sky.tga");
    Name(scene.textures[4], "sky.tga");
    struct Case {
        const char* request;
        int32_t found;
    };
    // A record matches when its name occurs anywhere in the request, not the other way round.
    // "maps/wall.tga" contains the names at 2 and 5, and 2 wins although 5 is the exact match.
    const Case cases[] = {
        {"a.tga", 0},
        {"maps/a.tga", 0},
        {"ba.tga", 0},
        {"maps/wall.tga", 2},
        {"wall.tga", 2},
        {"sky.tga", 4},  // case-sensitive: index 3 is "Sky.tga"
        {"floor.rgb.bak", 1},
        {"floor.rg", -1},  // the empty name at 6 was never loaded: it serves nobody
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.FindTexture(c.request), c.found) << c.request;
    // A record named after searches have already run must still be found: "rg" occurs in
    // "floor.rg", which the longer "floor.rgb" at index 1 does not.
    Name(scene.textures[6], "rg");
    EXPECT_EQ(scene.FindTexture("floor.rg"), 6);
}

// The index of names answers as a pass over the records in order would, while
// records are added between searches, some without a name that they get later.
TEST(TextureRegistryTest, FindTextureAnswersAsAPassOverTheRecords)
{
    Scene scene;
    // The fixed seed makes each run identical, so a failure's step and request can be reproduced.
    // Unsigned overflow wraps by definition, and the upper bits are taken because the low ones of
    // such a generator repeat quickly.
    unsigned seed = 99;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Words have 1 to `most` characters from an alphabet of three, so short names often occur
    // inside requests and several records compete for one.
    auto word = [&next](size_t most) {
        std::string w(next(static_cast<unsigned>(most)) + 1, 'a');
        for (char& c : w)
            c = "ab."[next(3)];
        return w;
    };
    // This is the reference answer. Empty names must be skipped, since strstr finds an empty
    // string in every request.
    auto linear = [&scene](const char* request) {
        for (int32_t i = 0; i < scene.textureCount; ++i)
            if (scene.textures[i].name[0] != '\0' && std::strstr(request, scene.textures[i].name))
                return i;
        return -1;
    };
    // One record is added every third step, 1000 in all, and about one in five starts without a
    // name. Every 17th step may name such a record late, but a name once given is not changed.
    for (int step = 0; step < 3000; ++step) {
        if (step % 3 == 0) {
            scene.AddTextures(1);
            if (next(5) != 0)
                Name(scene.textures[scene.textureCount - 1], word(6).c_str());
        }
        if (step % 17 == 0 && scene.textureCount > 0) {
            Texture& t = scene.textures[next(static_cast<unsigned>(scene.textureCount))];
            if (t.name[0] == '\0')
                Name(t, word(4).c_str());
        }
        const std::string request = word(12);
        ASSERT_EQ(scene.FindTexture(request.c_str()), linear(request.c_str())) << request << " at step " << step;
    }
}

TEST_F(TextureUploadTest, UploadsWithTheFormatAndSizeTheFileGives)
{
    struct Case {
        const char* file;
        std::string bytes;
        bool sgi;
        GLint internalFormat;
        int components;
    };
    const Case cases[] = {
        {"rgb.tga", Tga(24), false, 3, 3},  {"rgba.tga", Tga(32), false, 4, 4},
        {"grey.rgb", Sgi(1), true, 1, 1},   {"greyalpha.rgb", Sgi(2), true, 2, 2},
        {"colour.rgb", Sgi(3), true, 3, 3}, {"colouralpha.rgb", Sgi(4), true, 4, 4},
    };
    for (const Case& c : cases) {
        dir.Write(c.file, c.bytes);
        const std::string path = dir.File(c.file);
        Texture t;
        if (c.sgi)
            t.LoadRgb(path.c_str());
        else
            t.LoadTga(path.c_str());
        // The record keeps no pixel buffer after the load, so the image has to be checked through
        // GL.
        EXPECT_EQ(t.pixels, nullptr) << c.file;
        EXPECT_STREQ(t.name, path.c_str()) << c.file;
        EXPECT_EQ(t.width, 4) << c.file;
        EXPECT_EQ(t.height, 2) << c.file;
        EXPECT_EQ(t.components, c.components) << c.file;
        ASSERT_NE(t.glTextureName, 0u) << c.file;
        glBindTexture(GL_TEXTURE_2D, t.glTextureName);
        // GL reports the legacy counts 1 to 4 as the formats they stand for
        const GLint legacy[] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
        const GLint format = Level0(GL_TEXTURE_INTERNAL_FORMAT);
        // Either answer is accepted: for three components a driver may report 3 itself or GL_RGB.
        EXPECT_TRUE(format == c.internalFormat || format == legacy[c.internalFormat]) << c.file << " got " << format;
        EXPECT_EQ(Level0(GL_TEXTURE_WIDTH), 4) << c.file;
        EXPECT_EQ(Level0(GL_TEXTURE_HEIGHT), 2) << c.file;
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), GL_REPEAT) << c.file;
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), GL_REPEAT) << c.file;
        EXPECT_EQ(Parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << c.file;
        // GL's default minification filter uses mipmaps, and a 4 x 2 texture without its smaller
        // levels would be incomplete under it. The other three parameters expected here equal GL's
        // defaults.
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST) << c.file;
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE) << c.file;
        // The mode is context state, not part of the texture, so it is reset for the next file's
        // check to prove anything.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    EXPECT_TRUE(CapturedMessages().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUploadTest, TexelsArriveRedFirstWithTheFilesFirstRowAtTZero)
{
    dir.Write("rgba.tga", Tga(32));
    Texture t;
    t.LoadTga(dir.File("rgba.tga").c_str());
    glBindTexture(GL_TEXTURE_2D, t.glTextureName);
    std::vector<unsigned char> texels(4 * 8, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Pixel 3 is stored as 30, 31, 32, 203 and must come back as 32, 31, 30, 203. Row 0 of the
    // read-back is t = 0, so matching indices also prove that the rows were not turned over.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(texels[4 * i], 10 * i + 2) << i;
        EXPECT_EQ(texels[4 * i + 1], 10 * i + 1) << i;
        EXPECT_EQ(texels[4 * i + 2], 10 * i) << i;
        EXPECT_EQ(texels[4 * i + 3], 200 + i) << i;
    }
}

TEST_F(TextureUploadTest, FailedReadStillGivesAnImagelessTextureUnderTheName)
{
    std::string cut = Tga(24);
    // Three bytes are one 24-bit pixel, so the header stays whole and only the last pixel is
    // missing.
    cut.resize(cut.size() - 3);
    dir.Write("cut.tga", cut);
    dir.Write("five.rgb", Sgi(5));
    struct Case {
        const char* file;
        bool sgi;
        int32_t width, height, components;
    };
    const Case cases[] = {
        {"missing.tga", false, -1, -1, 3},  // refused before any size was known
        {"cut.tga", false, 4, 2, 3},        // size known, pixels short
        {"five.rgb", true, 4, 2, 5},        // GL has no internal format 5
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.file);
        Texture t;
        if (c.sgi)
            t.LoadRgb(path.c_str());
        else
            t.LoadTga(path.c_str());
        EXPECT_STREQ(t.name, path.c_str()) << c.file;
        EXPECT_EQ(t.pixels, nullptr) << c.file;
        EXPECT_EQ(t.width, c.width) << c.file;
        EXPECT_EQ(t.height, c.height) << c.file;
        EXPECT_EQ(t.components, c.components) << c.file;
        ASSERT_NE(t.glTextureName, 0u) << c.file;
        glBindTexture(GL_TEXTURE_2D, t.glTextureName);
        // the image call still runs, with no pixels and whatever size the record holds
        const GLint glWidth = c.width == -1 || c.components == 5 ? 0 : c.width;
        EXPECT_EQ(Level0(GL_TEXTURE_WIDTH), glWidth) << c.file;
        // The refused calls leave errors in the context, which would otherwise reach a later test
        // that expects none.
        while (glGetError() != GL_NO_ERROR) {}
    }
}

TEST_F(TextureUploadTest, RecycledRecordSharesTheGlTextureOfTheLoadedOne)
{
    // Loading by a relative name keeps the record's name at "wall.tga", which the request below
    // contains; a full temporary path would not occur in it.
    dir.ChangeInto();
    dir.Write("wall.tga", Tga(32));
    Scene scene;
    scene.AddTextures(1);
    scene.textures[0].LoadTga("wall.tga");
    const int32_t hit = scene.FindTexture("maps\\wall.tga");
    ASSERT_EQ(hit, 0);
    scene.AddTextures(1);
    scene.textures[hit].CopyTo(scene.textures[1]);  // take the reference again: the array moved
    const Texture& loaded = scene.textures[0];
    const Texture& recycled = scene.textures[1];
    EXPECT_STREQ(recycled.name, "wall.tga");
    EXPECT_EQ(recycled.pixels, nullptr);
    // Both records hold the same GL name, so deleting or changing the texture through one affects
    // the other.
    EXPECT_EQ(recycled.glTextureName, loaded.glTextureName);
    EXPECT_NE(recycled.glTextureName, 0u);
    EXPECT_EQ(recycled.width, 4);
    EXPECT_EQ(recycled.height, 2);
    EXPECT_EQ(recycled.components, 4);
    EXPECT_EQ(recycled.magnificationFilter, GL_LINEAR);
    EXPECT_EQ(recycled.minificationFilter, GL_NEAREST);
}

TEST_F(TextureUploadTest, NameTooLongForTheRecordIsCutAndStillFound)
{
    // The 250 letters alone exceed the limit, however short the temporary path is.
    std::string longName = dir.Path() + "/" + std::string(250, 'n') + ".tga";
    Scene scene;
    scene.AddTextures(1);
    scene.textures[0].LoadTga(longName.c_str());  // missing: a box, then an empty texture
    EXPECT_EQ(std::strlen(scene.textures[0].name), 199u);
    EXPECT_EQ(longName.compare(0, 199, scene.textures[0].name), 0);
    // The stored 199 characters are a prefix of the full name, so containment still finds them. By
    // the same rule, long names that differ only after that point lead to one record.
    EXPECT_EQ(scene.FindTexture(longName.c_str()), 0);
}
