// frame_cost: the sketch's own frames as the program makes them, without a window: update,
// the draw list, core's CPU rasterizer into an image of the window's size, on as many band
// threads as the process may run on. The same seeded frames on every platform it is built
// for, so that one build's row stands beside another's measured in the same run
// (bench/windows_row.sh: the Windows build under Wine beside the Linux build).
//
//   frame_cost [--window] [N...]   circle counts, 1000 2000 5000 unless given; one line for each:
//   N circles, T threads, ISA: update U ms, raster R ms, frame F ms, S frames/s (medians of K),
//   cpu C ms a frame
// and with --window another, of the program's own frame in a window of the platform (its
// runFrame on the CPU path, pacing off: update, draw, raster, present, messages):
//   N circles in a window: frame F ms, S frames/s (median of K), cpu C ms a frame
// The CPU time is the whole process's over the measured frames, each frame's share: on a
// machine that others share it changes less than the wall clock with their load.
//   frame_cost --parts   what the frame leans on that a platform gives: the C runtime's cos
//   (a disc's polygon), sinf (the sketch's pulse) and floor (a shape's rows), in ns a call,
//   and a band pool's wake of its threads for one frame, in us:
//   parts: cos C ns, sinf S ns, floor F ns, band pool run P us (T threads)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <string>
#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "core/run.h"
#include "sketch_frames.h"
#include "stats.h"
#ifdef _WIN32
#include "windows/cores.h"
using kit::windows::coresAvailable;
#else
#include "desktop/cores.h"
using kit::desktop::coresAvailable;
#endif

namespace {

// At least 60 frames and a second and a half, after 5 that warm the caches and the pool.
constexpr int kWarmFrames = 5, kFrames = 60;
constexpr double kMinMs = 1500;
constexpr int kBandsAFrame = (bench::kHeight + kit::kBandRows - 1) / kit::kBandRows;

void measure(int circles, kit::BandPool& pool) {
    ofApp app;
    bench::startSketch(app, 1234 + circles, circles);
    std::vector<uint32_t> image(size_t(bench::kWidth) * bench::kHeight);
    std::vector<double> update, raster, frame;
    const double start = bench::wallMs();
    double cpuStart = 0;
    for (int f = 0; f < kWarmFrames + kFrames || bench::wallMs() - start < kMinMs; ++f) {
        const double t0 = bench::wallMs();
        app.update();
        const double t1 = bench::wallMs();
        bench::recordFrame(app);
        kit::rasterize(kit::context().frame, image.data(), bench::kWidth, bench::kHeight, bench::kWidth,
                       pool);
        const double t2 = bench::wallMs();
        if (f < kWarmFrames) {
            cpuStart = bench::cpuMs();
            continue;
        }
        update.push_back(t1 - t0);
        raster.push_back(t2 - t1);
        frame.push_back(t2 - t0);
    }
    const double cpu = (bench::cpuMs() - cpuStart) / double(frame.size());
    kit::context().app = nullptr;
    const double median = bench::percentile(frame, 50);
    std::printf(
        "%d circles, %d threads, %s: update %.2f ms, raster %.2f ms, frame %.2f ms, %.1f frames/s (medians "
        "of %zu), "
        "cpu %.2f ms a frame\n",
        circles, pool.threads(), kit::rasterIsaName(kit::rasterIsa()), bench::percentile(update, 50),
        bench::percentile(raster, 50), median, 1000 / median, frame.size(), cpu);
    std::fflush(stdout);
}

void measureInWindow(int circles) {
    ofApp app;
    bench::startSketch(app, 1234 + circles, circles);
    std::vector<double> frame;
    const double start = bench::wallMs();
    double cpuStart = 0;
    for (int f = 0; f < kWarmFrames + kFrames || bench::wallMs() - start < kMinMs; ++f) {
        if (f == kWarmFrames) cpuStart = bench::cpuMs();
        const double t0 = bench::wallMs();
        kit::runFrame(app);
        if (f >= kWarmFrames) frame.push_back(bench::wallMs() - t0);
    }
    const double cpu = (bench::cpuMs() - cpuStart) / double(frame.size());
    kit::context().app = nullptr;
    const double median = bench::percentile(frame, 50);
    std::printf("%d circles in a window: frame %.2f ms, %.1f frames/s (median of %zu), cpu %.2f ms a frame\n",
                circles, median, 1000 / median, frame.size(), cpu);
    std::fflush(stdout);
}

// ns a call of f over a spread of arguments, the results summed so that none is left out.
template <class F>
double nsPerCall(F f) {
    constexpr int kArguments = 4096, kRepeats = 200;
    volatile double sink = 0;
    double sum = 0;
    const double t0 = bench::wallMs();
    for (int r = 0; r < kRepeats; ++r)
        for (int i = 0; i < kArguments; ++i) sum += f(i * 0.731 - 1500.3);
    sink = sum;
    (void)sink;
    return (bench::wallMs() - t0) * 1e6 / (double(kRepeats) * kArguments);
}

void measureParts(kit::BandPool& pool) {
    const double cosine = nsPerCall([](double x) { return std::cos(x * 1e-3); });
    const double sine = nsPerCall([](double x) { return double(sinf(float(x * 1e-2))); });
    const double floors = nsPerCall([](double x) { return std::floor(x); });
    constexpr int kRuns = 2000;
    int touched[kBandsAFrame] = {};
    const double t0 = bench::wallMs();
    for (int r = 0; r < kRuns; ++r) pool.forEachBand(kBandsAFrame, [&](int band) { ++touched[band]; });
    const double run = (bench::wallMs() - t0) * 1e3 / kRuns;
    std::printf("parts: cos %.1f ns, sinf %.1f ns, floor %.1f ns, band pool run %.1f us (%d threads)\n",
                cosine, sine, floors, run, pool.threads());
}

}  // namespace

int main(int argc, char** argv) {
    kit::limitRasterIsa(std::getenv("KIT_RASTER_ISA"));  // as a platform reads it at start
    std::vector<int> counts;
    bool window = false, parts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--window")
            window = true;
        else if (a == "--parts")
            parts = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {1000, 2000, 5000};
    kit::BandPool pool(coresAvailable());
    if (parts) {
        measureParts(pool);
        return 0;
    }
    std::string why;
    if (window) {
        if (!kit::openWindow(kit::systemPlatform(), {bench::kWidth, bench::kHeight}, false,
                             kit::DrawPath::Cpu, why)) {
            std::fprintf(stderr, "frame_cost: cannot open a window: %s\n", why.c_str());
            return 1;
        }
        kit::setPacing(false);
    }
    for (int n : counts) {
        measure(n, pool);
        if (window) measureInWindow(n);
    }
    if (window) kit::closeWindow();
    return 0;
}
