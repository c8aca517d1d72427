// The contact rule's cost per pair: ofApp::update over all pairs of circles.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benches.h"
#include "core/context.h"
#include "seeded_sketch.h"
#include "sketch_frames.h"
#include "stats.h"

namespace bench {

void benchContactRule() {
    std::printf("\n  contact rule (ofApp::update, all pairs)\n");
    for (int n : {1000, 10000}) {
        seeded::startKit(99, kWidth, kHeight);
        ofApp app;
        addCircles(app, n);
        // Ten times the circles make about a hundred times the pairs, so the larger count runs
        // fewer frames.
        const int frames = n >= 10000 ? 5 : 50;
        std::vector<double> ms;
        for (int f = 0; f < frames; ++f) {
            const double t0 = wallMs();
            app.update();
            ms.push_back(wallMs() - t0);
        }
        std::sort(ms.begin(), ms.end());
        // Each unordered pair counts once: n = 1000 gives 499500, so a 1 ms median prints as 2.00
        // ns a pair. With 50 samples the median is the upper middle one, index 25.
        const double pairs = double(n) * (n - 1) / 2, median = ms[ms.size() / 2];
        std::printf("  n = %5d: %8.3f ms a frame, %6.2f ns a pair\n", n, median, median * 1e6 / pairs);
    }
}

}  // namespace bench
