// The sketch as the benchmarks drive it: seeded, circles spread over its 1024 x 768 window.
#pragma once

#include "ofApp.h"

namespace bench {

constexpr int kWidth = 1024, kHeight = 768;

void addCircles(ofApp& app, int n);
// The kit reset, seeded and pointed at `app`, which is set up with `circles` circles.
void startSketch(ofApp& app, unsigned seed, int circles);
// The kit's work of a frame before any renderer: the draw list recorded afresh.
void recordFrame(ofApp& app);

}  // namespace bench
