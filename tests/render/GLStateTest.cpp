/*
 * Checks the GL state that a Scene leaves after InitGLState and the text that LogGLCapabilities
 * writes through a Logger. The tests call ResetContext on their own scene before they touch GL.
 * The first then spoils part of the state and reads it back after the set-up. The report test lets
 * the logger finish its file, strips the time stamps with LogEntries and compares the rest with
 * lines built from live GL queries, so bit depths may differ from machine to machine.
 */
#include "platform/GLHeaders.h"
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "render/RenderTestScene.h"
#include "scene/Scene.h"
#include "support/TempDir.h"

namespace {

// The texts of the log's entries, time stamps taken off, the start entry skipped.
std::vector<std::string> LogEntries(const std::string& log)
{
    std::vector<std::string> entries;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        // Windows's log ends its lines with CR LF (it is written in text mode).
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An entry is cut after its second space, so "D T Depth test: 1" yields "Depth test: 1".
        // If the first search finds nothing, npos is passed on as it is, since npos + 1 would wrap
        // to 0 and search from the start. Lines with fewer than two spaces, empty ones among them,
        // are dropped.
        const size_t date = line.find(' ');
        const size_t time = date == std::string::npos ? date : line.find(' ', date + 1);
        if (time == std::string::npos)
            continue;
        const std::string text = line.substr(time + 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (text.rfind("Logging started...", 0) == 0)
            continue;
        entries.push_back(text);
    }
    return entries;
}

// GL writes nothing when it rejects a query, so the result is then -1. Use it only for queries
// that return a single value.
GLint Integer(GLenum query)
{
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

}  // namespace

TEST(GLState, InitGLStateSetsTheFixedState)
{
    Scene scene;
    render_test::ResetContext(scene);
    // Undo what the state set-up must redo.
    glShadeModel(GL_FLAT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // 4 is GL's default alignment; the set-up must bring it to 1, so that a row of three RGB byte
    // pixels is read as 9 bytes and not as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPointSize(1.0f);
    // Filters belong to the bound texture object, so the filter checks below read the default
    // texture unless the set-up binds another.
    glBindTexture(GL_TEXTURE_2D, 0);

    scene.InitGLState();

    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    // This query can return two values, front and back, which would overrun the single GLint in
    // Integer.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Lighting as a whole is on, but the set-up must leave light 0 itself off.
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.2f);
    EXPECT_FLOAT_EQ(clear[1], 0.2f);
    EXPECT_FLOAT_EQ(clear[2], 1.0f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), 1);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_FLOAT_EQ(pointSize, 10.0f);
}

TEST(GLState, CapabilityReportWritesElevenLabelledLinesInOrder)
{
    TempDir dir;
    struct Case {
        bool depthTestAndCullOn;
        const char* flag;
    };
    for (const Case& c : {Case{true, "1"}, Case{false, "0"}}) {
        Scene scene;
        render_test::ResetContext(scene);
        // The "1" case changes nothing here: it counts on ResetContext leaving both capabilities
        // on.
        if (!c.depthTestAndCullOn) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
        }
        const std::string logName = dir.File(std::string("log") + c.flag + ".txt");
        {
            // The inner block destroys the logger before the file is read, so its closing entry is
            // there too.
            Logger logger(logName.c_str());
            scene.SetLog(&logger);
            scene.LogGLCapabilities();
        }
        // The bit counts come from the context that the scene has just reported on, so it must
        // still be current here. The light count is a literal.
        const std::vector<std::string> want = {
            "Number of Depth bits: " + std::to_string(Integer(GL_DEPTH_BITS)),
            "Number of Blue bits: " + std::to_string(Integer(GL_BLUE_BITS)),
            "Number of Green bits: " + std::to_string(Integer(GL_GREEN_BITS)),
            "Number of Red bits: " + std::to_string(Integer(GL_RED_BITS)),
            "Number of Blue bits in Accumulation Buffer: " + std::to_string(Integer(GL_ACCUM_BLUE_BITS)),
            "Number of Green bits in Accumulation Buffer: " + std::to_string(Integer(GL_ACCUM_GREEN_BITS)),
            "Number of Red bits in Accumulation Buffer: " + std::to_string(Integer(GL_ACCUM_RED_BITS)),
            "Number of bits in Stencil Buffer: " + std::to_string(Integer(GL_STENCIL_BITS)),
            std::string("Depth test: ") + c.flag,
            std::string("Backface cull: ") + c.flag,
            "Number of lights supported by implementation: 8",
        };
        // Read takes a name inside the directory, so the directory's path and one separator are
        // cut off, leaving "log1.txt" or "log0.txt".
        std::vector<std::string> got = LogEntries(dir.Read(logName.substr(dir.Path().size() + 1)));
        // Checked first because resize would pad a short log with empty strings and hide how many
        // lines were written.
        ASSERT_GE(got.size(), want.size());
        got.resize(want.size());  // the logger's closing entry follows
        EXPECT_EQ(got, want);
    }
}

TEST(GLState, CapabilityReportWithoutLoggerStillRuns)
{
    Scene scene;
    render_test::ResetContext(scene);
    scene.LogGLCapabilities();  // nothing to write to, nothing to fail
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}
