// The wider paths find a fringe pixel's nearest edge from its angle, and keep the greater
// p . n of the two edges nearest it. That float must be the one the plain path's climb ends
// on, for every resolution the kit draws, including pixels exactly on and an ulp or two
// either side of the boundary between two edges, where the two are a rounding apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/raster_band.h"

namespace {

#if defined(__SSE2__)  // the lanes' search, which only the SSE2 and AVX2 paths have
// Edge normals as the rasterizer tables them: edge -1, then 0 to sides.
std::vector<float> normalsWithNeighbours(int sides) {
    std::vector<float> t;
    for (int k = -1; k <= sides; ++k) {
        const double a = ((k + sides) % sides + 0.5) * 2 * 3.141592653589793 / sides;
        t.push_back(float(std::cos(a)));
        t.push_back(float(std::sin(a)));
    }
    return t;
}

float greatestOverAllEdges(const float* normals, int sides, float px, float dy) {
    float best = -1e30f;
    for (int e = 0; e < sides; ++e) best = std::max(best, px * normals[2 * e] + dy * normals[2 * e + 1]);
    return best;
}

struct Point {
    float px, dy;
};

// On each edge boundary (a vertex's direction) at several distances, nudged by up to two
// ulps each way in each coordinate; the axes; the centre; and points anywhere.
std::vector<Point> pointsFor(int sides) {
    std::vector<Point> out;
    const int step = sides <= 64 ? 1 : sides / 61;
    for (int k = 0; k < sides; k += step)
        for (double r : {0.3, 2.5, 47.25, 299.9}) {
            const double a = 2 * 3.141592653589793 * k / sides;
            const float x = float(r * std::cos(a)), y = float(r * std::sin(a));
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j) {
                    float px = x, dy = y;
                    for (int n = 0; n < std::abs(i); ++n) px = std::nextafter(px, i < 0 ? -1e9f : 1e9f);
                    for (int n = 0; n < std::abs(j); ++n) dy = std::nextafter(dy, j < 0 ? -1e9f : 1e9f);
                    out.push_back({px, dy});
                }
        }
    for (float r : {0.5f, 13.0f, 250.5f}) out.insert(out.end(), {{r, 0}, {-r, 0}, {0, r}, {0, -r}});
    out.push_back({0, 0});
    uint32_t s = 12345u + uint32_t(sides);
    for (int i = 0; i < 400; ++i) {
        s = s * 1664525u + 1013904223u;
        const float px = float(int(s >> 8) % 620000) / 1000.0f - 310;
        s = s * 1664525u + 1013904223u;
        const float dy = float(int(s >> 8) % 620000) / 1000.0f - 310;
        out.push_back({px, dy});
    }
    return out;
}
#endif

TEST(RasterNearestEdge, TheTwoEdgesNearestTheAngleHoldTheClimbsEdge) {
#if defined(__SSE2__)
    using Lanes = kit::BandPath<kit::Sse2Spans>;
    for (int sides : {3, 4, 5, 6, 7, 8, 9, 12, 20, 31, 64, 100, 255, 256, 257, 300, 1000, 2047, 4096}) {
        const std::vector<float> table = normalsWithNeighbours(sides);
        const float* normals = table.data() + 2;  // edge 0
        const std::vector<Point> points = pointsFor(sides);
        for (size_t i = 0; i + 4 <= points.size(); i += 4) {
            alignas(16) float px[4], dy[4], got[4];
            for (int l = 0; l < 4; ++l) px[l] = points[i + l].px, dy[l] = points[i + l].dy;
            _mm_store_ps(got, Lanes::nearestReach(normals, sides, _mm_load_ps(px), _mm_load_ps(dy)));
            for (int l = 0; l < 4; ++l) {
                int fromRight = 0, fromLeft = sides / 2;
                const float climbed = kit::nearestEdge(normals, sides, px[l], dy[l], fromRight);
                ASSERT_EQ(kit::nearestEdge(normals, sides, px[l], dy[l], fromLeft), climbed)
                    << sides << " sides at (" << px[l] << ", " << dy[l]
                    << "): the climb depends on its start";
                ASSERT_EQ(greatestOverAllEdges(normals, sides, px[l], dy[l]), climbed)
                    << sides << " sides at (" << px[l] << ", " << dy[l] << ")";
                ASSERT_EQ(got[l], climbed) << sides << " sides at (" << px[l] << ", " << dy[l] << ")";
            }
        }
    }
#else
    GTEST_SKIP() << "the lanes' nearest edge is tested where SSE2 builds";
#endif
}

}  // namespace
