// The quads the coverage renderer draws: each must enclose its shape with room for the
// antialiased fringe, carry the shape in its own frame, and keep draw-list order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/coverage_mesh.h"
#include "core/font.h"

namespace {

kit::Shape disc(float x, float y, float r, int sides) {
    return kit::Shape::disc({127, 0, 255, 100}, sides, x, y, r);
}
kit::Shape line(float x0, float y0, float x1, float y1) {
    return kit::Shape::line({255, 255, 255, 200}, x0, y0, x1, y1);
}
kit::Shape glyph(char c, float x, float y) { return kit::Shape::text({255, 255, 255, 255}, c, x, y); }

kit::CoverageMesh build(std::vector<kit::Shape> shapes) {
    kit::DrawList list;
    list.shapes = std::move(shapes);
    kit::CoverageMesh mesh;
    kit::buildCoverageMesh(list, mesh);
    return mesh;
}

TEST(CoverageMesh, DiscOutlineEnclosesTheDiscAndItsFringe) {
    const float cx = 100.5f, cy = 200.25f, r = 54.25f;
    const kit::CoverageMesh m = build({disc(cx, cy, r, 100)});
    ASSERT_FALSE(m.vertices.empty());
    const size_t n = m.vertices.size();
    for (size_t k = 0; k < n; ++k) {
        const kit::CoverageVertex& a = m.vertices[k];
        const kit::CoverageVertex& b = m.vertices[(k + 1) % n];
        // The outline is convex and wound around the centre; each edge stays a unit clear.
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double distance = std::fabs((cx - a.x) * ey - (cy - a.y) * ex) / std::hypot(ex, ey);
        EXPECT_GE(distance, r + 1 - 1e-3) << "edge " << k;
        EXPECT_FLOAT_EQ(a.localX, a.x - cx);
        EXPECT_FLOAT_EQ(a.localY, a.y - cy);
        EXPECT_EQ(a.kind, kit::kCoverageDisc);
        EXPECT_EQ(a.size, r);
        EXPECT_EQ(a.sides, 100);
        EXPECT_NEAR(a.apothem, r * std::cos(M_PI / 100), 1e-4);
    }
    EXPECT_EQ(m.indices.size() % 3, 0u);
}

TEST(CoverageMesh, LineQuadReachesAUnitBeyondItsEnds) {
    const kit::CoverageMesh m = build({line(10, 20, 40, 60)});  // length 50
    ASSERT_EQ(m.vertices.size(), 4u);
    for (const kit::CoverageVertex& v : m.vertices) {
        EXPECT_EQ(v.kind, kit::kCoverageLine);
        EXPECT_FLOAT_EQ(v.size, 50);
        EXPECT_TRUE(std::fabs(v.localX + 1) < 1e-4 || std::fabs(v.localX - 51) < 1e-4) << v.localX;
        EXPECT_NEAR(std::fabs(v.localY), 1.5, 1e-4);
        // The local frame is the line's: along from the first end, across perpendicular.
        const double along = ((v.x - 10) * 30 + (v.y - 20) * 40) / 50,
                     across = ((v.x - 10) * -40 + (v.y - 20) * 30) / 50;
        EXPECT_NEAR(along, v.localX, 1e-3);
        EXPECT_NEAR(across, v.localY, 1e-3);
    }
    EXPECT_TRUE(build({line(5, 5, 5, 5)}).vertices.empty()) << "a line of no length draws nothing";
}

// Glyphs become horizontal one-unit lines, one per run of set texels; drawn back into a
// bitmap they must give the font's glyph exactly, on whole pixels.
TEST(CoverageMesh, GlyphRunsRebuildEveryGlyph) {
    const kit::FontFace& f = kit::kFont;
    for (char c = ' '; c <= '~'; ++c) {
        // Snaps to the first pixels whose centres are on or past the cell edge: (20, 7).
        const kit::CoverageMesh m = build({glyph(c, 20.4f, 7.5f)});
        std::vector<uint8_t> rows(f.height, 0);
        ASSERT_EQ(m.vertices.size() % 4, 0u);
        for (size_t q = 0; q < m.vertices.size(); q += 4) {
            const kit::CoverageVertex& start = m.vertices[q];
            const int begin = int(std::lround(start.x + 1)) - 20,
                      row = int(std::lround(start.y + 1.5 - 0.5)) - 7;
            const int end = begin + int(std::lround(start.size));
            ASSERT_GE(row, 0);
            ASSERT_LT(row, f.height);
            ASSERT_GE(begin, 0);
            ASSERT_LE(end, f.width);
            EXPECT_FLOAT_EQ(start.y + 1.5f - std::floor(start.y + 1.5f), 0.5f) << "runs lie mid-row";
            for (int b = begin; b < end; ++b) {
                EXPECT_FALSE(rows[row] & (0x80 >> b)) << "overlapping runs in '" << c << "'";
                rows[row] |= uint8_t(0x80 >> b);
            }
        }
        for (int r = 0; r < f.height; ++r)
            EXPECT_EQ(rows[r], f.rows[kit::glyphIndex(c)][r]) << "'" << c << "' row " << r;
    }
}

TEST(CoverageMesh, TrianglesFollowDrawListOrder) {
    const kit::CoverageMesh m =
        build({disc(50, 50, 40, 20), line(0, 0, 100, 0), glyph('H', 0, 0), disc(60, 60, 35, 100)});
    uint32_t lowestAllowed = 0, highestSeen = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.vertices.size());
        const kit::CoverageVertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
        EXPECT_TRUE(va.kind == vb.kind && vb.kind == vc.kind) << "a triangle mixes shapes";
        EXPECT_GE(std::min({a, b, c}), lowestAllowed)
            << "triangle " << i / 3 << " reaches back to an earlier shape";
        if (std::min({a, b, c}) > highestSeen) lowestAllowed = std::min({a, b, c});
        highestSeen = std::max(highestSeen, std::max({a, b, c}));
    }
    EXPECT_EQ(highestSeen + 1, m.vertices.size());
}

}  // namespace
