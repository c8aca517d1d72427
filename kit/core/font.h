// The bitmap font behind ofDrawBitmapString, and the atlas texture it is drawn from.
// The glyph table is generated at build time from a console font; the atlas also holds a
// block of white texels so that shapes and text can share one texture and one draw call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

// Printable ASCII, ' ' to '~', one byte per row, most significant bit leftmost.
struct FontFace {
    int width;   // pixels, also the advance
    int height;  // pixels, also the line spacing
    int ascent;  // rows above the baseline
    uint8_t rows[95][32];
};
extern const FontFace kFont;

struct AtlasRect {
    float u0, v0, u1, v1;
};

struct FontAtlas {
    static constexpr int kColumns = 16;
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // width * height, row 0 at the top
    AtlasRect glyph(char c) const;
    // Texture coordinates of the centre of a fully white texel.
    float whiteU = 0, whiteV = 0;
};

// Characters outside ' '..'~' are shown as '?'.
int glyphIndex(char c);
const FontAtlas& fontAtlas();

}  // namespace kit
