// The CPU renderer against the GL coverage renderer and the tessellated reference, on llvmpipe,
// on the same draw lists. Where every shape either covers a pixel entirely or misses it, all
// three must agree to the bit; on edges the CPU renderer is held to the reference drawn with
// 16 samples a pixel by the same tolerances as the coverage renderer. Each frame is drawn by
// the CPU at 1, 2 and 7 threads, which must give the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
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

const auto* const window = ::testing::AddGlobalTestEnvironment(new offscreen::GlWindow(kW, kH));

// RGBA bytes, top row first.
using Image = std::vector<uint8_t>;
using frame_compare::Comparison;

using offscreen::Technique;

Image renderGl(const kit::DrawList& list, Technique technique, int samples = 0, int scale = 1) {
    return offscreen::drawAndRead(list, technique, kW, kH, samples, scale);
}

// The CPU renderer into a padded stride, as an X image may have, converted to RGBA bytes.
Image renderCpu(const kit::DrawList& list, int threads) {
    const int stride = kW + 16;
    std::vector<uint32_t> argb(size_t(stride) * kH, 0xDEADBEEF);
    kit::BandPool pool(threads);
    kit::rasterize(list, argb.data(), kW, kH, stride, pool);
    Image rgba(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t p = argb[size_t(y) * stride + x];
            uint8_t* q = &rgba[(size_t(y) * kW + x) * 4];
            q[0] = uint8_t(p >> 16), q[1] = uint8_t(p >> 8), q[2] = uint8_t(p), q[3] = uint8_t(p >> 24);
        }
    return rgba;
}

// Draws `list` at 1, 2 and 7 threads, checks they agree, and returns the first.
Image cpuAtEveryThreadCount(const kit::DrawList& list) {
    const Image one = renderCpu(list, 1);
    for (int threads : {2, 7}) {
        const Image many = renderCpu(list, threads);
        size_t differing = 0;
        for (size_t i = 0; i < one.size(); ++i) differing += one[i] != many[i];
        EXPECT_EQ(differing, 0u) << "at " << threads << " threads";
    }
    return one;
}

TEST(CpuRenderer, SketchFramesMatchBothGlRenderers) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const kit::DrawList list = seeded::crowdedFrame(seed, 40, true);
        const Image cpu = cpuAtEveryThreadCount(list);
        const Image coverage = renderGl(list, Technique::Coverage);
        const Image tessellated = renderGl(list, Technique::Tessellated);
        const Image fine = renderGl(list, Technique::Tessellated, 4, 2),
                    coarse = renderGl(list, Technique::Tessellated, 4);
        const std::vector<uint8_t> edge = frame_compare::edgeMask(list, kW, kH);
        const Comparison vsCoverage = frame_compare::compare(cpu, coverage, edge, kW),
                         vsTessellated = frame_compare::compare(cpu, tessellated, edge, kW),
                         vsFine = frame_compare::compare(cpu, fine, edge, kW),
                         vsCoarse = frame_compare::compare(cpu, coarse, edge, kW);
        std::printf(
            "seed %u: %ld interior, %ld edge pixels; edges vs 16 samples worst %d mean %.2f, vs 4x mean "
            "%.2f, "
            "vs coverage worst %d mean %.3f\n",
            seed, vsCoverage.interior, vsCoverage.edge, vsFine.worstEdge, vsFine.meanEdge, vsCoarse.meanEdge,
            vsCoverage.worstEdge, vsCoverage.meanEdge);
        EXPECT_GT(vsCoverage.edge, 10000) << "the frame should be crowded with edges";
        EXPECT_EQ(vsCoverage.interiorDiffering, 0)
            << "seed " << seed << ", first (cpu vs coverage) at " << vsCoverage.firstInteriorDifferences;
        EXPECT_EQ(vsTessellated.interiorDiffering, 0) << "seed " << seed << ", first (cpu vs tessellated) at "
                                                      << vsTessellated.firstInteriorDifferences;
        EXPECT_LE(vsFine.worstEdge, edge_tolerance::kWorstVs16) << "seed " << seed;
        EXPECT_LT(vsFine.meanEdge, edge_tolerance::kMeanVs16) << "seed " << seed;
        EXPECT_LT(vsCoarse.meanEdge, edge_tolerance::kMeanVs4) << "seed " << seed;
        // The two renderers evaluate the same coverage but where the CPU takes a disc's edge
        // from its circle, a few levels at most: their edges stay close too.
        EXPECT_LE(vsCoverage.worstEdge, 8) << "seed " << seed;
        EXPECT_LT(vsCoverage.meanEdge, 0.5) << "seed " << seed;
    }
}

