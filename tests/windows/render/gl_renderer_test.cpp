// The GL renderer on Windows: through the generated loader, in the WGL context the platform
// makes, it draws the sketch's frame as the CPU rasterizer does. Needs a display; under Wine
// that is Xvfb, and the OpenGL behind it the host's Mesa.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "core/run.h"
#include "frame_compare.h"
#include "gl/gl_api.h"
#include "gl/render_gl2.h"
#include "sketch_fixture.h"
#include "windows/platform.h"

namespace {

class WindowsGl : public SketchTest {
protected:
    void TearDown() override {
        // The window goes first and the base fixture last, the reverse of the order in which they
        // were set up.
        kit::closeWindow();
        SketchTest::TearDown();
    }
};

// Turns 0xAARRGGBB pixels into the byte order glReadPixels gives: 0xff0a141e becomes 0a 14 1e ff.
std::vector<uint8_t> rgbaFromCpu(const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 4);
    for (uint32_t p : pixels)
        for (int shift : {16, 8, 0, 24}) out.push_back(uint8_t(p >> shift));
    return out;
}

// The back buffer, top row first as the CPU draws.
std::vector<uint8_t> readBack(int width, int height) {
    std::vector<uint8_t> rows(size_t(width) * height * 4), out(rows.size());
    // A swap leaves the back buffer undefined, so the frame has to be read before any.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t row = size_t(width) * 4;
    // OpenGL's first row is the bottom one: at height 768, row 0 of the result comes from row 767.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + ptrdiff_t(row * (height - 1 - y)), row, out.begin() + ptrdiff_t(row * y));
    return out;
}

TEST_F(WindowsGl, DrawsTheFrameTheCpuRasterizerDraws) {
    std::string why;
    ASSERT_TRUE(kit::openWindow(kit::systemPlatform(), {1024, 768}, false, kit::DrawPath::Gpu, why)) << why;
    // Opening the window can succeed without the GPU path, so the path is checked on its own.
    ASSERT_EQ(kit::drawPath(), kit::DrawPath::Gpu) << "no OpenGL 2.1 context through the loader";
    const int width = kit::context().windowWidth, height = kit::context().windowHeight;
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // The remainders scatter the presses but keep them inside the window: x runs from 37 to 986
    // and y from 29 to 738. Press 10 lands at (57, 639).
    for (int i = 0; i < 40; ++i) kit::events::mousePressed(37 + (i * 97) % 950, 29 + (i * 61) % 710, 0);
    stepFrame(app);
    // Both renderers draw this one list, so a difference can only come from the drawing.
    const kit::DrawList& list = kit::context().frame;

    kit::gl2::drawFrame(list, width, height, width, height);
    glFinish();
    const std::vector<uint8_t> gl = readBack(width, height);
    // OpenGL keeps an error until it is asked for, so this covers the drawing as well as the read.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    kit::BandPool pool(1);
    std::vector<uint32_t> pixels(size_t(width) * height);
    kit::rasterize(list, pixels.data(), width, height, width, pool);

    // Pixels on edges are held to a looser rule, as the two renderers may round coverage
    // differently; all others must match exactly.
    const std::vector<uint8_t> edge = frame_compare::edgeMask(list, width, height);
    const frame_compare::Comparison c = frame_compare::compare(rgbaFromCpu(pixels), gl, edge, width);
    std::printf("%ld interior, %ld edge pixels; edges worst %d mean %.3f\n", c.interior, c.edge, c.worstEdge,
                c.meanEdge);
    // Keeps an empty or nearly empty frame from passing.
    EXPECT_GT(c.edge, 10000) << "the frame should be crowded with edges";
    EXPECT_EQ(c.interiorDiffering, 0) << "first at " << c.firstInteriorDifferences;
    EXPECT_LE(c.worstEdge, 8);
    EXPECT_LT(c.meanEdge, 0.5);
}

}  // namespace
