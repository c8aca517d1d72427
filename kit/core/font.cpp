/*
 * Splits the glyph bitmaps into runs of set bits once, on first use, and looks them up by
 * character; glyphRunLine then places one run as a line.
 */
#include "core/font.h"

#include <cmath>

namespace kit {

int glyphIndex(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u <= 0x7E) ? u - 0x20 : '?' - 0x20;
}

const std::vector<GlyphRun>& glyphRuns(char c) {
    // Never changed once built, so the references handed out stay valid until exit.
    static const std::vector<std::vector<GlyphRun>> runs = [] {
        std::vector<std::vector<GlyphRun>> all(95);
        for (int g = 0; g < 95; ++g)
            for (int r = 0; r < kFont.height; ++r)
                for (int b = 0; b < kFont.width;) {
                    if (!(kFont.rows[g][r] & (0x80 >> b))) {
                        ++b;
                        continue;
                    }
                    const int begin = b;
                    while (b < kFont.width && (kFont.rows[g][r] & (0x80 >> b))) ++b;
                    // The end is exclusive: bits 00111000 give begin 2, end 5.
                    all[g].push_back({uint8_t(r), uint8_t(begin), uint8_t(b)});
                }
        return all;
    }();
    return runs[glyphIndex(c)];
}

Shape glyphRunLine(const Shape& glyph, const GlyphRun& run, float k) {
    // An at.x of 10.6 snaps to 11, so with k 2 a run beginning at 2 starts at x 26.
    const float left = std::ceil(glyph.at.x - 0.5f), top = std::ceil(glyph.at.y - 0.5f);
    const float y = (top + run.row + 0.5f) * k;
    return Shape::line(glyph.color, (left + run.begin) * k, y, (left + run.end) * k, y);
}

}  // namespace kit
