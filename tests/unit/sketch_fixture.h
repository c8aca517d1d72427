// Shared set-up for tests that drive the sketch and the kit core without a window.
#pragma once

#include <gtest/gtest.h>

#include "MyCircle.h"
#include "core/context.h"
#include "core/events.h"
#include "ofApp.h"

// Every test starts from the kit's state before setup, in the sketch's 1024 x 768 window, with
// a fixed random seed so that no test depends on the time it runs.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::resetContext();
        kit::context().windowWidth = 1024;
        kit::context().windowHeight = 768;
        kit::seedRandom(20240611);
    }
    void TearDown() override { kit::resetContext(); }
};

// The kit as above with a set-up sketch receiving its events.
class SketchTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        kit::context().app = &app;
        app.setup();
    }
    ofApp app;
};

// One pass of the frame loop as the platform runs it, minus the GL work.
inline void stepFrame(ofApp& app) {
    app.update();
    kit::beginFrame();
    app.draw();
}

// A circle set up at (x, y) whose random velocity is replaced by a chosen one.
inline MyCircle circleAt(float x, float y, float speedX, float speedY) {
    MyCircle c{};
    c.setup(x, y);
    c.speedX = speedX;
    c.speedY = speedY;
    return c;
}
