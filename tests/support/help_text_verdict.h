// The verdict on the help text in a screenshot of the real program's window, for the probes
// that judge it on X and on Wayland: white glyphs only inside the text's box, spread along
// its whole length, and every other judged pixel black.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace help_text {

// 40 glyphs of 8 units from x = 20; the baseline at y = 20 puts the glyph cells in 8..24.
constexpr int kX0 = 20, kX1 = 20 + 40 * 8, kY0 = 8, kY1 = 24;

inline bool inBox(int x, int y) { return x >= kX0 && x < kX1 && y >= kY0 && y < kY1; }

// rgb(x, y) is the window's pixel as 0xRRGGBB. Rows from `rows` down are not judged;
// `alsoWhite`, if not 0, is another colour the text may have. Prints what it counted on
// stdout and each fault on stderr; true if there is none.
template <class Rgb>
bool judge(int width, int rows, uint32_t alsoWhite, Rgb rgb) {
    long white = 0, otherInside = 0, strayOutside = 0;
    int minX = width, maxX = -1, sx = -1, sy = -1;
    uint32_t stray = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb(x, y);
            if (!c) continue;
            if (!inBox(x, y)) {
                if (!strayOutside++) sx = x, sy = y, stray = c;
                continue;
            }
            c == 0xffffff || (alsoWhite && c == alsoWhite) ? ++white : ++otherInside;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    std::printf("text pixels %ld white, %ld other, x %d..%d; %ld lit outside\n", white, otherInside, minX,
                maxX, strayOutside);
    bool ok = true;
    if (strayOutside) {
        std::fprintf(stderr, "probe: %ld lit pixels outside the help text's box, first at (%d, %d): #%06x\n",
                     strayOutside, sx, sy, stray);
        ok = false;
    }
    // 34 glyphs that are not spaces light some 15 pixels each; blurred text shows as grey.
    if (white < 300 || otherInside > white / 10) {
        std::fprintf(stderr, "probe: the text is not crisp white (%ld white, %ld other)\n", white,
                     otherInside);
        ok = false;
    }
    // 'C' starts the line and 'e' ends it: lit columns near both ends of the box.
    if (minX > kX0 + 3 || maxX < kX1 - 4) {
        std::fprintf(stderr, "probe: the text spans x %d..%d, not most of %d..%d\n", minX, maxX, kX0,
                     kX1 - 1);
        ok = false;
    }
    return ok;
}

}  // namespace help_text
