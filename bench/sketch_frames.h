// The sketch as the benchmarks drive it: seeded, circles spread over its 1024 x 768 window.
#pragma once

#include "ofApp.h"

namespace bench {

constexpr int kWidth = 1024, kHeight = 768;

void addCircles(ofApp& app, int n);
// The kit reset, seeded and pointed at `app`, which is set up with `circles` circles.
void startSketch(ofApp& app, unsigned seed, int circles);
// The draw half of the kit's frame (core's advanceFrame), for benchmarks that time the
// sketch's update apart from it.
void recordFrame(ofApp& app);

}  // namespace bench
