// The page's frame in parts, as its single-threaded module does the work: the sketch's update
// (its all-pairs contact rule nearly all of it at these counts) and the rasterizer on one
// thread through WebAssembly SIMD, timed on the same seeded frames, run under node. The
// circles are pressed where web_bench.py presses them on the page, on its grid, and given the
// seconds it has run for, so that the scene is the page's: its chain of lines is
// short, where circles pressed at random would chain lines across the whole window. Built and
// run by web_bench.py with the page's own compiler and libraries; one line a circle count:
//   N circles: update U ms, raster R ms (medians of K frames)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "core/run.h"
#include "sketch_frames.h"
#include "stats.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 3000};
    kit::BandPool pool(1);
    std::vector<uint32_t> image(size_t(bench::kWidth) * bench::kHeight);
    for (int n : counts) {
        ofApp app;
        bench::startSketch(app, 1234 + n, 0);
        for (int i = 0; i < n; ++i) app.mousePressed(40 + (i * 97) % 944, 40 + (i * 61) % 688, 0);
        for (int frame = 0; frame < 300; ++frame) kit::advanceFrame(app);  // as the page has run
        std::vector<double> update, raster;
        for (int frame = 0; frame <= 60; ++frame) {  // frame 0 warms up
            const double t0 = bench::wallMs();
            app.update();
            const double t1 = bench::wallMs();
            bench::recordFrame(app);
            const double t2 = bench::wallMs();
            kit::rasterize(kit::context().frame, image.data(), bench::kWidth, bench::kHeight, bench::kWidth, pool);
            const double t3 = bench::wallMs();
            if (frame == 0) continue;
            update.push_back(t1 - t0);
            raster.push_back(t3 - t2);
        }
        kit::context().app = nullptr;
        std::printf("%d circles: update %.2f ms, raster %.2f ms (medians of %zu frames)\n", n, median(update),
                    median(raster), update.size());
    }
    return 0;
}
