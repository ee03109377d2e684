/*
 * Checks bitmap text from font building through to pixels: display lists are made for the face,
 * text is drawn from the current raster position, and that position is placed directly in window
 * coordinates. The fixture gives each test a freshly reset GL context and a scene logging into a
 * temporary directory, so results are judged by the frame read back, by GL state queries and by
 * the log. A font must be built before text is expected to show, and the raster position set
 * before printing.
 */
#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "platform/FontFace.h"
#include "platform/MessageBox.h"
#include "render/RenderTestScene.h"
#include "render/WindowRasterPos.h"
#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

using namespace render_test;

namespace {

// A context in its start-up state and a log to look at.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetContext(scene);
        logger = new Logger(dir.File("log.txt").c_str());
        scene.SetLog(logger);
    }
    void TearDown() override
    {
        // Lists left behind would stand where the next font's codes above
        // 127 point.
        if (scene.fontListBase != 0)
            scene.DeleteFont();
        delete logger;
    }

    std::string Log() const { return WithoutCrLf(dir.Read("log.txt")); }

    // Clears and puts a white, unlit raster position at window pixel (10, 10).
    static void BeginText()
    {
        // The raster position captures colour at the moment it is set, computed through lighting
        // and texturing if they are enabled. Both are therefore switched off and white chosen
        // first; a later glColor3f would not recolour the text.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        SetWindowRasterPos(10.0f, 10.0f);
    }

    // Declared first, so destroyed last; TearDown has deleted the logger writing into it by then.
    TempDir dir;
    Scene scene;
    Logger* logger = nullptr;
};

struct RasterPosition {
    GLfloat x, y, z;
    GLboolean valid;
};

RasterPosition CurrentRasterPosition()
{
    GLfloat position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    return RasterPosition{position[0], position[1], position[2], valid};
}

// Measures a character from a separately opened face of the same name, weight and height. A
// failure gives -1, which makes the expected end of nine characters 10 - 9 = 1, left of the start,
// so the comparison cannot pass unnoticed.
int AdvanceOf(char c)
{
    FontFace face;
    FontGlyph glyph;
    if (!face.Open("Courier New", FontFace::kWeightBold) || !face.SetCharacterHeight(10) ||
        !face.RenderGlyph(static_cast<unsigned char>(c), &glyph)) {
        return -1;
    }
    return glyph.advanceX;
}

}  // namespace

TEST_F(FontTest, BuildsNinetySixListsAndLogsTheFaceName)
{
    scene.BuildFont(nullptr, scene.fontName);

    EXPECT_NE(Log().find("Courier New: Font built succesfully\n"), std::string::npos) << Log();
    ASSERT_NE(scene.fontListBase, 0u);
    for (GLuint k = 0; k < 96; ++k) {
        EXPECT_TRUE(glIsList(scene.fontListBase + k)) << k;
    }
    // One past the last list must not exist, so a run longer than 96 fails too.
    EXPECT_FALSE(glIsList(scene.fontListBase + 96));
    // Building leaves the pixel unpacking the state set-up chose.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    scene.DeleteFont();
    EXPECT_FALSE(glIsList(scene.fontListBase));
    // TearDown deletes lists whenever the base is nonzero; clearing it prevents a second deletion.
    scene.fontListBase = 0;
}

TEST_F(FontTest, PrintsFormattedCharactersRightwardsFromTheRasterPosition)
{
    scene.BuildFont(nullptr, "Courier New");
    BeginText();
    scene.PrintText("%f", 33.0);

    Expected expected(kClear);
    expected.Text("33.000000", 10, 10, kWhite);
    EXPECT_TRUE(expected.Matches(ReadFrame()));
    // "%f" turns 33.0 into nine characters, and in a fixed-pitch face each moves the raster
    // position by the same advance.
    EXPECT_FLOAT_EQ(CurrentRasterPosition().x, 10.0f + 9 * AdvanceOf('3'));
}

