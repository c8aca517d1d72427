// The rasterizer's instruction-set paths: each one this machine has gives the plain path's
// pixels to the bit, on the table of frames and on crowded frames of the sketch, and the
// environment's choice is the one that draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "raster_frames.h"
#include "sketch_fixture.h"

namespace {

constexpr kit::RasterIsa kAll[] = {kit::RasterIsa::Plain, kit::RasterIsa::Sse2, kit::RasterIsa::Avx2,
                                    kit::RasterIsa::Avx512};

std::vector<uint32_t> drawWith(kit::RasterIsa isa, const kit::DrawList& list, int width, int height) {
    EXPECT_TRUE(kit::setRasterIsa(isa));
    const int stride = width + 3;
    std::vector<uint32_t> pixels(size_t(stride) * height, 0xDEADBEEF);
    kit::BandPool pool(2);
    kit::rasterize(list, pixels.data(), width, height, stride, pool);
    return pixels;
}

// Differing pixels, and where the first is.
std::string differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int stride) {
    long n = 0;
    std::string first;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && n++ == 0)
            first = " first at (" + std::to_string(i % stride) + ", " + std::to_string(i / stride) + ")";
    return n ? std::to_string(n) + " differ," + first : "";
}

// Every path against the plain one, frame by frame; the path chosen before is put back.
void expectEveryPathDrawsAsPlain(const std::vector<raster_frames::Frame>& frames) {
    const kit::RasterIsa before = kit::rasterIsa();
    int compared = 0;
    for (const raster_frames::Frame& f : frames) {
        const std::vector<uint32_t> plain = drawWith(kit::RasterIsa::Plain, f.list, f.width, f.height);
        long drawn = 0;
        for (uint32_t p : plain) drawn += p != plain[0] && p != 0xDEADBEEF;
        EXPECT_GT(drawn, f.width * f.height / 8) << f.name << ": too little drawn to compare";
        for (kit::RasterIsa isa : kAll) {
            if (isa == kit::RasterIsa::Plain || !kit::rasterIsaAvailable(isa)) continue;
            ++compared;
            EXPECT_EQ(differences(drawWith(isa, f.list, f.width, f.height), plain, f.width + 3), "")
                << f.name << ", " << kit::rasterIsaName(isa) << " against plain";
        }
    }
    kit::setRasterIsa(before);
#if defined(__x86_64__)
    EXPECT_GT(compared, 0) << "every x86-64 has SSE2";
#endif
}

TEST(RasterPaths, EveryPathDrawsThePlainPathsPixels) { expectEveryPathDrawsAsPlain(raster_frames::frames()); }

using RasterPathsSketch = SketchTest;

TEST_F(RasterPathsSketch, EveryPathDrawsThePlainPathsPixelsOnTheSketch) {
    std::vector<raster_frames::Frame> frames;
    for (int circles : {100, 1000}) {
        for (int i = 0; i < circles; ++i) {
            const int x = int((ofRandomf() + 1) * 540) - 28, y = int((ofRandomf() + 1) * 400) - 16;
            app.mousePressed(x, y, 0);
        }
        for (int f = 0; f < 4; ++f) stepFrame(app);
        frames.push_back({std::to_string(circles) + " circles", kit::context().frame, 1024, 768});
    }
    expectEveryPathDrawsAsPlain(frames);
}

// Rows a million pixels apart, further than the wider paths' offsets reach: every path still
// draws what it draws into a narrow image, the rows' far ends untouched.
TEST(RasterPaths, RowsFarApartDrawAsRowsCloseTogether) {
    kit::DrawList list;
    list.background = {10, 20, 30, 255};
    raster_frames::Numbers r(7);
    for (int k = 0; k < 12; ++k)
        list.shapes.push_back(raster_frames::randomDisc(r, 0, 64, 16, 40, 2, 20, 100));
    for (int k = 0; k < 12; ++k) list.shapes.push_back(raster_frames::randomLine(r, 0, 64, 16, 40, 30));
    const int width = 64, height = 40, farStride = (1 << 20) + 3;
    const kit::RasterIsa before = kit::rasterIsa();
    const std::vector<uint32_t> near = drawWith(kit::RasterIsa::Plain, list, width, height);
    std::vector<uint32_t> far(size_t(farStride) * height);
    kit::BandPool pool(2);
    for (kit::RasterIsa isa : kAll) {
        if (!kit::setRasterIsa(isa)) continue;
        std::fill(far.begin(), far.end(), 0xDEADBEEF);
        kit::rasterize(list, far.data(), width, height, farStride, pool);
        long wrong = 0, beyond = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                wrong += far[size_t(y) * farStride + x] != near[size_t(y) * (width + 3) + x];
            for (int x = width; x < farStride; x += 997)
                beyond += far[size_t(y) * farStride + x] != 0xDEADBEEF;
        }
        EXPECT_EQ(wrong, 0) << kit::rasterIsaName(isa);
        EXPECT_EQ(beyond, 0) << kit::rasterIsaName(isa);
    }
    kit::setRasterIsa(before);
}

// ctest runs the rasterizer's tests once for each of KIT_RASTER_ISA=plain, sse2, avx2 and avx512.
TEST(RasterPaths, TheEnvironmentChoosesThePath) {
    const char* wanted = std::getenv("KIT_RASTER_ISA");
    const kit::RasterIsa chosen = kit::rasterIsa();
    EXPECT_TRUE(kit::rasterIsaAvailable(chosen));
    EXPECT_TRUE(kit::rasterIsaAvailable(kit::RasterIsa::Plain));
    for (kit::RasterIsa isa : kAll) {
        if (wanted && std::strcmp(wanted, kit::rasterIsaName(isa)) == 0 && kit::rasterIsaAvailable(isa)) {
            EXPECT_EQ(chosen, isa) << "KIT_RASTER_ISA=" << wanted;
        }
        // Unset, the widest there is draws.
        if (!wanted && kit::rasterIsaAvailable(isa)) {
            EXPECT_GE(int(chosen), int(isa));
        }
    }
}

}  // namespace
