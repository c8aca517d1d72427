// The CPU rasterizer without a window: coverage of each kind of shape, the blend's rounding,
// list order, clipping, and the band pool that spreads the rows over threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/font.h"
#include "core/raster.h"
#include "sketch_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr uint32_t kUntouched = 0xDEADBEEF;

struct Image {
    int width, height, stride;
    std::vector<uint32_t> pixels;
    uint32_t raw(int x, int y) const { return pixels[size_t(y) * stride + x]; }
    uint32_t at(int x, int y) const { return raw(x, y) & 0xFFFFFF; }  // RGB: windows show no alpha
    int red(int x, int y) const { return int(at(x, y) >> 16 & 0xFF); }
};

// Drawn into an image whose rows are padded past `width`, to show that the padding is left alone.
Image draw(const kit::DrawList& list, int width, int height, int threads = 1) {
    Image img{width, height, width + 3, {}};
    img.pixels.assign(size_t(img.stride) * std::max(height, 1), kUntouched);
    kit::BandPool pool(threads);
    kit::rasterize(list, img.pixels.data(), width, height, img.stride, pool);
    return img;
}

kit::Shape disc(float x, float y, float r, int sides, kit::Rgba8 c = {255, 255, 255, 255}) {
    return kit::Shape::disc(c, sides, x, y, r);
}
kit::Shape line(float x0, float y0, float x1, float y1, kit::Rgba8 c = {255, 255, 255, 255}) {
    return kit::Shape::line(c, x0, y0, x1, y1);
}
kit::Shape glyph(char ch, float x, float y, kit::Rgba8 c = {255, 255, 255, 255}) {
    return kit::Shape::text(c, ch, x, y);
}

kit::DrawList listOf(std::vector<kit::Shape> shapes, kit::Rgba8 background = {0, 0, 0, 255}) {
    kit::DrawList list;
    list.background = background;
    list.shapes = std::move(shapes);
    return list;
}

uint32_t rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Signed distance from a pixel centre to the regular polygon with vertices at 2 pi k / sides.
double polygonDistance(double cx, double cy, double r, int sides, int x, int y) {
    const double px = x + 0.5 - cx, py = y + 0.5 - cy, apothem = r * std::cos(kPi / sides);
    double d = -1e9;
    for (int k = 0; k < sides; ++k) {
        const double a = (k + 0.5) * 2 * kPi / sides;
        d = std::max(d, px * std::cos(a) + py * std::sin(a) - apothem);
    }
    return d;
}

// The same from the circle halfway between the polygon's apothem and its radius.
double circleDistance(double cx, double cy, double r, int sides, int x, int y) {
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r * (1 + std::cos(kPi / sides)) / 2;
}

// The GL program's coverage: half a pixel plus the pixel centre's distance inside the
// polygon, clamped, and nothing from radius + 0.5 out, even beside a sharp vertex. A polygon
// within 1/32 of a pixel of that circle takes its distance from the circle instead; the cases
// either side of that line are drawn where the two distances differ by several levels.
TEST(Raster, DiscCoverageIsHalfAPixelPlusTheDistanceInside) {
    struct Case {
        double cx, cy, r;
        int sides;
        bool round;
    };
    const Case cases[] = {
        {50.25, 40.5, 20.3, 100, true},  {140.25, 130.5, 121.5, 100, true}, {140.5, 140.25, 129, 100, false},
        {49.5, 40.75, 30.7, 6, false},   {50, 40, 25.2, 3, false},
    };
    for (const Case& c : cases) {
        const int width = int(2 * c.cx), height = int(2 * c.cy);
        const Image img = draw(listOf({disc(float(c.cx), float(c.cy), float(c.r), c.sides)}), width, height);
        int interior = 0, edge = 0, outside = 0;
        double gap = 0;  // the most the other distance would change a pixel, in levels
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const double polygon = polygonDistance(c.cx, c.cy, c.r, c.sides, x, y),
                             circle = circleDistance(c.cx, c.cy, c.r, c.sides, x, y);
                const double d = c.round ? circle : polygon;
                const bool beyond = std::hypot(x + 0.5 - c.cx, y + 0.5 - c.cy) >= c.r + 0.5;
                const double coverage = beyond ? 0 : std::clamp(0.5 - d, 0.0, 1.0);
                if (!beyond)
                    gap = std::max(gap, 255 * std::fabs(std::clamp(0.5 - polygon, 0.0, 1.0) -
                                                         std::clamp(0.5 - circle, 0.0, 1.0)));
                if (coverage == 1) {
                    ++interior;
                    ASSERT_EQ(img.at(x, y), rgb(255, 255, 255)) << c.sides << " sides, " << x << ", " << y;
                } else if (coverage == 0) {
                    ++outside;
                    ASSERT_EQ(img.at(x, y), rgb(0, 0, 0)) << c.sides << " sides, " << x << ", " << y;
                } else {
                    ++edge;
                    ASSERT_NEAR(img.red(x, y), 255 * coverage, 1.0)
                        << c.sides << " sides, radius " << c.r << ", " << x << ", " << y << " at distance " << d;
                }
            }
        EXPECT_GT(interior, 500) << c.sides << " sides";
        EXPECT_GT(edge, 100) << c.sides << " sides";
        EXPECT_GT(outside, 1000) << c.sides << " sides";
        if (c.r > 100) {
            EXPECT_GT(gap, 3) << "radius " << c.r << ": the two distances should tell apart";
        }
    }
}

