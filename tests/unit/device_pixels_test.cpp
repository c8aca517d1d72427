// A frame in window units on a framebuffer denser than the window (core/device_pixels.h):
// the conversions a platform counting in the screen's pixels makes, the density every
// renderer takes, and the CPU rasterizer at that density, also at a ratio that is not whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/band_pool.h"
#include "core/device_pixels.h"
#include "core/raster.h"
#include "seeded_sketch.h"

namespace {

using kit::DrawList;
using kit::Shape;
using kit::ShapeKind;

TEST(DevicePixels, LengthsAndPositionsBetweenPixelsAndUnits) {
    const struct {
        float k;
        int pixels, units;     // a length: pixels to units, to the nearest
        int unitsBack;         // units to pixels
        int pixel, unitUnder;  // the unit under that pixel's centre
    } cases[] = {
        {1.0f, 1024, 1024, 1024, 600, 600},
        {1.0f, 0, 0, 0, -1, -1},
        {1.5f, 1536, 1024, 1536, 600, 400},
        {1.5f, 1537, 1025, 1538, 601, 401},
        {1.5f, 1, 1, 2, 0, 0},
        {1.5f, 2, 1, 2, -1, -1},
        {2.0f, 2048, 1024, 2048, 1599, 799},
        {1.25f, 1280, 1024, 1280, 4, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::unitsFromPixels(c.pixels, c.k), c.units) << c.pixels << " pixels at " << c.k;
        EXPECT_EQ(kit::pixelsFromUnits(c.units, c.k), c.unitsBack) << c.units << " units at " << c.k;
        EXPECT_EQ(kit::unitAtPixel(c.pixel, c.k), c.unitUnder) << "pixel " << c.pixel << " at " << c.k;
    }
}

TEST(DevicePixels, OneDensityForBothAxesAndOneWhereThereIsNoSize) {
    EXPECT_EQ(kit::pixelsPerUnit(1024, 768, 1024, 768), 1.0f);
    EXPECT_EQ(kit::pixelsPerUnit(1536, 1152, 1024, 768), 1.5f);
    EXPECT_FLOAT_EQ(kit::pixelsPerUnit(1537, 1152, 1025, 768), 0.5f * (1537.0f / 1025 + 1.5f));
    EXPECT_EQ(kit::pixelsPerUnit(0, 0, 1024, 768), 1.0f);
    EXPECT_EQ(kit::pixelsPerUnit(1024, 768, 0, 768), 1.0f);
}

TEST(DevicePixels, AtOnePixelAUnitTheFrameIsTheRasterizersToTheBit) {
    const DrawList list = seeded::crowdedFrame(7, 40);
    const int w = 1024, h = 768;
    kit::BandPool pool(2);
    std::vector<uint32_t> plain(size_t(w) * h), dense(size_t(w) * h);
    kit::rasterize(list, plain.data(), w, h, w, pool);
    DrawList scratch;
    kit::rasterizeAtDensity(list, w, h, dense.data(), w, h, w, pool, scratch);
    EXPECT_TRUE(plain == dense);
}

// An opaque white line across a black frame: down any column it crosses it covers one unit,
// whatever the density.
TEST(DevicePixels, ALineStaysOneUnitWideAtEveryDensity) {
    DrawList list;
    list.shapes.push_back(Shape::line({255, 255, 255, 255}, 10.0f, 20.3f, 90.0f, 20.3f));
    for (float k : {1.0f, 1.5f, 2.0f}) {
        const int w = int(100 * k), h = int(40 * k);
        std::vector<uint32_t> pixels(size_t(w) * h);
        kit::BandPool pool(1);
        DrawList scratch;
        kit::rasterizeAtDensity(list, 100, 40, pixels.data(), w, h, w, pool, scratch);
        double covered = 0;
        const int x = int(50 * k);
        for (int y = 0; y < h; ++y) covered += (pixels[size_t(y) * w + x] & 0xff) / 255.0;
        EXPECT_NEAR(covered, k, 0.02) << "pixels covered down a column at " << k << " pixels a unit";
    }
}

}  // namespace
