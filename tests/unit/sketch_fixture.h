// Shared set-up for tests that drive the sketch and the kit core without a window.
#pragma once

#include <gtest/gtest.h>

#include "MyCircle.h"
#include "core/context.h"
#include "core/events.h"
#include "ofApp.h"
#include "seeded_sketch.h"

// Every test starts from the kit's state before setup, in the sketch's 1024 x 768 window, with
// a fixed random seed so that no test depends on the time it runs.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override { seeded::startKit(); }
    void TearDown() override { kit::resetContext(); }
};

// The kit as above with a set-up sketch receiving its events.
class SketchTest : public KitTest {
protected:
    void SetUp() override { seeded::startSketch(app); }
    ofApp app;
};

using seeded::stepFrame;

// A circle set up at (x, y) whose random velocity is replaced by a chosen one.
inline MyCircle circleAt(float x, float y, float speedX, float speedY) {
    MyCircle c{};
    c.setup(x, y);
    c.speedX = speedX;
    c.speedY = speedY;
    return c;
}