TEST_F(FontTest, NullFormatAndCodesOutsideTheFontDrawNothing)
{
    scene.BuildFont(nullptr, "Courier New");
    const Expected nothing(kClear);

    BeginText();
    scene.PrintText(nullptr);
    EXPECT_TRUE(nothing.Matches(ReadFrame()));
    EXPECT_FLOAT_EQ(CurrentRasterPosition().x, 10.0f);

    BeginText();
    // Codes 1 and 31 lie just below the printable range that starts at 32, 128 and 255 above its
    // end at 127.
    scene.PrintText("%s", "\x01\x1f\x80\xff");
    EXPECT_TRUE(nothing.Matches(ReadFrame()));
}

TEST_F(FontTest, WithoutFontFilesReportsCreateFontAndGoesOn)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Linux only: Windows's font mapper always has a face to give, and its fonts folder is the system's";
#endif
    TempDir noFonts;
    SetFontDirectory(noFonts.Path().c_str());
    BeginMessageCapture();
    scene.BuildFont(nullptr, "Courier New");
    const std::vector<CapturedMessage> boxes = CapturedMessages();
    // Capture and font directory are put back before the first ASSERT, which would leave the test
    // early and carry them into later tests.
    EndMessageCapture();
    SetFontDirectory(nullptr);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: CreateFont");
    EXPECT_TRUE(boxes[0].hasCaption);
    EXPECT_EQ(boxes[0].caption, ":-(");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Stop);

    const std::string log = Log();
    const size_t createFont = log.find("Error: CreateFont\n");
    ASSERT_NE(createFont, std::string::npos) << log;
    // Searching from the first message's offset also proves the order of the two.
    EXPECT_NE(log.find("wglUseFontBitmaps failed\n", createFont), std::string::npos) << log;
    EXPECT_EQ(log.find("succesfully"), std::string::npos) << log;

    // The lists stay empty: text draws nothing.
    BeginText();
    scene.PrintText("%f", 33.0);
    EXPECT_TRUE(Expected(kClear).Matches(ReadFrame()));
}

TEST_F(FontTest, RasterPosWindowIgnoresMatricesAndViewportAndRestoresThem)
{
    struct Case {
        float x, y, z;
        bool shorthand;  // SetWindowRasterPos
    };
    for (const Case& c :
         {Case{10.0f, 10.0f, 0.0f, true}, Case{20.5f, 30.25f, 0.5f, false}, Case{159.0f, 119.0f, 1.0f, false}}) {
        // Only the right half is the viewport; the matrices are a camera's.
        glViewport(80, 0, 80, 120);
        glDepthRange(0.25, 0.75);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
        glTranslatef(1.0f, 2.0f, 3.0f);
        GLfloat modelview[16], projection[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);

        if (c.shorthand) {
            SetWindowRasterPos(c.x, c.y);
        } else {
            SetRasterPosWindow(c.x, c.y, c.z, 1.0f);
        }

        const RasterPosition raster = CurrentRasterPosition();
        // A point clipped by the viewport's volume would leave the position invalid; x = 10 lies
        // left of this viewport, which starts at 80.
        EXPECT_TRUE(raster.valid);
        EXPECT_FLOAT_EQ(raster.x, c.x);
        EXPECT_FLOAT_EQ(raster.y, c.y);
        // Through the depth range set above, z = 0 would come out as 0.25 and z = 1 as 0.75.
        EXPECT_NEAR(raster.z, c.z, 1e-6);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 80);
        EXPECT_EQ(viewport[2], 80);
        GLfloat depthRange[2];
        glGetFloatv(GL_DEPTH_RANGE, depthRange);
        EXPECT_FLOAT_EQ(depthRange[0], 0.25f);
        EXPECT_FLOAT_EQ(depthRange[1], 0.75f);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        // Compared bit for bit, so undoing a transform with rounding error would not pass as
        // restoring.
        EXPECT_EQ(0, memcmp(after, modelview, sizeof after));
        glGetFloatv(GL_PROJECTION_MATRIX, after);
        EXPECT_EQ(0, memcmp(after, projection, sizeof after));
    }
}
