// The sketch set up as every test and the benchmark start it: the kit's state before setup,
// a window of a given size, a fixed random seed so that nothing depends on the time it runs,
// and the application receiving events.
#pragma once

#include <cstdint>

#include "core/draw_list.h"

class ofBaseApp;
class ofApp;

namespace seeded {

constexpr uint32_t kSeed = 20240611;

// The kit as before any setup, in a width x height window, random numbers seeded.
void startKit(uint32_t seed = kSeed, int width = 1024, int height = 768);
// The same, then `app` receives events and is set up.
void startSketch(ofBaseApp& app, uint32_t seed = kSeed, int width = 1024, int height = 768);
// One frame of the sketch as the platforms run it (update, begin, draw), minus the rendering.
void stepFrame(ofBaseApp& app, int frames = 1);

// A seeded frame of the sketch in a 1024 x 768 window: `circles` pressed into the middle so
// that discs, cores and lines overlap many times over (and, with pastEdges, two more over the
// window's four edges), then seven frames stepped so that radii and positions vary.
kit::DrawList crowdedFrame(uint32_t seed, int circles, bool pastEdges = false);

}  // namespace seeded
