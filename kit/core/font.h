// The bitmap font behind ofDrawBitmapString. The glyph table is generated at build time from
// a console font; renderers read its rows directly.
#pragma once

#include <cstdint>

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

}  // namespace kit
