// The coverage renderer against the tessellated reference, pixel by pixel, on the same draw
// lists. Where every shape either covers a pixel entirely or misses it, the two must agree
// to the bit; on edges the coverage renderer must stay close to the reference drawn into a
// real multisampled framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/font.h"
#include "ofApp.h"
#include "offscreen.h"
#include "platform_glfw.h"
#include "render_gl2.h"
#include "tessellated_gl.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kPi = 3.141592653589793;

class Window : public ::testing::Environment {
public:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(kit::glfw::openWindow(kW, kH, false, why)) << why;
    }
    void TearDown() override { kit::glfw::closeWindow(); }
};
const auto* const window = ::testing::AddGlobalTestEnvironment(new Window);

using Image = std::vector<uint8_t>;

// Draws at `scale` framebuffer pixels per window unit, then averages each scale x scale
// block back to one pixel: with 4 samples and scale 2, 16 samples a pixel.
enum class Technique { Coverage, Tessellated };

Image render(const kit::DrawList& list, Technique technique, int samples, int scale = 1) {
    offscreen::Target target(kW * scale, kH * scale, samples);
    EXPECT_TRUE(target.ok());
    if (samples) {
        EXPECT_GE(target.samples(), samples);
    }
    target.bind();
    if (technique == Technique::Coverage)
        kit::gl2::drawFrame(list, kW * scale, kH * scale, kW, kH);
    else
        reference::drawTessellated(list, kW * scale, kH * scale, kW, kH);
    target.unbind();
    const Image big = target.read();
    if (scale == 1) return big;
    Image pixels(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int j = 0; j < scale; ++j)
                    for (int i = 0; i < scale; ++i)
                        sum += big[(size_t(y * scale + j) * kW * scale + x * scale + i) * 4 + ch];
                pixels[(size_t(y) * kW + x) * 4 + ch] = uint8_t((sum + scale * scale / 2) / (scale * scale));
            }
    return pixels;
}

// Signed distance from a point to a shape's outline, negative inside: the regular polygon
// with vertices at angles 2 pi k / sides for a disc, the one-unit strip for a line.
double discDistance(const kit::Shape& s, double px, double py) {
    const double x = px - s.x0, y = py - s.y0, n = s.resolution, r = s.x1;
    const double apothem = r * std::cos(kPi / n);
    double d = -1e9;
    for (int k = 0; k < s.resolution; ++k) {
        const double a = (k + 0.5) * 2 * kPi / n;
        d = std::max(d, x * std::cos(a) + y * std::sin(a) - apothem);
    }
    return d;
}

double lineDistance(const kit::Shape& s, double px, double py) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len = std::hypot(dx, dy);
    const double along = ((px - s.x0) * dx + (py - s.y0) * dy) / len;
    const double across = std::fabs((px - s.x0) * -dy + (py - s.y0) * dx) / len;
    return std::max({across - 0.5, -along, along - len});
}

// A pixel is an edge pixel when some disc's or line's outline passes within reach of it.
// Glyph cells sit on whole pixels and are never edges.
std::vector<bool> edgeMask(const kit::DrawList& list) {
    std::vector<bool> edge(size_t(kW) * kH, false);
    const double reach = 0.75;  // just over half a pixel's diagonal
    for (const kit::Shape& s : list.shapes) {
        if (s.kind == kit::ShapeKind::Glyph) continue;
        const bool disc = s.kind == kit::ShapeKind::Disc;
        const double x0 = disc ? s.x0 - s.x1 : std::min(s.x0, s.x1),
                     x1 = disc ? s.x0 + s.x1 : std::max(s.x0, s.x1);
        const double y0 = disc ? s.y0 - s.x1 : std::min(s.y0, s.y1),
                     y1 = disc ? s.y0 + s.x1 : std::max(s.y0, s.y1);
        for (int y = std::max(0, int(y0) - 2); y <= std::min(kH - 1, int(y1) + 2); ++y)
            for (int x = std::max(0, int(x0) - 2); x <= std::min(kW - 1, int(x1) + 2); ++x) {
                const double d = disc ? discDistance(s, x + 0.5, y + 0.5) : lineDistance(s, x + 0.5, y + 0.5);
                if (std::fabs(d) < reach) edge[size_t(y) * kW + x] = true;
            }
    }
    return edge;
}