// A hexagon of radius 100, vertices at 0, 60, ... degrees: a pixel at 92 units towards the
// middle of an edge (30 degrees) lies inside the circle but outside the polygon's flat edge
// (its apothem is 86.6), while one at 98 units towards a vertex is inside.
TEST(Raster, LowResolutionDiscIsItsPolygonWithAVertexAtZeroDegrees) {
    const float cx = 128, cy = 128;
    const Image img = draw(listOf({disc(cx, cy, 100, 6)}), 256, 256);
    auto at = [&](double distance, double degrees) {
        const double a = degrees * kPi / 180;
        return img.red(int(cx + distance * std::cos(a)), int(cy + distance * std::sin(a)));
    };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(at(98, 60 * k), 255) << "towards vertex " << k;
        EXPECT_EQ(at(92, 60 * k + 30), 0) << "beyond edge " << k;
        EXPECT_EQ(at(84, 60 * k + 30), 255) << "inside edge " << k;
    }
}

TEST(Raster, DiscsOfFewerThanThreeSidesDrawNothing) {
    for (int sides : {0, 1, 2}) {
        const Image img = draw(listOf({disc(20, 20, 10, sides)}), 40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(img.at(x, y), rgb(0, 0, 0)) << sides << " sides";
    }
}

// A horizontal line covers, in each column of its length, one unit of height split between
// the rows it crosses; its ends stop where its length does, to the quarter pixel.
TEST(Raster, HorizontalLineIsOneUnitWideAndEndsWhereItsLengthDoes) {
    struct Case {
        float y, x0;
        int row;  // the row the line's centre lies in
        int inRow, above, below;
        int first;  // the first column's level
    };
    const Case cases[] = {
        {20.5f, 10.0f, 20, 255, 0, 0, 255},    // on pixel centres: one row exactly
        {20.0f, 10.0f, 20, 128, 128, 0, 128},  // between rows: half of each (127.5 rounds to even)
        {20.25f, 10.0f, 20, 191, 64, 0, 191},  // a quarter up
        {20.5f, 10.25f, 20, 255, 0, 0, 191},   // starts a quarter into column 10
        {20.5f, 9.75f, 20, 255, 0, 0, 255},    // column 9 gets the quarter
    };
    for (const Case& c : cases) {
        const Image img = draw(listOf({line(c.x0, c.y, 30, c.y)}), 40, 40);
        EXPECT_EQ(img.red(20, c.row), c.inRow) << "y " << c.y;
        EXPECT_EQ(img.red(20, c.row - 1), c.above) << "y " << c.y;
        EXPECT_EQ(img.red(20, c.row + 1), c.below) << "y " << c.y;
        EXPECT_EQ(img.red(10, c.row), c.first) << "x0 " << c.x0;
        EXPECT_EQ(img.red(9, c.row), c.x0 < 10 ? 64 : 0) << "x0 " << c.x0;
        EXPECT_EQ(img.red(30, c.row), 0) << "past the end, x0 " << c.x0;
        EXPECT_EQ(img.red(29, c.row), c.inRow) << "last column, x0 " << c.x0;
        for (int y = 0; y < 40; ++y)
            if (y < c.row - 1 || y > c.row + 1) {
                EXPECT_EQ(img.red(20, y), 0) << "row " << y;
            }
    }
}

// At any slope every pixel gets the GL program's strip coverage, its overlap along the
// segment times its overlap across it: no pixel of the strip missed or drawn twice.
TEST(Raster, LineCoverageAtAnySlope) {
    for (double degrees : {0.0, 10.0, 30.0, 45.0, 60.0, 89.0, 90.0, 135.0, 200.0, 315.0}) {
        const double a = degrees * kPi / 180, length = 60.3;
        const double x0 = 64.3, y0 = 64.1, ux = std::cos(a), uy = std::sin(a);
        const Image img = draw(
            listOf({line(float(x0), float(y0), float(x0 + length * ux), float(y0 + length * uy))}), 128, 128);
        int drawn = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double px = x + 0.5 - x0, py = y + 0.5 - y0;
                const double along = px * ux + py * uy, across = -px * uy + py * ux;
                const double inLength =
                    std::clamp(std::min(along + 0.5, length) - std::max(along - 0.5, 0.0), 0.0, 1.0);
                const double coverage = inLength * std::clamp(1 - std::fabs(across), 0.0, 1.0);
                drawn += coverage > 0;
                ASSERT_NEAR(img.red(x, y), 255 * coverage, 1.0)
                    << degrees << " degrees, pixel " << x << ", " << y;
            }
        EXPECT_GT(drawn, 100) << degrees << " degrees";
    }
}

