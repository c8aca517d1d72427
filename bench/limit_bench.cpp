// The rasterizer alone against the blend limit, at 1 and 2 threads: for each circle count,
// each frame of the sketch is drawn by the rasterizer on a pool of one thread and of two, and
// its covered pixels blended by the limit with SSE2 and with the widest instructions there
// are on the same pools, the order rotating frame by frame, all into one plain image. Ratios
// are of medians over the same frames. Pin the process (taskset -c 2,3) for steady numbers.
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

struct Runner {
    std::string name;
    int threads;
    int what;  // 0 the rasterizer, 1 limit-sse2, 2 the widest limit
    std::vector<Sample> samples;
};

void report(const char* what, double value, double target, double stretch) {
    std::printf("  %-46s %7.2f x  %s\n", what, value,
                value <= stretch  ? "met, and the stretch"
                : value <= target ? "met"
                                  : "MISSED");
}

}  // namespace

void benchAgainstLimit(const int* counts, int countCount, double budgetMs) {
    kit::BandPool one(1), two(2);
    const LimitIsa best = widestLimit();
    std::vector<uint32_t> image(size_t(kWidth) * kHeight);
    std::printf("\n  the rasterizer alone (%s kernels) against the blend limit, 1 and 2 threads\n",
                kit::rasterIsaName(kit::rasterIsa()));
    std::printf("  %-6s %-3s %9s %9s %11s %9s %11s %9s\n", "n", "thr", "M pixels", "cpu ms", "limit-sse2",
                "x sse2", (std::string("limit-") + limitName(best)).c_str(), "x best");
    struct Ratio {
        int n, threads;
        double overSse2, overBest;
    };
    std::vector<Ratio> ratios;
    for (int c = 0; c < countCount; ++c) {
        const int n = counts[c];
        ofApp app;
        startSketch(app, 1234 + n, n);
        std::vector<Runner> runners;
        for (int threads : {1, 2})
            for (int what : {0, 1, 2}) runners.push_back({"", threads, what, {}});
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
                const double t0 = wallMs();
                if (r.what == 0)
                    kit::rasterize(list, image.data(), kWidth, kHeight, kWidth, pool);
                else
                    blendCovered(r.what == 1 ? LimitIsa::Sse2 : best, covered, image.data(), kWidth, kHeight,
                                 kWidth, pool);
                if (frame > 0) r.samples.push_back({wallMs() - t0, 0, 0});
            }
            if (frame >= 30 && wallMs() - start > budgetMs) break;
        }
        kit::context().app = nullptr;
        for (int threads : {1, 2}) {
            double ms[3] = {};
            for (const Runner& r : runners)
                if (r.threads == threads) ms[r.what] = summarise(r.samples).median;
            std::printf("  %-6d %-3d %9.2f %9.2f %11.2f %9.2f %11.2f %9.2f\n", n, threads,
                        percentile(pixels, 50) * 1e-6, ms[0], ms[1], ms[0] / ms[1], ms[2], ms[0] / ms[2]);
            ratios.push_back({n, threads, ms[0] / ms[1], ms[0] / ms[2]});
        }
    }
    std::printf("\n  the rasterizer against its limit (target 2 x the SSE2 limit, stretch 1.5 x)\n");
    for (const Ratio& r : ratios) {
        if (r.n == 0 || (r.threads == 1 && r.n != 1000)) continue;
        char what[80];
        std::snprintf(what, sizeof what, "n = %d, %d thread%s: x limit-sse2", r.n, r.threads,
                      r.threads > 1 ? "s" : "");
        report(what, r.overSse2, 2, 1.5);
    }
}

}  // namespace bench
