/*
 * Flattens shapes into independent triangles, three vertices each, in the order of the list, so
 * that later shapes are drawn over earlier ones. tessellate() empties the output and picks a
 * helper by kind, and each helper appends to it.
 */
#include "tessellate.h"

#include <cmath>

#include "font_atlas.h"

namespace kit {

namespace {

constexpr double kTwoPi = 6.283185307179586;

void disc(const Shape& s, const FontAtlas& atlas, std::vector<Vertex>& out) {
    const Vertex centre{s.at.x, s.at.y, s.color, atlas.whiteU, atlas.whiteV};
    Vertex previous = centre;
    // The first pass only records the rim point at angle 0; each later one closes a triangle with
    // the point before it. A resolution of 4 gives five rim points and 12 vertices.
    for (int k = 0; k <= s.resolution; ++k) {
        const double a = kTwoPi * k / s.resolution;
        Vertex rim = centre;
        rim.x = s.at.x + static_cast<float>(s.radius * std::cos(a));
        rim.y = s.at.y + static_cast<float>(s.radius * std::sin(a));
        if (k > 0) {
            out.push_back(centre);
            out.push_back(previous);
            out.push_back(rim);
        }
        previous = rim;
    }
}

// The corners must follow one another around the outline, as the quad is split along the diagonal
// from a to c.
void quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, std::vector<Vertex>& out) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

void line(const Shape& s, const FontAtlas& atlas, std::vector<Vertex>& out) {
    const float dx = s.to.x - s.at.x, dy = s.to.y - s.at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and dividing by it below would put NaN into the
    // vertices.
    if (length == 0) return;
    // Half a unit to each side of the centre line.
    const float nx = -dy / length * 0.5f, ny = dx / length * 0.5f;
    auto at = [&](float x, float y) { return Vertex{x, y, s.color, atlas.whiteU, atlas.whiteV}; };
    quad(at(s.at.x + nx, s.at.y + ny), at(s.to.x + nx, s.to.y + ny), at(s.to.x - nx, s.to.y - ny),
         at(s.at.x - nx, s.at.y - ny), out);
}

void glyph(const Shape& s, const FontAtlas& atlas, std::vector<Vertex>& out) {
    const AtlasRect t = atlas.glyph(s.glyph);
    const float x1 = s.at.x + kFont.width, y1 = s.at.y + kFont.height;
    quad({s.at.x, s.at.y, s.color, t.u0, t.v0}, {x1, s.at.y, s.color, t.u1, t.v0},
         {x1, y1, s.color, t.u1, t.v1}, {s.at.x, y1, s.color, t.u0, t.v1}, out);
}

}  // namespace

void tessellate(const DrawList& list, std::vector<Vertex>& out) {
    // Clearing keeps the vector's capacity, so a caller that passes the same one again can reuse
    // its memory.
    out.clear();
    const FontAtlas& atlas = fontAtlas();
    for (const Shape& s : list.shapes) {
        switch (s.kind) {
            case ShapeKind::Disc: disc(s, atlas, out); break;
            case ShapeKind::Line: line(s, atlas, out); break;
            case ShapeKind::Glyph: glyph(s, atlas, out); break;
        }
    }
}

}  // namespace kit
