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
#include "core/coverage_mesh.h"
#include "core/font.h"
#include "desktop/platform.h"
#include "edge_tolerances.h"
#include "frame_compare.h"
#include "gl/render_gl2.h"
#include "gl_render.h"
#include "kit.h"
#include "offscreen.h"
#include "seeded_sketch.h"
#include "tessellated_gl.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kPi = 3.141592653589793;

const auto* const window = ::testing::AddGlobalTestEnvironment(new offscreen::GlWindow(kW, kH));

using Image = std::vector<uint8_t>;
using frame_compare::Comparison;

using offscreen::Technique;

Image render(const kit::DrawList& list, Technique technique, int samples = 0, int scale = 1) {
    return offscreen::drawAndRead(list, technique, kW, kH, samples, scale);
}

// Against the tessellated reference, single-sampled (samples 0) or multisampled.
Comparison against(const Image& coverage, const kit::DrawList& list, const std::vector<uint8_t>& edge,
                   int samples, int scale) {
    return frame_compare::compare(coverage, render(list, Technique::Tessellated, samples, scale), edge, kW);
}

TEST(CoverageRenderer, SketchFramesMatchTheReference) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const kit::DrawList list = seeded::crowdedFrame(seed, 40);
        const Image coverage = render(list, Technique::Coverage, 0);
        const std::vector<uint8_t> edge = frame_compare::edgeMask(list, kW, kH);
        const Comparison exact = against(coverage, list, edge, 0, 1),
                         fine = against(coverage, list, edge, 4, 2),
                         coarse = against(coverage, list, edge, 4, 1);
        std::printf(
            "seed %u: %ld interior pixels, %ld edge pixels; edges vs 16 samples worst %d mean %.2f, "
            "vs 4x worst %d mean %.2f\n",
            seed, fine.interior, fine.edge, fine.worstEdge, fine.meanEdge, coarse.worstEdge, coarse.meanEdge);
        EXPECT_GT(fine.edge, 10000) << "the frame should be crowded with edges";
        EXPECT_EQ(exact.interiorDiffering, 0)
            << "seed " << seed << ", first (coverage vs tessellated) at " << exact.firstInteriorDifferences;
        EXPECT_EQ(fine.interiorDiffering, 0)
            << "seed " << seed << ", first (coverage vs 16 samples) at " << fine.firstInteriorDifferences;
        EXPECT_EQ(coarse.interiorDiffering, 0)
            << "seed " << seed << ", first (coverage vs 4x) at " << coarse.firstInteriorDifferences;
        EXPECT_LE(fine.worstEdge, edge_tolerance::kWorstVs16) << "seed " << seed;
        EXPECT_LT(fine.meanEdge, edge_tolerance::kMeanVs16) << "seed " << seed;
        EXPECT_LT(coarse.meanEdge, edge_tolerance::kMeanVs4) << "seed " << seed;
    }
}

kit::DrawList oneDisc(int resolution, float radius) {
    kit::DrawList list;
    list.shapes.push_back(kit::Shape::disc({255, 255, 255, 255}, resolution, 512.25f, 384.5f, radius));
    return list;
}

uint8_t redAt(const Image& img, double x, double y) { return img[(size_t(y) * kW + size_t(x)) * 4]; }

TEST(CoverageRenderer, DiscsAreTheirPolygons) {
    const float r = 300;
    for (int sides : {20, 100}) {
        const kit::DrawList list = oneDisc(sides, r);
        const Image coverage = render(list, Technique::Coverage, 0);
        const std::vector<uint8_t> edge = frame_compare::edgeMask(list, kW, kH);
        const Comparison exact = against(coverage, list, edge, 0, 1), c = against(coverage, list, edge, 4, 2);
        std::printf("%d sides: %ld edge pixels, worst %d, mean %.2f\n", sides, c.edge, c.worstEdge,
                    c.meanEdge);
        EXPECT_EQ(exact.interiorDiffering, 0)
            << sides << " sides, first (coverage vs tessellated) at " << exact.firstInteriorDifferences;
        EXPECT_EQ(c.interiorDiffering, 0)
            << sides << " sides, first (coverage vs 16 samples) at " << c.firstInteriorDifferences;
        EXPECT_LE(c.worstEdge, edge_tolerance::kWorstVs16) << sides << " sides";
        EXPECT_LT(c.meanEdge, edge_tolerance::kMeanVs16) << sides << " sides";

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

// More vertices than one 16-bit index reaches, so the renderer draws the frame in batches: a
// grid of small discs, far apart enough that most pixels are background, where a triangle
// indexed across a batch's edge would show. A disc takes eight vertices and a line four, so
// lines ahead of the discs move the edge to each place a disc's triangles can put it.
TEST(CoverageRenderer, FramesPastOneIndexBatchMatchTheReference) {
    for (int lead : {0, 1, 2, 3}) {
        kit::DrawList list;
        for (int k = 0; k < lead; ++k)
            list.shapes.push_back(kit::Shape::line({255, 255, 255, 255}, 500, 300.5f, 520, 300.5f));
        for (int y = 0; y < kH / 8; ++y)
            for (int x = 0; x < kW / 8; ++x)
                list.shapes.push_back(
                    kit::Shape::disc({127, 0, 255, 200}, 20, 4.0f + x * 8, 4.0f + y * 8, 2.5f));
        kit::CoverageMesh mesh;
        kit::buildCoverageMesh(list, mesh);
        ASSERT_GT(mesh.vertices.size(), 65536u) << "the frame should need more than one batch";
        const std::vector<uint8_t> edge = frame_compare::edgeMask(list, kW, kH);
        const Comparison c = against(render(list, Technique::Coverage, 0), list, edge, 0, 1);
        EXPECT_GT(c.interior, kW * kH / 2) << "most of the frame should be away from edges";
        EXPECT_EQ(c.interiorDiffering, 0) << "led by " << lead << ", first at " << c.firstInteriorDifferences;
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
