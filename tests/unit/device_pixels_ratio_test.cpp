// The CPU path's frame on a framebuffer denser than the window: the same geometry as at one
// pixel a unit, in finer pixels. Rasterized at a whole ratio k and averaged over k x k blocks
// it is the frame drawn at ratio 1, within what finer edge sampling changes; blocks that one
// shape covers fully, text's among them, are the same colour to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/band_pool.h"
#include "core/device_pixels.h"
#include "core/raster.h"

namespace {

using kit::DrawList;
using kit::Rgba8;
using kit::Shape;
using kit::ShapeKind;

constexpr int kWidth = 160, kHeight = 96;

DrawList frame() {
    DrawList list;
    list.background = {0, 0, 0, 255};
    list.shapes.push_back(Shape::disc({127, 0, 255, 100}, 40, 52.25f, 47.5f, 31.3f));
    list.shapes.push_back(Shape::disc({255, 255, 255, 200}, 40, 52.25f, 47.5f, 17.0f));
    list.shapes.push_back(Shape::line({255, 255, 255, 200}, 52.25f, 47.5f, 141.6f, 80.2f));
    list.shapes.push_back(Shape::line({255, 255, 255, 200}, 90.0f, 5.5f, 150.0f, 5.5f));
    for (int k = 0; k < 6; ++k)
        list.shapes.push_back(Shape::text({255, 255, 255, 200}, "Ab#q@W"[k], 96.2f + 8 * k, 20.4f));
    return list;
}

std::vector<uint32_t> draw(const DrawList& window, int k) {
    DrawList device;
    kit::toDevicePixels(window, float(k), device);
    std::vector<uint32_t> image(size_t(kWidth * k) * kHeight * k);
    kit::BandPool pool(1);
    kit::rasterize(device, image.data(), kWidth * k, kHeight * k, kWidth * k, pool, float(k));
    return image;
}

int channel(uint32_t p, int c) { return int(p >> (8 * c) & 0xFF); }

TEST(DevicePixels, AtRatioOneTheListIsUnchanged) {
    const DrawList window = frame();
    DrawList device;
    device.shapes.push_back({});  // whatever was there before goes
    kit::toDevicePixels(window, 1.0f, device);
    ASSERT_EQ(device.shapes.size(), window.shapes.size());
    EXPECT_EQ(device.background, window.background);
    for (size_t i = 0; i < window.shapes.size(); ++i) {
        const Shape &a = window.shapes[i], &b = device.shapes[i];
        EXPECT_TRUE(a == b) << "shape " << i;
    }
}

TEST(DevicePixels, AWholeRatioIsTheSameFrameInFinerPixels) {
    const DrawList window = frame();
    const std::vector<uint32_t> one = draw(window, 1);
    for (int k : {2, 3}) {
        const std::vector<uint32_t> fine = draw(window, k);
        const int w = kWidth * k;
        long worst = 0, uniformBlocks = 0, uniformDiffering = 0, glyphInk = 0;
        double total = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t first = fine[size_t(y * k) * w + x * k];
                bool uniform = true;
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < k; ++dy)
                        for (int dx = 0; dx < k; ++dx) {
                            const uint32_t p = fine[size_t(y * k + dy) * w + x * k + dx];
                            sum += channel(p, c);
                            uniform = uniform && (p & 0xFFFFFF) == (first & 0xFFFFFF);
                        }
                    const long d =
                        std::labs(long(sum) - long(channel(one[size_t(y) * kWidth + x], c)) * k * k);
                    worst = std::max(worst, d / (k * k));
                    total += double(d) / (k * k);
                }
                const bool inText = x >= 96 && x < 96 + 48 && y >= 20 && y < 20 + 16;
                if (uniform && ((one[size_t(y) * kWidth + x] ^ first) & 0xFFFFFF)) ++uniformDiffering;
                uniformBlocks += uniform;
                if (inText && (first & 0xFFFFFF) == 0xC8C8C8) ++glyphInk;
            }
        EXPECT_EQ(uniformDiffering, 0)
            << "ratio " << k << ": a block one colour at ratio " << k << " is that colour at ratio 1";
        EXPECT_GT(uniformBlocks, kWidth * kHeight * 9 / 10) << "ratio " << k;
        EXPECT_GT(glyphInk, 60) << "ratio " << k << ": text in whole blocks, white at alpha 200 over black";
        // A line drawn one pixel wide instead of one unit, or a glyph left at one pixel a
        // texel, is off by a hundred levels or more.
        EXPECT_LE(worst, 40) << "ratio " << k;
        EXPECT_LT(total / (kWidth * kHeight * 3), 0.5) << "ratio " << k;
    }
}

}  // namespace
