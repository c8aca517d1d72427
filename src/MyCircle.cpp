#include "MyCircle.h"

#include <cmath>

#include "kit.h"

void MyCircle::setup(float x_, float y_) {
    x = x_;
    y = y_;
    minRadius = 35.0f;
    maxRadius = 70.0f;
    phase = 0.0f;
    speedX = ofRandomf() * 5.0f;
    speedY = ofRandomf() * 5.0f;
    // radius is first set by update, which always runs before the first draw.
}

void MyCircle::update() {
    phase = static_cast<float>(phase + 0.1);  // summed in double, stored as float
    const float s = sinf(phase);
    radius = ofMap(s, -1, 1, minRadius, maxRadius, false);

    x += speedX;
    y += speedY;
    // Once the centre is strictly outside, its speed across that edge points back in. Merely
    // negating it would trap a circle that a shrinking window or a contact left outside,
    // flipping between two positions beyond the edge for ever.
    if (x < 0)
        speedX = std::fabs(speedX);
    else if (x > static_cast<float>(ofGetWidth()))
        speedX = -std::fabs(speedX);
    if (y < 0)
        speedY = std::fabs(speedY);
    else if (y > static_cast<float>(ofGetHeight()))
        speedY = -std::fabs(speedY);
}

void MyCircle::draw() {
    ofSetColor(127, 0, 255, 100);
    ofDrawCircle(x, y, radius);
    ofSetColor(ofColor::white, 200);
    ofDrawCircle(x, y, minRadius);
}
