#pragma once
// An installed font face, found by family name, whose characters are rendered
// one by one into one-bit bitmaps laid out for glBitmap: the display-list font
// of the text overlay is built from these.

#include <string>
#include <vector>

// One rendered character. Rows run bottom first, (width + 7) / 8 bytes each,
// the leftmost pixel in the high bit of its byte.
struct FontGlyph {
    int width = 0;     // pixels per row; 0 for a blank character such as the space
    int height = 0;    // rows
    int originX = 0;   // pen position right of the bitmap's left edge
    int originY = 0;   // pen position above the bitmap's bottom row (the baseline)
    int advanceX = 0;  // whole pixels the pen moves right after the character
    std::vector<unsigned char> bits;
};

class FontFace {
public:
    static constexpr int kWeightNormal = 400;
    static constexpr int kWeightBold = 700;

    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens the installed face that matches the family name best at the given
    // weight (400 normal, 700 bold). An unknown name falls back to a similar or
    // default face, as font mappers do; false only when no font file is found
    // or the file cannot be opened. A face that has no bold cut is emboldened.
    bool Open(const char* familyName, int weight);
    // Scales the open face so that a character is the given number of pixels
    // high (without the leading above it). False when no face is open or the
    // face refuses the size.
    bool SetCharacterHeight(int pixels);
    // Renders the character with this code point. A code the face lacks gives
    // its missing-character shape. False when no face is open or no size set,
    // or the glyph cannot be rendered.
    bool RenderGlyph(unsigned code, FontGlyph* glyph);
    // Where the system makes a font's display lists itself (Windows:
    // wglUseFontBitmapsA), it puts the count characters from first, at the
    // height set, into the lists from listBase on of the current GL context,
    // each drawing its bitmap and moving the pen by its advance; the lists
    // hold the glyphs RenderGlyph gives. False with no face sized, when the
    // system fails, and always where it has no such call (Linux, where the
    // caller compiles the lists from RenderGlyph).
    static bool SystemMakesLists();
    bool MakeSystemLists(unsigned first, int count, unsigned listBase);
    void Close();

    bool IsOpen() const;
    const std::string& FileName() const { return fileName; }      // "" while closed
    const std::string& FamilyName() const { return familyName; }  // of the face found

private:
    struct Impl;
    Impl* impl;
    std::string fileName;
    std::string familyName;
};

// From now on faces are looked up only among the font files in this folder;
// tests pass an empty folder to stand for a machine without fonts. A null
// folder returns to the system's configured fonts. Windows' font mapper
// cannot be kept from the system's own fonts: there the folder's font files
// are added to them for this process only (AddFontResourceExA, FR_PRIVATE),
// so that a face of the folder is found by its name, and an empty folder
// changes nothing; the next call takes them away again.
void SetFontDirectory(const char* folder);
