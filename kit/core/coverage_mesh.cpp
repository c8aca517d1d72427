#include "core/coverage_mesh.h"

#include <cmath>

#include "core/font.h"

namespace kit {

namespace {

constexpr float kMargin = 1.0f;  // room for the antialiased fringe

void quad(CoverageMesh& m, const CoverageVertex (&corners)[4]) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), corners, corners + 4);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void disc(const Shape& s, CoverageMesh& m) {
    const float r = std::fabs(s.x1), e = r + kMargin;
    const float kind = kCoverageDisc, sides = s.resolution;
    quad(m, {{s.x0 - e, s.y0 - e, s.color, -e, -e, kind, r, sides, 0},
             {s.x0 + e, s.y0 - e, s.color, e, -e, kind, r, sides, 0},
             {s.x0 + e, s.y0 + e, s.color, e, e, kind, r, sides, 0},
             {s.x0 - e, s.y0 + e, s.color, -e, e, kind, r, sides, 0}});
}

void line(const Shape& s, CoverageMesh& m) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    const float ux = dx / length, uy = dy / length;  // along
    const float nx = -uy, ny = ux;                    // across
    const float w = 0.5f + kMargin;
    const float kind = kCoverageLine;
    auto at = [&](float along, float across) {
        return CoverageVertex{s.x0 + ux * along + nx * across, s.y0 + uy * along + ny * across,
                              s.color, along, across, kind, length, 0, 0};
    };
    quad(m, {at(-kMargin, -w), at(length + kMargin, -w), at(length + kMargin, w), at(-kMargin, w)});
}

void glyph(const Shape& s, CoverageMesh& m) {
    const AtlasRect t = fontAtlas().glyph(s.glyph);
    const float x1 = s.x0 + kFont.width, y1 = s.y0 + kFont.height;
    const float kind = kCoverageGlyph;
    quad(m, {{s.x0, s.y0, s.color, t.u0, t.v0, kind, 0, 0, 0},
             {x1, s.y0, s.color, t.u1, t.v0, kind, 0, 0, 0},
             {x1, y1, s.color, t.u1, t.v1, kind, 0, 0, 0},
             {s.x0, y1, s.color, t.u0, t.v1, kind, 0, 0, 0}});
}

}  // namespace

void buildCoverageMesh(const DrawList& list, CoverageMesh& out) {
    out.vertices.clear();
    out.indices.clear();
    for (const Shape& s : list.shapes) {
        switch (s.kind) {
            case ShapeKind::Disc: disc(s, out); break;
            case ShapeKind::Line: line(s, out); break;
            case ShapeKind::Glyph: glyph(s, out); break;
        }
    }
}

}  // namespace kit
