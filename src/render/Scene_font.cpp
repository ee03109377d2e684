#include "platform/GLHeaders.h"
#include "render/UnpackedPixelStore.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/Logger.h"
#include "base/Texts.h"
#include "platform/FontFace.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"

namespace {

constexpr unsigned kFirstCharacter = 32;
constexpr int kCharacterCount = 96;  // codes 32 to 127
constexpr int kCharacterHeightPixels = 10;
constexpr int kPrintBufferSize = 256;

constexpr char kTextCreateFontFailed[] = "Error: CreateFont";
constexpr char kTextSelectFontFailed[] = "Error: Select Object in BuildFont";
constexpr char kTextFontListsFailed[] = "wglUseFontBitmaps failed";
constexpr char kTextFontBuilt[] = ": Font built succesfully";

void Report(Logger* logger, const char* text)
{
    ShowMessageBox(text, kCaptionSad, MessageIcon::Stop);
    Logger::Log(logger, text);
}

GlyphBitmap Copy(const FontGlyph& glyph)
{
    GlyphBitmap copy;
    copy.width = glyph.width;
    copy.height = glyph.height;
    copy.originX = glyph.originX;
    copy.originY = glyph.originY;
    copy.advanceX = glyph.advanceX;
    copy.bits.assign(glyph.bits.begin(), glyph.bits.end());
    return copy;
}

// One list per character: its bitmap at the raster position, then the pen
// moves on by the advance. False when a glyph cannot be rendered or GL has
// no lists to give (no context); the lists already made stay as they are.
bool CompileCharacterLists(FontFace& face, GLuint base, std::vector<GlyphBitmap>& glyphs)
{
    if (base == 0 || !face.IsOpen()) {
        return false;
    }
    // The bitmaps are packed rows of whole bytes; the lists keep them as
    // unpacked now, whatever pixel storage the caller has set.
    PushUnpackedPixelStore();
    bool ok = true;
    FontGlyph glyph;
    for (int k = 0; k < kCharacterCount && ok; ++k) {
        if (!face.RenderGlyph(kFirstCharacter + k, &glyph)) {
            ok = false;
            break;
        }
        glyphs.push_back(Copy(glyph));
        static const GLubyte kNoBits = 0;
        glNewList(base + k, GL_COMPILE);
        glBitmap(glyph.width, glyph.height, static_cast<GLfloat>(glyph.originX), static_cast<GLfloat>(glyph.originY),
                 static_cast<GLfloat>(glyph.advanceX), 0.0f, glyph.bits.empty() ? &kNoBits : glyph.bits.data());
        glEndList();
    }
    glPopClientAttrib();
    return ok;
}

// The system's own lists (wglUseFontBitmapsA on Windows), and the glyphs
// they draw kept for the readout, which draws nothing should one of them
// not render. False when the system makes no lists.
bool MakeSystemLists(FontFace& face, GLuint base, std::vector<GlyphBitmap>& glyphs)
{
    if (base == 0) {
        return false;
    }
    // The system compiles the bitmaps under the pixel storage it sets
    // itself, beginning from the plain one.
    PushUnpackedPixelStore();
    const bool made = face.MakeSystemLists(kFirstCharacter, kCharacterCount, base);
    // Under Wine on Mesa, the system's compile of the blank glyph (the space)
    // hands over a bitmap of no size, which Mesa flags as out of memory,
    // while the list is made and advances the pen as it should. The flag
    // would otherwise stand until the next frame's first look at the errors.
    // A context holds a few flags at most; without one, the look never clears.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {}
    glPopClientAttrib();
    if (!made) {
        return false;
    }
    FontGlyph glyph;
    for (int k = 0; k < kCharacterCount; ++k) {
        if (!face.RenderGlyph(kFirstCharacter + k, &glyph)) {
            glyphs.clear();
            break;
        }
        glyphs.push_back(Copy(glyph));
    }
    return true;
}

}  // namespace

void Scene::BuildFont(AppWindow* window, const char* faceName)
{
    fontListBase = glGenLists(kCharacterCount);

    FontFace face;
    if (!face.Open(faceName, FontFace::kWeightBold)) {
        // Goes on with no face: the lists below cannot be made and stay empty.
        Report(logger, kTextCreateFontFailed);
    } else if (!face.SetCharacterHeight(kCharacterHeightPixels)) {
        Report(logger, kTextSelectFontFailed);
    }

    fontGlyphs.clear();
    const bool made = FontFace::SystemMakesLists() ? MakeSystemLists(face, fontListBase, fontGlyphs)
                                                   : CompileCharacterLists(face, fontListBase, fontGlyphs);
    if (!made) {
        fontGlyphs.clear();
        Logger::Log(logger, kTextFontListsFailed);
        return;
    }

    char line[Scene::kFontNameCapacity + sizeof kTextFontBuilt];
    std::snprintf(line, sizeof line, "%s%s", faceName, kTextFontBuilt);
    Logger::Log(logger, line);
}

void Scene::DeleteFont()
{
    glDeleteLists(fontListBase, kCharacterCount);
    fontGlyphs.clear();
}

void Scene::PrintText(const char* format, ...)
{
    if (format == nullptr) {
        return;
    }
    // A longer text is cut at the buffer's 255 characters.
    char text[kPrintBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    glPushAttrib(GL_LIST_BIT);
    // Byte c calls list base - 32 + c, the list of character c for 32..127.
    glListBase(fontListBase - kFirstCharacter);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}
