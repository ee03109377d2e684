/*
 * Finds an installed font by family and weight through Fontconfig and renders its glyphs to
 * one-bit bitmaps with FreeType. Open has to succeed first, then SetCharacterHeight, and only then
 * does RenderGlyph deliver. The Fontconfig configuration is shared by all faces in the process,
 * whereas each face keeps a FreeType library of its own. Changing the font folder affects later
 * calls of Open only, since an open face no longer needs the configuration.
 */
#include "platform/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H  // FT_GlyphSlot_Embolden for families without a bold cut

#include <cstdlib>  // atexit
#include <cstring>

namespace {

// Null means the system's configuration; otherwise a private one that knows
// only the fonts of one folder.
FcConfig* gFontConfig = nullptr;
bool gFontconfigStarted = false;

// Fontconfig keeps the system configuration until told to let go; done at
// exit, when no pattern of ours is left.
void ReleaseFontconfig()
{
    // The private configuration goes first, as FcFini tears down the library beneath it.
    if (gFontConfig != nullptr) {
        FcConfigDestroy(gFontConfig);
        gFontConfig = nullptr;
    }
    FcFini();
}

FcConfig* CurrentConfig()
{
    // Starts Fontconfig once and registers its release; the flag stays set from then on. A null
    // result is what Fontconfig's calls take for the current configuration.
    if (!gFontconfigStarted) {
        gFontconfigStarted = true;
        FcInit();
        std::atexit(ReleaseFontconfig);
    }
    return gFontConfig;
}

// Finds the file of the face fontconfig prefers for the request; false when
// the configuration knows no font at all.
bool MatchFontFile(const char* familyName, int weight, std::string* file, int* faceIndex, std::string* family,
                   bool* embolden)
{
    FcConfig* config = CurrentConfig();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions done first: the configuration's rules, such as
    // aliases, then defaults for what is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return false;
    }
    bool found = false;
    FcChar8* path = nullptr;
    // Strings read from a pattern belong to it, so path and family are copied out before match is
    // destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        *file = reinterpret_cast<const char*>(path);
        found = !file->empty();
    }
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
        index = 0;
    }
    *faceIndex = index;
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily != nullptr) {
        *family = reinterpret_cast<const char*>(matchedFamily);
    }
    // The configuration may ask for artificial bold; absent means no.
    FcBool bolden = FcFalse;
    if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &bolden) != FcResultMatch) {
        bolden = FcFalse;
    }
    *embolden = bolden == FcTrue;
    FcPatternDestroy(match);
    return found;
}

}  // namespace

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool sized = false;
    bool embolden = false;
};

FontFace::FontFace() : impl(new Impl) {}

FontFace::~FontFace()
{
    Close();
    delete impl;
}

bool FontFace::IsOpen() const { return impl->face != nullptr; }

bool FontFace::Open(const char* requestedFamily, int weight)
{
    // Closing first means a failed Open leaves the face closed, not showing the earlier font.
    Close();
    if (requestedFamily == nullptr) {
        return false;
    }
    std::string file;
    std::string family;
    int faceIndex = 0;
    bool embolden = false;
    if (!MatchFontFile(requestedFamily, weight, &file, &faceIndex, &family, &embolden)) {
        return false;
    }
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        return false;
    }
    if (FT_New_Face(impl->library, file.c_str(), faceIndex, &impl->face) != 0) {
        impl->face = nullptr;
        Close();
        return false;
    }
    // Bitmap-only faces cannot be scaled to an arbitrary height.
    if (!FT_IS_SCALABLE(impl->face)) {
        Close();
        return false;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    impl->embolden = embolden;
    fileName = file;
    familyName = family;
    return true;
}

bool FontFace::SetCharacterHeight(int pixels)
{
    if (impl->face == nullptr || pixels <= 0) {
        return false;
    }
    // A width of 0 tells FreeType to use the height for both.
    impl->sized = FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixels)) == 0;
    return impl->sized;
}

bool FontFace::RenderGlyph(unsigned code, FontGlyph* glyph)
{
    if (impl->face == nullptr || !impl->sized || glyph == nullptr) {
        return false;
    }
    FT_Face face = impl->face;
    // A code the font lacks gives index 0, so its missing-glyph shape is rendered and the call can
    // still succeed.
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Hinted for one-bit output so stems land on whole pixels.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) {
        return false;
    }
    if (impl->embolden) {
        FT_GlyphSlot_Embolden(face->glyph);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    // Rows are padded to whole bytes: 9 pixels take 2.
    const int rowBytes = (width + 7) / 8;
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;

    glyph->width = width;
    glyph->height = height;
    glyph->originX = -face->glyph->bitmap_left;
    // Rows below the baseline: a 10-row bitmap whose top lies 8 above it gives 2.
    glyph->originY = height - face->glyph->bitmap_top;
    // The advance comes in 64ths of a pixel and is rounded to the nearest: 480 is 7.5 pixels, and
    // (480 + 32) >> 6 gives 8.
    glyph->advanceX = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    glyph->bits.assign(static_cast<size_t>(rowBytes) * height, 0);

    for (int row = 0; row < height; ++row) {
        // FreeType counts rows from the top for a positive pitch; the output
        // runs bottom first.
        const int sourceRow = bitmap.pitch >= 0 ? row : height - 1 - row;
        const unsigned char* source = bitmap.buffer + static_cast<size_t>(sourceRow) * pitch;
        // Flips the rows: with 10 of them, row 0 lands in output row 9.
        unsigned char* target = &glyph->bits[static_cast<size_t>(height - 1 - row) * rowBytes];
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::memcpy(target, source, static_cast<size_t>(rowBytes));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (int x = 0; x < width; ++x) {
                if (source[x] >= 128) {
                    // The leftmost pixel sits in the highest bit: x = 10 sets 0x20 in byte 1.
                    target[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
                }
            }
        } else {
            return false;
        }
    }
    return true;
}

bool FontFace::SystemMakesLists() { return false; }

// FreeType renders glyphs and no more: the lists are the caller's to compile.
bool FontFace::MakeSystemLists(unsigned, int, unsigned) { return false; }

void FontFace::Close()
{
    // The face belongs to the library, so it goes first. The null checks let this run on a
    // half-opened or already closed face.
    if (impl->face != nullptr) {
        FT_Done_Face(impl->face);
        impl->face = nullptr;
    }
    if (impl->library != nullptr) {
        FT_Done_FreeType(impl->library);
        impl->library = nullptr;
    }
    impl->sized = false;
    impl->embolden = false;
    fileName.clear();
    familyName.clear();
}

void SetFontDirectory(const char* folder)
{
    if (gFontConfig != nullptr) {
        FcConfigDestroy(gFontConfig);
        gFontConfig = nullptr;
    }
    if (folder == nullptr) {
        return;
    }
    // Called for its side effect: Fontconfig must be started and its release registered before a
    // private configuration is made.
    CurrentConfig();
    gFontConfig = FcConfigCreate();
    FcConfigAppFontAddDir(gFontConfig, reinterpret_cast<const FcChar8*>(folder));
}
