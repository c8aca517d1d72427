// A second statement of the sketch's frame, written from its rules and not from ofApp, to
// hold the real ofApp::update against bit for bit, and the checks a long stream of input
// runs after every event.
//
// The frame rule as stated: every pair of circles is tested on the positions from before the
// frame, and each pair closer than 35 reverses both circles; then every circle steps, oldest
// first: phase + 0.1 (in double, stored as float), radius from the sine of the phase mapped
// from [-1, 1] to [35, 70], centre plus speed, and a component reversed when the new centre
// is strictly outside that edge.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "MyCircle.h"

namespace model {

struct Circle {
    MyCircle now;          // what it must hold
    float bornX, bornY;    // where its press put it: its identity, with the speeds' sizes
    float sizeX, sizeY;    // |speedX|, |speedY| from setup
    bool updated = false;  // radius is defined from the first update on
};

class Sketch {
public:
    // The circle a press at (x, y) makes, with the speeds setup drew for it.
    void press(int x, int y, float speedX, float speedY) {
        Circle c;
        c.now = MyCircle{};
        c.now.x = static_cast<float>(x);
        c.now.y = static_cast<float>(y);
        c.now.speedX = speedX;
        c.now.speedY = speedY;
        c.now.minRadius = 35;
        c.now.maxRadius = 70;
        c.now.phase = 0;
        c.bornX = c.now.x;
        c.bornY = c.now.y;
        c.sizeX = std::fabs(speedX);
        c.sizeY = std::fabs(speedY);
        circles.push_back(c);
    }
    void backspace() {
        if (!circles.empty()) circles.pop_back();
    }

    // One frame in a window of width x height; returns the number of pairs tested.
    long long frame(int width, int height) {
        const size_t n = circles.size();
        before.resize(n);
        for (size_t i = 0; i < n; ++i) before[i] = {circles[i].now.x, circles[i].now.y};
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                const float dx = before[j].x - before[i].x, dy = before[j].y - before[i].y;
                if (std::sqrt(dx * dx + dy * dy) < 35.0f) {
                    ++contacts;
                    reverse(circles[i].now);
                    reverse(circles[j].now);
                }
            }
        for (Circle& c : circles) {
            step(c.now, width, height);
            c.updated = true;
        }
        return static_cast<long long>(n) * (n > 0 ? n - 1 : 0) / 2;
    }

    std::vector<Circle> circles;
    long long contacts = 0;

private:
    struct Point {
        float x, y;
    };
    std::vector<Point> before;

    static void reverse(MyCircle& c) {
        c.speedX = -c.speedX;
        c.speedY = -c.speedY;
    }
    static void step(MyCircle& c, int width, int height) {
        c.phase = static_cast<float>(static_cast<double>(c.phase) + 0.1);
        const float s = std::sin(c.phase);
        c.radius = 35.0f + (70.0f - 35.0f) * ((s - -1.0f) / (1.0f - -1.0f));
        c.x += c.speedX;
        c.y += c.speedY;
        // Past an edge the component points back inside, whatever it was.
        if (c.x < 0)
            c.speedX = std::fabs(c.speedX);
        else if (c.x > static_cast<float>(width))
            c.speedX = -std::fabs(c.speedX);
        if (c.y < 0)
            c.speedY = std::fabs(c.speedY);
        else if (c.y > static_cast<float>(height))
            c.speedY = -std::fabs(c.speedY);
    }
};

static_assert(sizeof(MyCircle) == 8 * sizeof(float), "compared as raw bytes");

// Every field but the radius, which has no value before the first update.
inline bool finiteButRadius(const MyCircle& c) {
    for (float v : {c.x, c.y, c.speedX, c.speedY, c.minRadius, c.maxRadius, c.phase})
        if (!std::isfinite(v)) return false;
    return true;
}

// The app's list against the model's, field by field where a field is defined: same
// circles, in creation order, every invariant held.
inline ::testing::AssertionResult sameCircles(const std::vector<MyCircle>& real, const Sketch& m) {
    if (real.size() != m.circles.size())
        return ::testing::AssertionFailure() << real.size() << " circles, expected " << m.circles.size();
    for (size_t i = 0; i < real.size(); ++i) {
        const MyCircle& r = real[i];
        const Circle& c = m.circles[i];
        auto fail = [&] {
            return ::testing::AssertionFailure()
                   << "circle " << i << " (born at " << c.bornX << ", " << c.bornY << "; |speed| " << c.sizeX
                   << ", " << c.sizeY << "): x " << r.x << " y " << r.y << " speed " << r.speedX << ", "
                   << r.speedY << " radius " << r.radius << " phase " << r.phase << "; expected x " << c.now.x
                   << " y " << c.now.y << " speed " << c.now.speedX << ", " << c.now.speedY << " radius "
                   << c.now.radius << " phase " << c.now.phase << ": ";
        };
        if (!finiteButRadius(r) || (c.updated && !std::isfinite(r.radius))) return fail() << "not finite";
        if (std::fabs(r.speedX) != c.sizeX || std::fabs(r.speedY) != c.sizeY)
            return fail() << "not this circle";
        if (r.minRadius != 35 || r.maxRadius != 70) return fail() << "pulse limits changed";
        if (c.updated && !(r.radius >= 35 && r.radius <= 70)) return fail() << "radius outside [35, 70]";
        if (c.updated) {
            if (std::memcmp(&r, &c.now, sizeof r) != 0) return fail() << "differs from the frame rule";
        } else if (r.x != c.now.x || r.y != c.now.y || r.speedX != c.now.speedX || r.speedY != c.now.speedY ||
                   r.phase != 0) {
            return fail() << "differs from its setup";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace model
