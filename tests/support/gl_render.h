// A draw list drawn by one of the GL renderers into an offscreen framebuffer and read back, as
// the render tests compare renderers. Needs a current OpenGL context and GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/draw_list.h"
#include "core/run.h"
#include "desktop/platform.h"
#include "gl/render_gl2.h"
#include "offscreen.h"
#include "tessellated_gl.h"

namespace offscreen {

enum class Technique { Coverage, Tessellated };

// The window whose GL context a test program draws in, opened once for all its tests:
// register it with ::testing::AddGlobalTestEnvironment.
class GlWindow : public ::testing::Environment {
public:
    GlWindow(int width, int height) : width_(width), height_(height) {}
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(kit::openWindow(kit::systemPlatform(), {width_, height_}, false, kit::DrawPath::Gpu, why)) << why;
    }
    void TearDown() override { kit::closeWindow(); }

private:
    int width_, height_;
};

// RGBA rows, top row first. Drawn at `scale` framebuffer pixels per window unit, then each
// scale x scale block averaged back to one pixel: with 4 samples and scale 2, 16 samples a pixel.
inline std::vector<uint8_t> drawAndRead(const kit::DrawList& list, Technique technique, int width, int height,
                                        int samples = 0, int scale = 1) {
    Target target(width * scale, height * scale, samples);
    EXPECT_TRUE(target.ok());
    if (samples) {
        EXPECT_GE(target.samples(), samples);
    }
    target.bind();
    if (technique == Technique::Coverage)
        kit::gl2::drawFrame(list, width * scale, height * scale, width, height);
    else
        reference::drawTessellated(list, width * scale, height * scale, width, height);
    target.unbind();
    const std::vector<uint8_t> big = target.read();
    if (scale == 1) return big;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int j = 0; j < scale; ++j)
                    for (int i = 0; i < scale; ++i)
                        sum += big[(size_t(y * scale + j) * width * scale + x * scale + i) * 4 + ch];
                pixels[(size_t(y) * width + x) * 4 + ch] =
                    uint8_t((sum + scale * scale / 2) / (scale * scale));
            }
    return pixels;
}

}  // namespace offscreen
