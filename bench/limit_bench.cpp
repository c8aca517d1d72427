// The rasterizer alone against the blend limit, at 1 and 2 threads: for each circle count,
// each frame of the sketch is drawn by the rasterizer's every lane this CPU has (SSE2, AVX2,
// AVX-512) on a pool of one thread and of two, and its covered pixels blended by the limit
// at each of those widths on the same pools, the order rotating frame by frame, all into one
// plain image. Each lane is set against the limit of its own width and the widest there is;
// ratios are of medians over the same frames. Pin the process (taskset -c 2,3) for steady
// numbers.
#include <cstdio>
#include <string>
#include <vector>

#include "benches.h"
#include "blend_limit.h"
#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "sketch_frames.h"
#include "stats.h"

namespace bench {

namespace {

// The lanes and the limit of the same width.
struct Lane {
    kit::RasterIsa isa;
    LimitIsa limit;
};
constexpr Lane kLanes[] = {{kit::RasterIsa::Sse2, LimitIsa::Sse2},
                           {kit::RasterIsa::Avx2, LimitIsa::Avx2},
                           {kit::RasterIsa::Avx512, LimitIsa::Avx512}};

struct Runner {
    int threads;
    bool raster;  // the rasterizer's lane, or the limit of its width
    Lane lane;
    std::vector<Sample> samples;
};

void report(const char* what, double value, double target, double stretch) {
    std::printf("  %-56s %7.2f x  %s\n", what, value,
                value <= stretch  ? "met, and the stretch"
                : value <= target ? "met"
                                  : "MISSED");
}

}  // namespace

void benchAgainstLimit(const int* counts, int countCount, double budgetMs) {
    kit::BandPool one(1), two(2);
    const kit::RasterIsa chosen = kit::rasterIsa();
    const LimitIsa best = widestLimit();
    std::vector<Lane> lanes;
    for (const Lane& l : kLanes)
        if (kit::rasterIsaAvailable(l.isa) && limitAvailable(l.limit)) lanes.push_back(l);
    std::vector<uint32_t> image(size_t(kWidth) * kHeight);
    std::printf("\n  the rasterizer's lanes alone against the blend limit, 1 and 2 threads (ms, medians)\n");
    std::printf("  %-6s %-3s %9s", "n", "thr", "M pixels");
    for (const Lane& l : lanes)
        std::printf(" %9s %12s", kit::rasterIsaName(l.isa), (std::string("limit-") + limitName(l.limit)).c_str());
    std::printf("  ");
    for (const Lane& l : lanes) {
        std::printf(" %11s", (std::string(kit::rasterIsaName(l.isa)) + "/own").c_str());
        if (l.limit != best) std::printf(" %11s", (std::string(kit::rasterIsaName(l.isa)) + "/best").c_str());
    }
    std::printf("\n");
    struct Row {
        int n, threads;
        std::vector<double> raster, limit;  // by lane
    };
    std::vector<Row> rows;
    for (int c = 0; c < countCount; ++c) {
        const int n = counts[c];
        ofApp app;
        startSketch(app, 1234 + n, n);
        std::vector<Runner> runners;
        for (int threads : {1, 2})
            for (const Lane& l : lanes)
                for (bool raster : {true, false}) runners.push_back({threads, raster, l, {}});
        CoveredPixels covered;
        std::vector<double> pixels;
        const double start = wallMs();
        for (int frame = 0; frame <= 200; ++frame) {  // frame 0 warms up
            kit::advanceFrame(app);
            const kit::DrawList& list = kit::context().frame;
            countCovered(list, kWidth, kHeight, covered);
            pixels.push_back(covered.total);
            for (size_t k = 0; k < runners.size(); ++k) {
                Runner& r = runners[(k + frame) % runners.size()];
                kit::BandPool& pool = r.threads == 1 ? one : two;
                if (r.raster) kit::setRasterIsa(r.lane.isa);
                const double t0 = wallMs();
                if (r.raster)
                    kit::rasterize(list, image.data(), kWidth, kHeight, kWidth, pool);
                else
                    blendCovered(r.lane.limit, covered, image.data(), kWidth, kHeight, kWidth, pool);
                if (frame > 0) r.samples.push_back({wallMs() - t0, 0, 0});
            }
            if (frame >= 30 && wallMs() - start > budgetMs) break;
        }
        kit::context().app = nullptr;
        for (int threads : {1, 2}) {
            Row row{n, threads, std::vector<double>(lanes.size()), std::vector<double>(lanes.size())};
            for (const Runner& r : runners)
                for (size_t l = 0; l < lanes.size(); ++l)
                    if (r.threads == threads && r.lane.isa == lanes[l].isa)
                        (r.raster ? row.raster : row.limit)[l] = summarise(r.samples).median;
            std::printf("  %-6d %-3d %9.2f", n, threads, percentile(pixels, 50) * 1e-6);
            for (size_t l = 0; l < lanes.size(); ++l) std::printf(" %9.2f %12.2f", row.raster[l], row.limit[l]);
            std::printf("  ");
            const double widest = row.limit.back();
            for (size_t l = 0; l < lanes.size(); ++l) {
                std::printf(" %11.2f", row.raster[l] / row.limit[l]);
                if (lanes[l].limit != best) std::printf(" %11.2f", row.raster[l] / widest);
            }
            std::printf("\n");
            rows.push_back(row);
        }
    }
    kit::setRasterIsa(chosen);

    auto laneIndex = [&](kit::RasterIsa isa) {
        for (size_t l = 0; l < lanes.size(); ++l)
            if (lanes[l].isa == isa) return int(l);
        return -1;
    };
    const int avx2 = laneIndex(kit::RasterIsa::Avx2), avx512 = laneIndex(kit::RasterIsa::Avx512),
              widest = int(lanes.size()) - 1, sse2 = laneIndex(kit::RasterIsa::Sse2);
    std::printf("\n  the rasterizer against its limit\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.n != 1000 || widest < 0) continue;
        char what[96];
        if (r.threads == 1 && avx2 >= 0) {
            report("n = 1000, 1 thread: avx2 lane x limit-avx2 (target 2.5)", r.raster[avx2] / r.limit[avx2], 2.5,
                   2.5);
        }
        if (r.threads == 1 && avx512 >= 0) {
            report("n = 1000, 1 thread: avx512 lane x limit-avx512 (target 3)", r.raster[avx512] / r.limit[avx512],
                   3, 3);
        }
        if (r.threads == 2 && i > 0 && rows[i - 1].n == 1000) {
            std::snprintf(what, sizeof what, "n = 1000: %s lane, 2 threads x 1 thread (target 0.6)",
                          kit::rasterIsaName(lanes[widest].isa));
            report(what, r.raster[widest] / rows[i - 1].raster[widest], 0.6, 0.6);
        }
    }
    // The older targets, of the widest lane against the SSE2 limit (2 x, stretch 1.5 x).
    for (const Row& r : rows) {
        if (r.n == 0 || (r.threads == 1 && r.n != 1000) || sse2 < 0) continue;
        char what[96];
        std::snprintf(what, sizeof what, "n = %d, %d thread%s: %s lane x limit-sse2 (target 2, stretch 1.5)", r.n,
                      r.threads, r.threads > 1 ? "s" : "", kit::rasterIsaName(lanes[widest].isa));
        report(what, r.raster[widest] / r.limit[sse2], 2, 1.5);
    }
}

}  // namespace bench
