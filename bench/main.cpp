// Frame cost of the renderers, side by side in one run, on the real sketch's frames, each
// beside the blend limit of the same frame (blend_limit.h); then the rasterizer alone at 1
// and 2 threads against that limit, the contact rule's cost per pair, the memory held per
// circle and the allocations of a steady frame. One file per benchmark.
//   sketch_bench [--quick] [--limit]   --limit: only the rasterizer against the limit, no X
// Run under an X server; llvmpipe's thread count comes from LP_NUM_THREADS.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "benches.h"
#include "core/run.h"
#include "desktop/platform.h"
#include "offscreen.h"
#include "sketch_frames.h"
#include "x_presenter.h"

namespace {

void report(const char* what, double value, const char* unit, bool met) {
    std::printf("  %-52s %8.3f %-3s %s\n", what, value, unit, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    double budgetMs = 4000;
    std::vector<int> counts = {0, 100, 1000, 5000};
    bool limitOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            budgetMs = 500;
            counts = {0, 100, 1000};
        }
        if (a == "--limit") limitOnly = true;
    }
    if (limitOnly) {
        bench::benchAgainstLimit(counts.data(), int(counts.size()), budgetMs);
        return 0;
    }
    std::string why;
    if (!kit::openWindow(kit::systemPlatform(), {bench::kWidth, bench::kHeight}, false, kit::DrawPath::Gpu, why)) {
        std::fprintf(stderr, "sketch_bench: cannot open a window: %s\n", why.c_str());
        return 1;
    }
    kit::setPacing(false);
    bench::CpuTarget cpu;
    if (!cpu.open(why)) {
        std::fprintf(stderr, "sketch_bench: %s\n", why.c_str());
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf(
        "renderer: %s; LP_NUM_THREADS=%s; cpu renderer threads %d (cores available), presented by %s; "
        "%dx%d\n",
        glGetString(GL_RENDERER), threads ? threads : "(default)", cpu.pool.threads(),
        cpu.presenter.sharedMemory() ? "XShmPutImage" : "XPutImage", bench::kWidth, bench::kHeight);

    offscreen::Target single(bench::kWidth, bench::kHeight, 0), multi(bench::kWidth, bench::kHeight, 4);
    if (!single.ok() || !multi.ok()) {
        std::fprintf(stderr, "sketch_bench: no framebuffer objects\n");
        return 1;
    }
    std::printf("multisampled reference: %d samples granted\n", multi.samples());
    std::vector<std::pair<int, bench::RendererTargets>> results;
    for (int n : counts) results.push_back({n, bench::benchRenderers(n, budgetMs, single, multi, cpu)});
    bench::benchAgainstLimit(counts.data(), int(counts.size()), budgetMs / 2);
    bench::benchContactRule();
    bench::benchMemory(cpu);
    bench::benchAllocations(cpu, single);

    std::printf(
        "\n  cpu renderer against its targets, on %d threads (the targets are set for 2 cores: the\n"
        "  benchmark and X server under taskset -c 0,1, LP_NUM_THREADS=2)\n",
        cpu.pool.threads());
    for (const auto& [n, t] : results) {
        char what[80];
        if (n == 0) {
            report("idle (text only): cpu time a frame <= 1 ms", t.cpuCpuMs, "ms", t.cpuCpuMs <= 1);
        } else if (n == 100) {
            report("n = 100: frame <= 0.5 x coverage renderer's", t.cpuOverCoverage, "x",
                   t.cpuOverCoverage <= 0.5);
        } else if (n == 1000) {
            report("n = 1000: median <= 15 ms", t.cpuMedian, "ms", t.cpuMedian <= 15);
            report("n = 1000: 95th percentile <= 16.7 ms", t.cpuP95, "ms", t.cpuP95 <= 16.7);
            report("n = 1000: <= 0.4 x fill floor", t.cpuOverFloor, "x", t.cpuOverFloor <= 0.4);
            report("n = 1000: >= 5 x faster than coverage renderer", t.coverageOverCpu, "x",
                   t.coverageOverCpu >= 5);
        } else if (n == 5000) {
            report("n = 5000: <= 0.4 x fill floor", t.cpuOverFloor, "x", t.cpuOverFloor <= 0.4);
        } else {
            std::snprintf(what, sizeof what, "n = %d: x fill floor", n);
            report(what, t.cpuOverFloor, "x", true);
        }
    }
    cpu.close();
    kit::closeWindow();
    return 0;
}