struct Comparison {
    long interior = 0, interiorDiffering = 0, edge = 0, edgeOverTolerance = 0;
    int worstEdge = 0;
    double meanEdge = 0;
    std::string firstInteriorDifference;
};

Comparison compare(const Image& coverage, const Image& tessellated, const Image& multisampled,
                   const std::vector<bool>& edge, int tolerance) {
    Comparison c;
    double edgeSum = 0;
    for (size_t i = 0; i < edge.size(); ++i) {
        const uint8_t* a = &coverage[i * 4];
        if (!edge[i]) {
            ++c.interior;
            const uint8_t *t = &tessellated[i * 4], *m = &multisampled[i * 4];
            if (!std::equal(a, a + 3, t) || !std::equal(a, a + 3, m)) {
                if (c.interiorDiffering++ == 0) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "(%zu, %zu): coverage %d,%d,%d tessellated %d,%d,%d",
                                  i % kW, i / kW, a[0], a[1], a[2], t[0], t[1], t[2]);
                    c.firstInteriorDifference = buf;
                }
            }
            continue;
        }
        ++c.edge;
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(a[ch] - multisampled[i * 4 + ch]));
        c.worstEdge = std::max(c.worstEdge, worst);
        edgeSum += worst;
        if (worst > tolerance) ++c.edgeOverTolerance;
    }
    c.meanEdge = c.edge ? edgeSum / c.edge : 0;
    return c;
}

// A seeded frame of the sketch: circles crowded into the middle so that discs, cores and
// lines overlap many times over, then stepped so that radii and positions vary.
kit::DrawList sketchFrame(unsigned seed, int circles) {
    kit::resetContext();
    kit::context().windowWidth = kW;
    kit::context().windowHeight = kH;
    kit::seedRandom(seed);
    ofApp app;
    kit::context().app = &app;
    app.setup();
    for (int i = 0; i < circles; ++i) {
        const int x = 300 + int((ofRandomf() + 1) * 200), y = 200 + int((ofRandomf() + 1) * 180);
        app.mousePressed(x, y, 0);
    }
    for (int f = 0; f < 7; ++f) {
        app.update();
        kit::beginFrame();
        app.draw();
    }
    kit::context().app = nullptr;
    return kit::context().frame;
}

// Edge pixels, in 8-bit levels of the most opaque layer. The coverage renderer estimates a
// pixel's coverage within about 0.04 (11 levels); 16 samples a pixel (4x multisampling at
// twice the resolution) resolve it in sixteenths, plain 4x in quarters. So each edge pixel
// is held to the 16-sample reference, and to plain 4x only on average.
constexpr int kWorstEdgeVs16 = 64;
constexpr double kMeanEdgeVs16 = 8.0, kMeanEdgeVs4 = 10.0;

Comparison against(const Image& coverage, const kit::DrawList& list, int samples, int scale) {
    const Image tessellated = render(list, Technique::Tessellated, 0);
    const Image reference = render(list, Technique::Tessellated, samples, scale);
    return compare(coverage, tessellated, reference, edgeMask(list), kWorstEdgeVs16);
}

