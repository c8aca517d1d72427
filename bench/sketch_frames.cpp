/*
 * Fills a seeded sketch through its own mouse handler, and records its drawing without an update.
 */
#include "sketch_frames.h"

#include "core/context.h"
#include "seeded_sketch.h"

namespace bench {

void addCircles(ofApp& app, int n) {
    for (int i = 0; i < n; ++i) {
        // Maps -1..1 onto the window: 0 gives x 512, y 384.
        const int x = int((ofRandomf() + 1) * 0.5f * kWidth), y = int((ofRandomf() + 1) * 0.5f * kHeight);
        app.mousePressed(x, y, 0);
    }
}

void startSketch(ofApp& app, unsigned seed, int circles) {
    // Seeds before the circles draw their random positions.
    seeded::startSketch(app, seed, kWidth, kHeight);
    addCircles(app, circles);
}

void recordFrame(ofApp& app) {
    kit::beginFrame();
    app.draw();
}

}  // namespace bench
