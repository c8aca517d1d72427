#pragma once

// One circle of the sketch: a plain record the application reads and writes directly.
class MyCircle {
public:
    void setup(float x, float y);
    void update();
    // Leaves the drawing colour at white, alpha 200; the application's lines rely on it.
    void draw();

    float x;
    float y;
    float speedX;
    float speedY;
    float minRadius;  // also the white core's radius and the contact distance
    float maxRadius;
    float radius;
    float phase;
};
