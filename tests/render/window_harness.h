// The real window every render test draws into, opened once per process (again when a test
// asks for another renderer), and what the tests read back from it: the frame just drawn,
// before it is shown, from the GL back buffer or the CPU path's image.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/renderer_choice.h"
#include "kit.h"
#include "ofApp.h"

namespace render {

struct Rgb {
    int r, g, b;
};

// src at alpha over dst, as the blend unit gives it: src*a + dst*(1-a), rounded to 8 bits.
constexpr Rgb over(Rgb src, int alpha, Rgb dst) {
    const double a = alpha / 255.0;
    auto mix = [a](int s, int d) { return static_cast<int>(s * a + d * (1 - a) + 0.5); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b)};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kVioletPaint{127, 0, 255};  // always drawn at alpha 100
constexpr Rgb kViolet = over(kVioletPaint, 100, kBlack);
constexpr Rgb kCore = over(kWhite, 200, kViolet);
constexpr Rgb kLine = over(kWhite, 200, kBlack);

// Pixels of one frame, in window units from the top-left corner.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // bottom row first, as OpenGL reads it
    Rgb at(int x, int y) const;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The pixel at (x, y) within tolerance of each channel of expected.
::testing::AssertionResult pixelNear(const Frame& f, int x, int y, Rgb expected, int tolerance = 2);

// The frame as drawn so far: the back buffer, or on the CPU path the image to be presented.
Frame readFrame();
// What the X server shows in the window now.
Frame readWindow();
// Runs one real frame of app and returns its pixels.
Frame step(ofBaseApp& app);
// Runs frames without reading them back.
void stepFrames(ofBaseApp& app, int count);

// Resizes the real window and waits, polling events, until the new size has reached the
// kit through its size callback.
::testing::AssertionResult resizeWindow(int width, int height);

// Back to a fresh kit for app, as the runner starts it: default style, the window's size,
// the given random seed, app receiving events, app.setup() done.
void startApp(ofBaseApp& app, uint32_t seed = 1);

// A circle made by a press like any other, then put at (x, y) and stopped.
MyCircle& addStillCircle(ofApp& app, float x, float y);

// The window drawn by the renderer `path` asks for, reopened if it is drawn by another.
void useWindowDrawnBy(kit::DrawPath path);
const char* pathName(kit::DrawPath path);

// Every render test: a 1024 x 768 window, the renderer the program would get, a fresh kit.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual kit::DrawPath path() const { return kit::DrawPath::Auto; }
};

// The same, drawn by each renderer in turn.
class EachRendererTest : public WindowTest, public ::testing::WithParamInterface<kit::DrawPath> {
protected:
    kit::DrawPath path() const override { return GetParam(); }
};
std::string rendererName(const ::testing::TestParamInfo<kit::DrawPath>& info);

}  // namespace render
