// Shapes to triangles, and the font atlas the triangles sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "font_atlas.h"
#include "tessellate.h"

namespace {

using kit::Rgba8;
using kit::Shape;
using kit::ShapeKind;
using kit::Vertex;

// Four different channel values, so a swapped or dropped channel fails the comparison.
constexpr Rgba8 kColour{10, 20, 30, 40};

Shape disc(float x, float y, float r, int resolution) { return Shape::disc(kColour, resolution, x, y, r); }
Shape line(float x0, float y0, float x1, float y1) { return Shape::line(kColour, x0, y0, x1, y1); }
Shape glyph(char c, float x, float y) { return Shape::text(kColour, c, x, y); }

// Runs one draw list through the tessellator. The output starts with one stray vertex, so if that
// were kept, every size check would be one too high and an empty result would hold 1.
std::vector<Vertex> tessellate(std::vector<Shape> shapes) {
    kit::DrawList list;
    list.shapes = std::move(shapes);
    std::vector<Vertex> out{Vertex{}};  // not empty: earlier contents must go
    kit::tessellate(list, out);
    return out;
}

// Reads the texel that contains (u, v). Both must stay below 1: u = 1 floors to x = width, which
// indexes the start of the next row or runs past the end.
uint8_t atlasAlphaAt(float u, float v) {
    const kit::FontAtlas& a = kit::fontAtlas();
    const int x = int(std::floor(u * a.width)), y = int(std::floor(v * a.height));
    return a.alpha[size_t(y) * a.width + x];
}

// Discs and lines sample the atlas too, at its opaque white point, so the texture leaves their
// colour alone. The comparison is exact because every vertex carries the same stored coordinates.
void expectWhiteTexel(const Vertex& v) {
    EXPECT_EQ(v.u, kit::fontAtlas().whiteU);
    EXPECT_EQ(v.v, kit::fontAtlas().whiteV);
}

// Each side is one triangle of centre, start and end. Triangle k ends at angle 2 * pi * (k + 1) /
// n, so with 3 sides the first ends at 120 degrees.
TEST(Tessellate, DiscIsAFanOfResolutionTrianglesFromZeroDegrees) {
    for (int n : {3, 20, 100}) {
        SCOPED_TRACE(testing::Message() << n << " sides");
        const float cx = 300, cy = 200, r = 54.25f;
        const std::vector<Vertex> v = tessellate({disc(cx, cy, r, n)});
        ASSERT_EQ(v.size(), size_t(3 * n));
        for (int k = 0; k < n; ++k) {
            const Vertex &centre = v[3 * k], &from = v[3 * k + 1], &to = v[3 * k + 2];
            EXPECT_EQ(centre.x, cx);
            EXPECT_EQ(centre.y, cy);
            const double a = 2 * M_PI * (k + 1) / n;
            EXPECT_NEAR(to.x, cx + r * std::cos(a), 1e-3);
            EXPECT_NEAR(to.y, cy + r * std::sin(a), 1e-3);
            EXPECT_NEAR(std::hypot(from.x - cx, from.y - cy), r, 1e-3);
            if (k > 0) {  // neighbouring triangles share their rim point
                // Index 3k - 1 is the end point of the previous triangle, for k = 1 vertex 2.
                // Equality is exact, since even a rounding difference could open a crack between
                // them.
                EXPECT_EQ(from.x, v[3 * k - 1].x);
                EXPECT_EQ(from.y, v[3 * k - 1].y);
            }
        }
        // Fixes the very first rim point at zero degrees; the other start points follow from the
        // shared ones checked above.
        EXPECT_NEAR(v[1].x, cx + r, 1e-4);
        EXPECT_NEAR(v[1].y, cy, 1e-4);
        for (const Vertex& p : v) {
            EXPECT_EQ(p.color, kColour);
            expectWhiteTexel(p);
        }
    }
}

TEST(Tessellate, LineIsAQuadOneUnitWide) {
    // Horizontal, vertical, a 30-40-50 diagonal, and one running toward smaller x and y, so the
    // direction's sign is exercised too.
    const struct {
        float x0, y0, x1, y1;
    } cases[] = {{10, 10, 40, 10}, {10, 10, 10, 60}, {10, 10, 40, 50}, {500, 400, 200, 100}};
    for (const auto& e : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << e.x0 << ", " << e.y0 << ") to (" << e.x1 << ", " << e.y1 << ")");
        const std::vector<Vertex> v = tessellate({line(e.x0, e.y0, e.x1, e.y1)});
        ASSERT_EQ(v.size(), 6u);
        const double length = std::hypot(e.x1 - e.x0, e.y1 - e.y0);
        const double ux = (e.x1 - e.x0) / length, uy = (e.y1 - e.y0) / length;
        double minAcross = 1e9, maxAcross = -1e9, minAlong = 1e9, maxAlong = -1e9;
        for (const Vertex& p : v) {
            // Projects the vertex onto the line's unit direction and onto its perpendicular (-uy,
            // ux). In these axes the quad spans 0 to length and -0.5 to 0.5, whatever the slope.
            const double along = (p.x - e.x0) * ux + (p.y - e.y0) * uy;
            const double across = -(p.x - e.x0) * uy + (p.y - e.y0) * ux;
            minAcross = std::fmin(minAcross, across), maxAcross = std::fmax(maxAcross, across);
            minAlong = std::fmin(minAlong, along), maxAlong = std::fmax(maxAlong, along);
            EXPECT_EQ(p.color, kColour);
            expectWhiteTexel(p);
        }
        EXPECT_NEAR(minAcross, -0.5, 1e-4);
        EXPECT_NEAR(maxAcross, 0.5, 1e-4);
        EXPECT_NEAR(minAlong, 0, 1e-4);
        EXPECT_NEAR(maxAlong, length, 1e-3);
        // Two triangles that together cover the quad without overlapping.
        auto area = [&](int i) {
            // Half the cross product of two edges; fabs makes the winding irrelevant.
            return std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                             (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
                   2;
        };
        // With width 1 the quad's area equals its length, 50 for the third case. Area alone could
        // hide an overlap paired with a gap, hence the sampled points below.
        EXPECT_NEAR(area(0) + area(3), length, 1e-4 * length);
        // A point is inside when it lies on the same side of all three edges, for either winding.
        // A cross product near zero means it is on an edge's line, which rules nothing out.
        auto inside = [&](int i, double px, double py) {
            double sign = 0;
            for (int k = 0; k < 3; ++k) {
                const Vertex &p = v[i + k], &q = v[i + (k + 1) % 3];
                const double cross = (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
                if (std::fabs(cross) < 1e-6) continue;
                if (sign * cross < 0) return false;
                sign = cross;
            }
            return true;
        };
        for (double along : {0.05, 0.5, 0.95})
            for (double across : {-0.45, 0.0, 0.45}) {
                const double px = e.x0 + along * length * ux - across * uy;
                const double py = e.y0 + along * length * uy + across * ux;
                EXPECT_TRUE(inside(0, px, py) || inside(3, px, py))
                    << "uncovered at " << along << ", " << across;
            }
    }
}

TEST(Tessellate, ZeroLengthLineGivesNothing) {
    // With no length there is no direction to build a quad from, so no vertices come out.
    EXPECT_TRUE(tessellate({line(5, 5, 5, 5)}).empty());
    // The empty line must not disturb its neighbours: 3 sides give 9 vertices and the glyph 6.
    const std::vector<Vertex> v = tessellate({disc(0, 0, 1, 3), line(5, 5, 5, 5), glyph('H', 0, 0)});
    EXPECT_EQ(v.size(), 9u + 6u);
}

TEST(Tessellate, GlyphIsOneCellTexturedFromItsAtlasRect) {
    const kit::FontAtlas& atlas = kit::fontAtlas();
    const kit::AtlasRect t = atlas.glyph('H');
    const std::vector<Vertex> v = tessellate({glyph('H', 100, 50)});
    ASSERT_EQ(v.size(), 6u);
    for (const Vertex& p : v) {
        EXPECT_TRUE(p.x == 100 || p.x == 100 + kit::kFont.width) << p.x;
        EXPECT_TRUE(p.y == 50 || p.y == 50 + kit::kFont.height) << p.y;
        // Each corner takes the matching corner of the glyph's rect.
        EXPECT_EQ(p.u, p.x == 100 ? t.u0 : t.u1);
        EXPECT_EQ(p.v, p.y == 50 ? t.v0 : t.v1);
        EXPECT_EQ(p.color, kColour);
    }
    // The rect lies within the atlas and has positive size, so the glyph is neither empty nor
    // mirrored.
    EXPECT_GE(t.u0, 0.0f);
    EXPECT_GE(t.v0, 0.0f);
    EXPECT_LE(t.u1, 1.0f);
    EXPECT_LE(t.v1, 1.0f);
    EXPECT_LT(t.u0, t.u1);
    EXPECT_LT(t.v0, t.v1);
}

TEST(Tessellate, ShapesFollowDrawListOrder) {
    const std::vector<Vertex> v = tessellate({glyph('A', 0, 0), disc(50, 50, 10, 4), line(0, 0, 9, 0)});
    // Six for the glyph, 4 * 3 for the disc and six for the line, so the disc starts at vertex 6
    // and the line at 18.
    ASSERT_EQ(v.size(), 6u + 12u + 6u);
    EXPECT_NE(v[0].u, kit::fontAtlas().whiteU);
    EXPECT_EQ(v[6].x, 50.0f);  // the disc's centre opens its fan
    EXPECT_NEAR(v[18].x, 0.0f, 1e-6);
    EXPECT_NEAR(v[19].x, 9.0f, 1e-6);
}

TEST(FontAtlas, WhiteTexelIsOpaque) {
    const kit::FontAtlas& a = kit::fontAtlas();
    EXPECT_EQ(atlasAlphaAt(a.whiteU, a.whiteV), 255);
    // Half a texel either way still lands on white, so filtering does not bleed in glyphs.
    const float du = 0.5f / a.width, dv = 0.5f / a.height;
    // The upper offset stops just short of half a texel: from a texel's centre, a full half would
    // reach the boundary, and the floor in atlasAlphaAt would pick the next texel.
    for (float u : {a.whiteU - du, a.whiteU + du * 0.99f})
        for (float v : {a.whiteV - dv, a.whiteV + dv * 0.99f}) EXPECT_EQ(atlasAlphaAt(u, v), 255);
}

TEST(Font, EightWidePrintableGlyphsHaveInkAndSpaceHasNone) {
    EXPECT_EQ(kit::kFont.width, 8);
    ASSERT_GT(kit::kFont.height, 0);
    ASSERT_LE(kit::kFont.height, 32);
    for (char c = ' '; c <= '~'; ++c) {
        const int g = kit::glyphIndex(c);
        bool ink = false;
        for (int r = 0; r < kit::kFont.height; ++r) ink = ink || kit::kFont.rows[g][r] != 0;
        // Space must be blank and every other character from '!' to '~' must have at least one bit
        // set.
        EXPECT_EQ(ink, c != ' ') << "'" << c << "'";
    }
}

TEST(Font, DistinctLettersHaveDistinctShapes) {
    // Compares the two bitmaps row by row over the font's full height.
    auto same = [](char a, char b) {
        const uint8_t* p = kit::kFont.rows[kit::glyphIndex(a)];
        return std::equal(p, p + kit::kFont.height, kit::kFont.rows[kit::glyphIndex(b)]);
    };
    EXPECT_FALSE(same('H', 'I'));
    EXPECT_FALSE(same('O', '0'));
    EXPECT_FALSE(same('l', '1'));
    // Codes just outside the printable range, below ' ' and above '~', share the question mark's
    // glyph.
    EXPECT_EQ(kit::glyphIndex('\x01'), kit::glyphIndex('?'));
    EXPECT_EQ(kit::glyphIndex('\x7f'), kit::glyphIndex('?'));
}

TEST(FontAtlas, EachGlyphCellHoldsItsRows) {
    const kit::FontAtlas& a = kit::fontAtlas();
    for (char c = ' '; c <= '~'; ++c) {
        const kit::AtlasRect t = a.glyph(c);
        // Rounding recovers whole texel positions; plain truncation could lose one when the
        // product comes out slightly below an integer.
        const int x0 = int(std::lround(t.u0 * a.width)), y0 = int(std::lround(t.v0 * a.height));
        ASSERT_EQ(int(std::lround(t.u1 * a.width)) - x0, kit::kFont.width) << c;
        ASSERT_EQ(int(std::lround(t.v1 * a.height)) - y0, kit::kFont.height) << c;
        for (int r = 0; r < kit::kFont.height; ++r)
            for (int b = 0; b < kit::kFont.width; ++b) {
                // The highest bit is the leftmost column: a row of 0x81 sets columns 0 and 7.
                const bool set = kit::kFont.rows[kit::glyphIndex(c)][r] & (0x80 >> b);
                ASSERT_EQ(a.alpha[size_t(y0 + r) * a.width + x0 + b], set ? 255 : 0)
                    << "'" << c << "' row " << r << " column " << b;
            }
    }
}

}  // namespace
