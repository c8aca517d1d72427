/*
 * Resets the kit's context, sets the window size and seeds the random numbers, then attaches an
 * application and advances it frame by frame. The reset comes first, so the size and seed set
 * after it stand. crowdedFrame() runs that whole path and returns a copy of the last frame's
 * shapes.
 */
#include "seeded_sketch.h"

#include "core/context.h"
#include "kit.h"
#include "ofApp.h"

namespace seeded {

void startKit(uint32_t seed, int width, int height) {
    kit::resetContext();
    kit::context().windowWidth = width;
    kit::context().windowHeight = height;
    kit::seedRandom(seed);
}

void startSketch(ofBaseApp& app, uint32_t seed, int width, int height) {
    startKit(seed, width, height);
    kit::context().app = &app;
    app.setup();
}

void stepFrame(ofBaseApp& app, int frames) {
    for (int f = 0; f < frames; ++f) kit::advanceFrame(app);
}

kit::DrawList crowdedFrame(uint32_t seed, int circles, bool pastEdges) {
    ofApp app;
    startSketch(app, seed);
    for (int i = 0; i < circles; ++i) {
        // x is drawn before y; centres fall between 300 and 700 across and between 200 and 560
        // down.
        const int x = 300 + int((ofRandomf() + 1) * 200), y = 200 + int((ofRandomf() + 1) * 180);
        app.mousePressed(x, y, 0);
    }
    if (pastEdges) {
        app.mousePressed(10, 700, 0);  // over the left and bottom edges
        app.mousePressed(1015, 5, 0);  // over the right and top edges
    }
    stepFrame(app, 7);
    // `app` is local to this function, so the context must not keep its address after the return.
    kit::context().app = nullptr;
    return kit::context().frame;
}

}  // namespace seeded
