/*
 * Holds the sketch's circles: a mouse press appends one, releasing backspace drops the newest, and
 * draw joins neighbours in the vector with lines.
 */
#pragma once

#include <vector>

#include "MyCircle.h"
#include "kit.h"

class ofApp : public ofBaseApp {
public:
    void setup() override;
    // Each contact negates both circles' speeds, so a circle with two contacts in one frame keeps
    // its heading.
    void update() override;
    void draw() override;

    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseEntered(int x, int y) override;
    void mouseExited(int x, int y) override;
    void windowResized(int w, int h) override;
    void dragEvent(ofDragInfo dragInfo) override;
    void gotMessage(ofMessage msg) override;

    std::vector<MyCircle> circles;  // creation order, oldest first
};