// The cell snaps to the first pixel whose centre lies on or after its edge, and shows the
// font's bitmap exactly.
TEST(Raster, GlyphSnapsToThePixelGridAndIsItsBitmap) {
    struct Case {
        float x, y;
        int left, top;
    };
    const Case cases[] = {
        {10, 5, 10, 5},     {10.25f, 5, 10, 5}, {10.5f, 5, 10, 5}, {10.75f, 5, 11, 5},
        {9.5f, 5.5f, 9, 5}, {10, 5.75f, 10, 6}, {-3.5f, 2, -4, 2}, {34.6f, 30.5f, 35, 30},
    };
    const char ch = 'G';
    const int g = kit::glyphIndex(ch);
    for (const Case& c : cases) {
        const Image img = draw(listOf({glyph(ch, c.x, c.y, {255, 255, 255, 255})}), 40, 40);
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int r = y - c.top, b = x - c.left;
                const bool ink = r >= 0 && r < kit::kFont.height && b >= 0 && b < kit::kFont.width &&
                                 (kit::kFont.rows[g][r] & (0x80 >> b));
                lit += ink;
                ASSERT_EQ(img.at(x, y), ink ? rgb(255, 255, 255) : rgb(0, 0, 0))
                    << "glyph at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
            }
        EXPECT_GT(lit, 10) << c.x << ", " << c.y;
    }
}

