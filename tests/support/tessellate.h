// Turns a frame's shapes into one ordered list of triangles with colour and texture
// coordinates: a disc is a fan of `resolution` triangles over resolution + 1 rim points from
// 0 to 360 degrees, a line a quad one unit wide, a glyph a quad textured from the font
// atlas. Shapes sample the atlas's white texel, so everything draws with one texture. This is
// the reference the product's renderers are measured against, not one of them.
#pragma once

#include <vector>

#include "core/draw_list.h"

namespace kit {

struct Vertex {
    float x, y;
    Rgba8 color;
    float u, v;
};

void tessellate(const DrawList& list, std::vector<Vertex>& out);

}  // namespace kit