TEST(CoverageRenderer, SketchFramesMatchTheReference) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const kit::DrawList list = sketchFrame(seed, 40);
        const Image coverage = render(list, Technique::Coverage, 0);
        const Comparison fine = against(coverage, list, 4, 2), coarse = against(coverage, list, 4, 1);
        std::printf(
            "seed %u: %ld interior pixels, %ld edge pixels; edges vs 16 samples worst %d mean %.2f, "
            "vs 4x worst %d mean %.2f\n",
            seed, fine.interior, fine.edge, fine.worstEdge, fine.meanEdge, coarse.worstEdge, coarse.meanEdge);
        EXPECT_GT(fine.edge, 10000) << "the frame should be crowded with edges";
        EXPECT_EQ(fine.interiorDiffering, 0)
            << "seed " << seed << ", first at " << fine.firstInteriorDifference;
        EXPECT_EQ(coarse.interiorDiffering, 0)
            << "seed " << seed << ", first at " << coarse.firstInteriorDifference;
        EXPECT_EQ(fine.edgeOverTolerance, 0) << "seed " << seed << ", worst " << fine.worstEdge;
        EXPECT_LT(fine.meanEdge, kMeanEdgeVs16) << "seed " << seed;
        EXPECT_LT(coarse.meanEdge, kMeanEdgeVs4) << "seed " << seed;
    }
}

kit::DrawList oneDisc(int resolution, float radius) {
    kit::DrawList list;
    list.shapes.push_back(
        {kit::ShapeKind::Disc, {255, 255, 255, 255}, uint16_t(resolution), 0, 512.25f, 384.5f, radius, 0});
    return list;
}

uint8_t redAt(const Image& img, double x, double y) { return img[(size_t(y) * kW + size_t(x)) * 4]; }

TEST(CoverageRenderer, DiscsAreTheirPolygons) {
    const float r = 300;
    for (int sides : {20, 100}) {
        const kit::DrawList list = oneDisc(sides, r);
        const Image coverage = render(list, Technique::Coverage, 0);
        const Comparison c = against(coverage, list, 4, 2);
        std::printf("%d sides: %ld edge pixels, worst %d, mean %.2f\n", sides, c.edge, c.worstEdge,
                    c.meanEdge);
        EXPECT_EQ(c.interiorDiffering, 0) << sides << " sides, first at " << c.firstInteriorDifference;
        EXPECT_EQ(c.edgeOverTolerance, 0) << sides << " sides, worst " << c.worstEdge;
        EXPECT_LT(c.meanEdge, kMeanEdgeVs16) << sides << " sides";

        // Across the middle of an edge the polygon falls short of the circle by
        // r (1 - cos(pi / sides)): 3.7 units at 20 sides, 0.015 at 100.
        const double mid = kPi / sides, apothem = r * std::cos(mid);
        const double cx = 512.25, cy = 384.5;
        const double outsidePolygon = apothem + 1.5, insideCircle = r - 1.5;
        const uint8_t between =
            redAt(coverage, cx + outsidePolygon * std::cos(mid), cy + outsidePolygon * std::sin(mid));
        const uint8_t nearRim =
            redAt(coverage, cx + insideCircle * std::cos(mid), cy + insideCircle * std::sin(mid));
        const uint8_t atVertex = redAt(coverage, cx + (r - 1.5), cy);
        EXPECT_EQ(atVertex, 255) << sides << " sides";
        if (sides == 20) {
            EXPECT_EQ(between, 0) << "a 20-sided disc must show its flat edges";
        } else {
            EXPECT_EQ(nearRim, 255) << "a 100-sided disc is all but round";
        }
    }
}

TEST(CoverageRenderer, TextIsTheBitmapExactly) {
    for (float x : {20.0f, 20.25f, 20.5f, 20.75f}) {
        kit::resetContext();
        kit::beginFrame();
        ofDrawBitmapString("Click to add, pres 'backspace' to delete", x, 20.5f);
        ofSetColor(ofColor::white, 200);
        ofDrawBitmapString("~!@#$%^&*()_+{}|:<>?", x, 60);
        const kit::DrawList list = kit::context().frame;
        const Image coverage = render(list, Technique::Coverage, 0);
        const Image tessellated = render(list, Technique::Tessellated, 0);
        long lit = 0, differing = 0;
        for (size_t i = 0; i < coverage.size(); i += 4) {
            lit += coverage[i] != 0;
            differing += !std::equal(&coverage[i], &coverage[i] + 3, &tessellated[i]);
        }
        EXPECT_GT(lit, 300) << "at x " << x;
        EXPECT_EQ(differing, 0) << "at x " << x;
    }
}

}  // namespace
