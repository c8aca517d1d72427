#include "ofApp.h"

void ofApp::setup() {
    ofBackground(0, 255);
    ofSetCircleResolution(100);
}

void ofApp::update() {
    const size_t n = circles.size();
    for (size_t i = 0; i < n; i++) {
        // Circles after i have not moved yet this frame, so every pair is tested once, on
        // the positions from before the frame.
        for (size_t j = i + 1; j < n; j++) {
            const float d = ofDist(circles[i].x, circles[i].y, circles[j].x, circles[j].y);
            if (d < circles[j].minRadius) {
                circles[i].speedX = -circles[i].speedX;
                circles[i].speedY = -circles[i].speedY;
                circles[j].speedX = -circles[j].speedX;
                circles[j].speedY = -circles[j].speedY;
            }
        }
        circles[i].update();
    }
}

void ofApp::draw() {
    // No colour is set first: the text takes whatever the last circle left, white alpha 200
    // once any circle has been drawn.
    ofDrawBitmapString("Click to add, pres 'backspace' to delete", 20, 20);
    for (size_t i = 0; i < circles.size(); i++) {
        if (i > 0) ofDrawLine(circles[i].x, circles[i].y, circles[i - 1].x, circles[i - 1].y);
        circles[i].draw();
    }
}

void ofApp::keyPressed(int /*key*/) {}

void ofApp::keyReleased(int key) {
    if (key == OF_KEY_BACKSPACE && !circles.empty()) circles.pop_back();
}

void ofApp::mouseMoved(int /*x*/, int /*y*/) {}

void ofApp::mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}

void ofApp::mousePressed(int x, int y, int /*button*/) {
    MyCircle circle{};  // no indeterminate fields, even before the first update
    circle.setup(static_cast<float>(x), static_cast<float>(y));
    circles.push_back(circle);
}

void ofApp::mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}

void ofApp::mouseEntered(int /*x*/, int /*y*/) {}

void ofApp::mouseExited(int /*x*/, int /*y*/) {}

void ofApp::windowResized(int /*w*/, int /*h*/) {}

void ofApp::dragEvent(ofDragInfo /*dragInfo*/) {}

void ofApp::gotMessage(ofMessage /*msg*/) {}