// Found by blending every source, alpha and destination level with llvmpipe: each product
// rounds on its own, by (x y + (x y >> 8) + 128) >> 8, and they add. So 253 at alpha 191 over
// 255 gives 253 where the exact 253.502 would round to 254.
TEST(Raster, BlendRoundsAsLlvmpipeDoes) {
    struct Case {
        int source, alpha, destination, result;
    };
    const Case cases[] = {
        {127, 100, 0, 50},    {255, 100, 0, 100},   {0, 100, 0, 0},       {255, 200, 50, 211},
        {255, 200, 100, 222}, {253, 191, 255, 253}, {251, 223, 255, 251}, {0, 64, 253, 189},
        {1, 64, 253, 189},    {128, 128, 128, 128}, {255, 0, 77, 77},     {0, 255, 77, 0},
        {200, 255, 13, 200},  {17, 1, 250, 249},    {255, 254, 0, 254},   {0, 1, 255, 254},
    };
    // The first inked pixel of '#' drawn at the origin.
    const int hash = kit::glyphIndex('#');
    int inkX = -1, inkY = -1;
    for (int r = 0; r < kit::kFont.height && inkX < 0; ++r)
        for (int b = 0; b < kit::kFont.width && inkX < 0; ++b)
            if (kit::kFont.rows[hash][r] & (0x80 >> b)) inkX = b, inkY = r;
    ASSERT_GE(inkX, 0);
    for (const Case& c : cases) {
        const uint8_t d = uint8_t(c.destination), s = uint8_t(c.source), a = uint8_t(c.alpha);
        const uint32_t want = rgb(c.result, c.result, c.result);
        // A disc over the whole image blends in spans; a glyph pixel by pixel.
        const Image spans = draw(listOf({disc(8, 8, 100, 100, {s, s, s, a})}, {d, d, d, 255}), 16, 16);
        const Image pixels = draw(listOf({glyph('#', 0, 0, {s, s, s, a})}, {d, d, d, 255}), 16, 16);
        EXPECT_EQ(spans.at(7, 7), want) << int(s) << " alpha " << int(a) << " over " << int(d);
        EXPECT_EQ(pixels.at(inkX, inkY), want) << int(s) << " alpha " << int(a) << " over " << int(d);
    }
    // The sketch's layers: violet alpha 100 over black, then white alpha 200 over that.
    const Image img =
        draw(listOf({disc(8, 8, 100, 100, {127, 0, 255, 100}), disc(8, 8, 100, 100, {255, 255, 255, 200})}),
             16, 16);
    EXPECT_EQ(img.at(3, 3), rgb(211, 200, 222));
    const Image violet = draw(listOf({disc(8, 8, 100, 100, {127, 0, 255, 100})}), 16, 16);
    EXPECT_EQ(violet.at(3, 3), rgb(50, 0, 100));
}

TEST(Raster, LaterShapesBlendOverEarlierOnes) {
    const kit::Rgba8 red{255, 0, 0, 200}, blue{0, 0, 255, 200};
    const Image redFirst = draw(listOf({disc(20, 20, 15, 50, red), disc(40, 20, 15, 50, blue)}), 60, 40);
    const Image blueFirst = draw(listOf({disc(40, 20, 15, 50, blue), disc(20, 20, 15, 50, red)}), 60, 40);
    // Where they overlap, whichever came last shows most.
    EXPECT_EQ(redFirst.at(30, 20), rgb(43, 0, 200));  // blue a200 over (red a200 over black)
    EXPECT_EQ(blueFirst.at(30, 20), rgb(200, 0, 43));
    // Apart, each is itself whatever the order.
    EXPECT_EQ(redFirst.at(10, 20), blueFirst.at(10, 20));
    EXPECT_EQ(redFirst.at(50, 20), blueFirst.at(50, 20));
}

// A core drawn right after the disc under it, at its centre, is drawn in one pass with it;
// with a shape between them it is drawn on its own. Both give the same pixels.
TEST(Raster, CoreDrawnWithItsDiscIsTheCoreDrawnAlone) {
    for (float discRadius : {70.0f, 54.25f, 36.0f, 35.2f}) {
        const kit::Shape violet = disc(60.25f, 50.5f, discRadius, 100, {127, 0, 255, 100}),
                         core = disc(60.25f, 50.5f, 35, 100, {255, 255, 255, 200});
        const kit::Shape apart = glyph('x', 150, 2);  // drawn, but far from both
        const Image together = draw(listOf({violet, core, apart}), 160, 120);
        const Image separate = draw(listOf({violet, apart, core}), 160, 120);
        EXPECT_TRUE(together.pixels == separate.pixels) << "disc radius " << discRadius;
        EXPECT_EQ(together.at(60, 50), rgb(211, 200, 222));
    }
}

