// The font as an atlas texture, for the tessellated reference renderer: glyph cells in rows
// of kColumns, and a block of white texels so that shapes and text share one texture and one
// draw call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/font.h"

namespace kit {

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

const FontAtlas& fontAtlas();

}  // namespace kit
