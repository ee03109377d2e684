// The overlay font's glyphs as each system's font code renders them:
//
//   korvel-font-glyphs [--folder DIR] [FAMILY]
//
// prints the face found for FAMILY (default Courier New), among the fonts of
// DIR when given (SetFontDirectory), in bold at the
// overlay's 10-pixel character height, then one line per character 32 to
// 127: its code, its advance and its set pixels as x,y from the pen on the
// baseline (y up). Where a bitmap's box begins does not show, so two systems
// that trim their boxes differently but set the same pixels print the same
// line. tools/test-windows.sh compares the Linux lines with those of the
// Windows build under Wine. Plain main(): the Windows build has no test
// framework.

#include "platform/FontFace.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--folder") == 0) {
        SetFontDirectory(argv[2]);
        next = 3;
    }
    const char* family = argc > next ? argv[next] : "Courier New";
    FontFace face;
    if (!face.Open(family, FontFace::kWeightBold) || !face.SetCharacterHeight(10)) {
        std::fprintf(stderr, "korvel-font-glyphs: no face for %s\n", family);
        return 1;
    }
    std::printf("face %s\n", face.FamilyName().c_str());
    for (unsigned code = 32; code < 128; ++code) {
        FontGlyph glyph;
        if (!face.RenderGlyph(code, &glyph)) {
            std::printf("%u not rendered\n", code);
            continue;
        }
        std::printf("%u advance %d:", code, glyph.advanceX);
        const int rowBytes = (glyph.width + 7) / 8;
        for (int row = glyph.height - 1; row >= 0; --row) {
            for (int x = 0; x < glyph.width; ++x) {
                if (glyph.bits[static_cast<size_t>(row) * rowBytes + x / 8] & (0x80 >> (x % 8)))
                    std::printf(" %d,%d", x - glyph.originX, row - glyph.originY);
            }
        }
        std::printf("\n");
    }
    return 0;
}