// Shapes across every border: the small image is exactly the matching part of a larger one
// that holds them whole, and the padding past each row is never written.
TEST(Raster, ShapesAcrossTheBordersAreClipped) {
    const int w = 70, h = 50, margin = 40;
    auto shapes = [](float dx, float dy) {
        return listOf(
            {disc(-5 + dx, 10.25f + dy, 20, 100, {127, 0, 255, 100}),
             disc(66.5f + dx, 48 + dy, 12.5f, 7, {255, 255, 255, 200}),
             line(-10 + dx, 30.25f + dy, 80 + dx, -7.5f + dy, {255, 255, 255, 200}),
             line(3.25f + dx, 60 + dy, 69.75f + dx, 20 + dy), line(40 + dx, 25.3f + dy, 90 + dx, 28 + dy),
             glyph('W', -4.25f + dx, 40 + dy), glyph('M', 64 + dx, -6 + dy)},
            {10, 20, 30, 255});
    };
    const Image small = draw(shapes(0, 0), w, h, 2);
    const Image large = draw(shapes(margin, margin), w + 2 * margin, h + 2 * margin, 2);
    long differing = 0, lit = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            differing += small.at(x, y) != large.at(x + margin, y + margin);
            lit += small.at(x, y) != rgb(10, 20, 30);
        }
        for (int x = w; x < small.stride; ++x)
            ASSERT_EQ(small.raw(x, y), kUntouched) << "padding of row " << y;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 800);
}

TEST(Raster, ShapesWhollyOutsideOrNotFiniteDrawNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const kit::DrawList list = listOf(
        {disc(-100, 20, 30, 100), disc(20, 500, 30, 100), disc(1e30f, -1e30f, 5, 100), disc(20, 20, nan, 100),
         disc(inf, 20, 5, 100), line(-50, -50, -10, -20), line(10, 10, nan, 20), line(-inf, 5, inf, 5),
         line(15, 15, 15, 15), line(-3e38f, 20, 3e38f, 21), glyph('A', -9, 5), glyph('A', 5, 41),
         glyph('A', nan, 5), glyph('A', -1e9f, 1e9f)},
        {1, 2, 3, 255});
    const Image img = draw(list, 40, 40, 7);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(img.at(x, y), rgb(1, 2, 3)) << x << ", " << y;
}

TEST(Raster, ZeroSizedImageIsLeftAlone) {
    const kit::DrawList list = listOf({disc(5, 5, 10, 100), line(0, 0, 9, 9), glyph('x', 1, 1)});
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {0, 0}, {-4, 10}}) {
        std::vector<uint32_t> pixels(64, kUntouched);
        kit::BandPool pool(2);
        kit::rasterize(list, pixels.data(), w, h, 8, pool);
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == kUntouched; }))
            << w << " x " << h;
        kit::rasterize(list, nullptr, w, h, 8, pool);  // nothing to write into, nothing written
    }
}

using RasterSketch = SketchTest;

// Crowded enough that every band holds many overlapping shapes, some across each border.
kit::DrawList crowdedFrame(ofApp& app, int circles) {
    for (int i = 0; i < circles; ++i) {
        const int x = int((ofRandomf() + 1) * 560) - 48, y = int((ofRandomf() + 1) * 420) - 36;
        app.mousePressed(x, y, 0);
    }
    for (int f = 0; f < 5; ++f) stepFrame(app);
    return kit::context().frame;
}

TEST_F(RasterSketch, SameImageAtAnyThreadCount) {
    const kit::DrawList list = crowdedFrame(app, 400);
    const Image one = draw(list, 1024, 768, 1);
    for (int threads : {2, 7}) {
        const Image many = draw(list, 1024, 768, threads);
        EXPECT_TRUE(one.pixels == many.pixels) << threads << " threads";
    }
    // Not a blank frame: most of it is covered.
    const long covered = std::count_if(one.pixels.begin(), one.pixels.end(),
                                       [](uint32_t p) { return (p & 0xFFFFFF) != 0 && p != kUntouched; });
    EXPECT_GT(covered, 1024 * 768 / 2);
}

TEST_F(RasterSketch, SteadyFramesKeepTheirStorage) {
    crowdedFrame(app, 300);
    std::vector<uint32_t> pixels(1024 * 768);
    kit::BandPool pool(2);
    size_t held = 0;
    for (int f = 0; f < 30; ++f) {
        stepFrame(app);
        kit::rasterize(kit::context().frame, pixels.data(), 1024, 768, 1024, pool);
        if (f == 3) held = kit::rasterStorageBytes();
    }
    EXPECT_GT(held, 300 * sizeof(float));
    EXPECT_EQ(kit::rasterStorageBytes(), held);
}

}  // namespace
