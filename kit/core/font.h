// The bitmap font behind ofDrawBitmapString. The glyph table is generated at build time from
// a console font; renderers read its rows directly.
#pragma once

#include <cstdint>
#include <vector>

#include "core/draw_list.h"

namespace kit {

// Printable ASCII, ' ' to '~', one byte per row, most significant bit leftmost.
struct FontFace {
    int width;   // pixels, also the advance
    int height;  // pixels, also the line spacing
    int ascent;  // rows above the baseline
    uint8_t rows[95][32];
};
extern const FontFace kFont;

// Characters outside ' '..'~' are shown as '?'.
int glyphIndex(char c);

// A glyph's set texels as horizontal runs, one row at a time: what the GL renderer and a
// denser framebuffer's CPU frame draw a glyph as, a run a one-unit line.
struct GlyphRun {
    uint8_t row, begin, end;
};
const std::vector<GlyphRun>& glyphRuns(char c);
// The line a run of a glyph shape is drawn as, through the middle of its row of pixels, the
// cell snapped to the pixel grid as a textured quad sampled nearest is (the first pixel whose
// centre lies on or after the cell's edge), in window units times pixelsPerUnit.
Shape glyphRunLine(const Shape& glyph, const GlyphRun& run, float pixelsPerUnit = 1.0f);

}  // namespace kit