// Few sides show the polygon's flat edges and sharp corners. At a triangle's corners the GL
// program's distance estimate is itself off by more than the edge tolerance, so there the CPU
// renderer is held to the program rather than to the multisampled reference.
TEST(CpuRenderer, LowResolutionDiscsMatchTheirPolygons) {
    for (int sides : {3, 7, 20}) {
        kit::DrawList list;
        list.background = {20, 40, 60, 255};
        list.shapes.push_back(kit::Shape::disc({255, 255, 255, 255}, sides, 512.25f, 384.5f, 300));
        list.shapes.push_back(kit::Shape::disc({127, 0, 255, 100}, sides, 500.75f, 390.25f, 120));
        const Image cpu = cpuAtEveryThreadCount(list), coverage = renderGl(list, Technique::Coverage);
        const std::vector<uint8_t> edge = frame_compare::edgeMask(list, kW, kH);
        const Comparison c = frame_compare::compare(cpu, renderGl(list, Technique::Tessellated, 4, 2), edge,
                                                    kW),
                         vsCoverage = frame_compare::compare(cpu, coverage, edge, kW);
        std::printf("%d sides: edges vs 16 samples worst %d mean %.2f; vs coverage worst %d\n", sides,
                    c.worstEdge, c.meanEdge, vsCoverage.worstEdge);
        EXPECT_GT(c.edge, 1000);
        EXPECT_EQ(vsCoverage.interiorDiffering, 0)
            << sides << " sides, first (cpu vs coverage) at " << vsCoverage.firstInteriorDifferences;
        EXPECT_LE(vsCoverage.worstEdge, 8) << sides << " sides";
        if (sides > 3) {
            EXPECT_LE(c.worstEdge, edge_tolerance::kWorstVs16) << sides << " sides";
        }
        EXPECT_LT(c.meanEdge, edge_tolerance::kMeanVs16) << sides << " sides";
    }
}

TEST(CpuRenderer, TextIsTheBitmapExactly) {
    for (float x : {20.0f, 20.25f, 20.5f, 20.75f}) {
        kit::resetContext();
        kit::beginFrame();
        ofDrawBitmapString("Click to add, pres 'backspace' to delete", x, 20.5f);
        ofSetColor(ofColor::white, 200);
        ofDrawBitmapString("~!@#$%^&*()_+{}|:<>?", x, 60);
        ofSetColor(127, 0, 255, 100);
        ofDrawBitmapString("over the edge", -20.25f, 767);
        const kit::DrawList list = kit::context().frame;
        const Image cpu = renderCpu(list, 2), tessellated = renderGl(list, Technique::Tessellated),
                    coverage = renderGl(list, Technique::Coverage);
        long lit = 0, differing = 0, differingFromCoverage = 0;
        for (size_t i = 0; i < cpu.size(); i += 4) {
            lit += cpu[i] != 0;
            differing += !std::equal(&cpu[i], &cpu[i] + 3, &tessellated[i]);
            differingFromCoverage += !std::equal(&cpu[i], &cpu[i] + 3, &coverage[i]);
        }
        EXPECT_GT(lit, 300) << "at x " << x;
        EXPECT_EQ(differing, 0) << "at x " << x;
        EXPECT_EQ(differingFromCoverage, 0) << "at x " << x;
    }
}

// Every source level against every destination level, at alphas across the range: each cell
// the centre of a small disc over a grey background, which llvmpipe blends in 8 bits.
TEST(CpuRenderer, BlendRoundsAsLlvmpipeDoes) {
    const int cell = 16, columns = kW / cell, rows = kH / cell;
    long cells = 0, differing = 0;
    std::string first;
    for (int background = 0; background < 256; background += 15) {
        kit::DrawList list;
        list.background = {uint8_t(background), uint8_t(255 - background), uint8_t(background / 2), 255};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int k = r * columns + c;
                const uint8_t level = uint8_t(k * 7 % 256), alpha = uint8_t(k * 13 % 256);
                list.shapes.push_back(
                    kit::Shape::disc({level, uint8_t(255 - level), uint8_t(level ^ 0x5A), alpha}, 12,
                                     c * cell + 8.0f, r * cell + 8.0f, 5));
            }
        const Image cpu = renderCpu(list, 2), gl = renderGl(list, Technique::Coverage);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const size_t i = (size_t(r * cell + 8) * kW + c * cell + 8) * 4;
                ++cells;
                if (!std::equal(&cpu[i], &cpu[i] + 3, &gl[i]) && differing++ == 0)
                    first = "background " + std::to_string(background) + ", cell " +
                            std::to_string(r * columns + c);
            }
    }
    EXPECT_GT(cells, 50000);
    EXPECT_EQ(differing, 0) << "first at " << first;
}

}  // namespace
