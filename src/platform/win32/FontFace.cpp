#include "platform/win32/Win32.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/FontFace.h"

// The system's font mapper picks the face (CreateFontA), which is selected
// into a memory device context (SelectObject); wglUseFontBitmapsA makes the
// display lists from the font of that context, and RenderGlyph reads each
// character's one-bit bitmap through the GetGlyphOutline call it makes, so
// both give the same glyphs. The context is the screen's, as the window's
// is: the font is the same, and the window's own context keeps its font.

namespace {

HFONT MakeFont(const std::string& family, int weight, int pixels)
{
    // A negative height asks for the character height, without the leading.
    return CreateFontA(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, FF_DONTCARE | DEFAULT_PITCH, family.c_str());
}

}  // namespace

struct FontFace::Impl {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
    std::string requested;
    int weight = FW_NORMAL;

    void DropFont()
    {
        if (dc && previous)
            SelectObject(dc, previous);
        previous = nullptr;
        if (font)
            DeleteObject(font);
        font = nullptr;
    }

    // Selects a font of that height; false when the mapper or the context refuses.
    bool SelectFont(int pixels)
    {
        DropFont();
        font = MakeFont(requested, weight, pixels);
        if (!font)
            return false;
        previous = SelectObject(dc, font);
        if (!previous || previous == HGDI_ERROR) {
            previous = nullptr;
            DropFont();
            return false;
        }
        return true;
    }
};

FontFace::FontFace() : impl(new Impl) {}

FontFace::~FontFace()
{
    Close();
    delete impl;
}

bool FontFace::IsOpen() const { return impl->dc != nullptr; }

bool FontFace::Open(const char* requestedFamily, int weight)
{
    Close();
    if (requestedFamily == nullptr)
        return false;
    impl->dc = CreateCompatibleDC(nullptr);
    if (!impl->dc)
        return false;
    impl->requested = requestedFamily;
    impl->weight = weight;
    // A first size, so the mapper answers now whether any face is there.
    if (!impl->SelectFont(16)) {
        Close();
        return false;
    }
    char face[LF_FACESIZE] = "";
    GetTextFaceA(impl->dc, sizeof face, face);
    familyName = face;
    fileName = face;  // the mapper names no file
    impl->DropFont();
    return true;
}

bool FontFace::SetCharacterHeight(int pixels)
{
    if (!impl->dc || pixels <= 0)
        return false;
    return impl->SelectFont(pixels);
}

bool FontFace::RenderGlyph(unsigned code, FontGlyph* glyph)
{
    if (!impl->dc || !impl->font || glyph == nullptr)
        return false;
    static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics;
    const DWORD needed = GetGlyphOutlineA(impl->dc, code, GGO_BITMAP, &metrics, 0, nullptr, &kIdentity);
    if (needed == GDI_ERROR)
        return false;
    std::vector<unsigned char> source(needed);
    if (needed > 0 &&
        GetGlyphOutlineA(impl->dc, code, GGO_BITMAP, &metrics, needed, source.data(), &kIdentity) == GDI_ERROR)
        return false;

    // A blank character such as the space has metrics but no bits.
    const int width = needed > 0 ? static_cast<int>(metrics.gmBlackBoxX) : 0;
    const int height = needed > 0 ? static_cast<int>(metrics.gmBlackBoxY) : 0;
    const int rowBytes = (width + 7) / 8;
    // The system's rows run top first, each padded to four bytes.
    const int pitch = ((width + 31) / 32) * 4;
    glyph->width = width;
    glyph->height = height;
    glyph->originX = -metrics.gmptGlyphOrigin.x;
    glyph->originY = height - metrics.gmptGlyphOrigin.y;
    glyph->advanceX = metrics.gmCellIncX;
    glyph->bits.assign(static_cast<size_t>(rowBytes) * height, 0);
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = source.data() + static_cast<size_t>(row) * pitch;
        unsigned char* to = &glyph->bits[static_cast<size_t>(height - 1 - row) * rowBytes];
        for (int b = 0; b < rowBytes; ++b)
            to[b] = from[b];
    }
    return true;
}

bool FontFace::SystemMakesLists() { return true; }

bool FontFace::MakeSystemLists(unsigned first, int count, unsigned listBase)
{
    if (!impl->dc || !impl->font || count <= 0)
        return false;
    return wglUseFontBitmapsA(impl->dc, first, static_cast<DWORD>(count), listBase) != FALSE;
}

void FontFace::Close()
{
    impl->DropFont();
    if (impl->dc)
        DeleteDC(impl->dc);
    impl->dc = nullptr;
    impl->requested.clear();
    fileName.clear();
    familyName.clear();
}

namespace {
// The font files SetFontDirectory added, taken away by the next call.
std::vector<std::string> g_addedFontFiles;

bool IsFontFileName(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* extension : {".ttf", ".otf", ".ttc", ".fon", ".fnt"}) {
        if (_stricmp(dot, extension) == 0)
            return true;
    }
    return false;
}
}  // namespace

// The mapper cannot be kept from the system's own fonts: the folder's are
// added to them, for this process only.
void SetFontDirectory(const char* folder)
{
    for (const std::string& file : g_addedFontFiles)
        RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr);
    g_addedFontFiles.clear();
    if (folder == nullptr)
        return;
    const std::string prefix = std::string(folder) + "\\";
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((prefix + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsFontFileName(entry.cFileName))
            continue;
        const std::string file = prefix + entry.cFileName;
        if (AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr) > 0)
            g_addedFontFiles.push_back(file);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}
