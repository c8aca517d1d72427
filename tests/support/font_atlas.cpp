/*
 * Unpacks the bitmap font into a single alpha texture on first use, adds a white patch for
 * untextured shapes, and maps a character to the texture rectangle of its cell.
 */
#include "font_atlas.h"

namespace kit {

static FontAtlas buildAtlas() {
    FontAtlas a;
    // Rounds up: (95 + 15) / 16 = 6 rows.
    const int rowsOfCells = (95 + FontAtlas::kColumns - 1) / FontAtlas::kColumns;
    a.width = FontAtlas::kColumns * kFont.width;
    // The two spare texel rows keep the white block clear of the last row of glyphs.
    a.height = 128;
    while (a.height < rowsOfCells * kFont.height + 2) a.height *= 2;
    a.alpha.assign(size_t(a.width) * a.height, 0);
    for (int g = 0; g < 95; ++g) {
        const int cx = (g % FontAtlas::kColumns) * kFont.width;
        const int cy = (g / FontAtlas::kColumns) * kFont.height;
        for (int r = 0; r < kFont.height; ++r)
            for (int b = 0; b < kFont.width; ++b)
                if (kFont.rows[g][r] & (0x80 >> b)) a.alpha[size_t(cy + r) * a.width + cx + b] = 255;
    }
    // A 2x2 white block in the bottom-right corner; sampling its centre is exact under
    // nearest and linear filtering alike.
    for (int y = a.height - 2; y < a.height; ++y)
        for (int x = a.width - 2; x < a.width; ++x) a.alpha[size_t(y) * a.width + x] = 255;
    // The corner shared by the block's four texels, so linear filtering mixes only white.
    a.whiteU = float(a.width - 1) / a.width;
    a.whiteV = float(a.height - 1) / a.height;
    return a;
}

const FontAtlas& fontAtlas() {
    static const FontAtlas atlas = buildAtlas();
    return atlas;
}

AtlasRect FontAtlas::glyph(char c) const {
    const int g = glyphIndex(c);
    const float x = float((g % kColumns) * kFont.width), y = float((g / kColumns) * kFont.height);
    return {x / width, y / height, (x + kFont.width) / width, (y + kFont.height) / height};
}

}  // namespace kit
