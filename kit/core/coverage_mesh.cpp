/*
 * Walks a draw list in order and appends triangles for each shape to one indexed mesh. A disc
 * becomes a fan over an octagon and a line a rotated rectangle, with each vertex also carrying its
 * place in the shape's own frame. A glyph goes through line once for each run. Indices start from
 * the count of vertices already there, so a helper must read that count before it appends.
 */
#include "core/coverage_mesh.h"

#include <cmath>
#include <cstdint>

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
    // A negative radius draws as its absolute value.
    const double r = std::fabs(s.radius), pi = 3.141592653589793;
    const float sides = s.resolution;
    // The distance from the centre to the middle of a side: radius 10 with 4 sides gives about
    // 7.07.
    const float apothem = static_cast<float>(r * std::cos(pi / s.resolution));
    // The octagon around the circle one unit larger: corners at e / cos(22.5 degrees).
    const double corner = (r + kMargin) / std::cos(pi / 8);
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int k = 0; k < 8; ++k) {
        // The half step of 22.5 degrees lays a flat side across each axis. For radius 10 the
        // corners are about 11.9 out and the sides 11.
        const double a = pi / 8 + k * pi / 4;
        const float lx = static_cast<float>(corner * std::cos(a)),
                    ly = static_cast<float>(corner * std::sin(a));
        m.vertices.push_back({s.at.x + lx, s.at.y + ly, s.color, lx, ly, float(kCoverageDisc),
                              static_cast<float>(r), sides, apothem});
    }
    for (uint32_t k = 1; k + 1 < 8; ++k) m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
}

void line(const Shape& s, CoverageMesh& m) {
    const float dx = s.to.x - s.at.x, dy = s.to.y - s.at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Without length there is no direction, and the division below would give NaN.
    if (length == 0) return;
    const float ux = dx / length, uy = dy / length;  // along
    const float nx = -uy, ny = ux;                   // across
    // Half the line's one-unit width plus the fringe, so the quad is 3 units across and length + 2
    // along.
    const float w = 0.5f + kMargin;
    const float kind = kCoverageLine;
    auto at = [&](float along, float across) {
        return CoverageVertex{s.at.x + ux * along + nx * across,
                              s.at.y + uy * along + ny * across,
                              s.color,
                              along,
                              across,
                              kind,
                              length,
                              0,
                              0};
    };
    quad(m, {at(-kMargin, -w), at(length + kMargin, -w), at(length + kMargin, w), at(-kMargin, w)});
}

// Each run of its set texels a one-unit line (core/font.h).
void glyph(const Shape& s, CoverageMesh& m) {
    for (const GlyphRun& r : glyphRuns(s.glyph)) line(glyphRunLine(s, r), m);
}

}  // namespace

void buildCoverageMesh(const DrawList& list, CoverageMesh& out) {
    // Clearing keeps the capacity, so a mesh reused between frames stops allocating once it has
    // grown enough.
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
