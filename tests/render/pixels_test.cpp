// What the sketch puts on screen, read back from the real window and compared with colours
// computed from the blend equation. Probes keep clear of every edge, where the renderers
// may legitimately differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/events.h"
#include "core/font.h"
#include "gl/render_gl2.h"
#include "ofApp.h"
#include "window_harness.h"

namespace render {
namespace {

const std::string kHelp = "Click to add, pres 'backspace' to delete";
constexpr double kPi = 3.14159265358979323846;

// The pixel whose centre lies nearest to distance d from (cx, cy) at angle a.
void pixelAt(double cx, double cy, double d, double a, int& x, int& y) {
    x = static_cast<int>(std::floor(cx + d * std::cos(a)));
    y = static_cast<int>(std::floor(cy + d * std::sin(a)));
}

// Pixels of the help text that its font sets, and the box its cells fill.
struct HelpText {
    std::vector<std::pair<int, int>> ink;
    int left = 20, top = 20 - kit::kFont.ascent, right = 0, bottom = 0;
    std::vector<uint8_t> mask;  // over the box, row by row
    HelpText() {
        right = left + kit::kFont.width * static_cast<int>(kHelp.size());
        bottom = top + kit::kFont.height;
        mask.assign(size_t(right - left) * (bottom - top), 0);
        for (size_t i = 0; i < kHelp.size(); ++i)
            for (int row = 0; row < kit::kFont.height; ++row)
                for (int col = 0; col < kit::kFont.width; ++col)
                    if (kit::kFont.rows[kit::glyphIndex(kHelp[i])][row] & (0x80 >> col)) {
                        const int x = left + kit::kFont.width * int(i) + col, y = top + row;
                        ink.emplace_back(x, y);
                        mask[size_t(y - top) * (right - left) + (x - left)] = 1;
                    }
    }
    bool isInk(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom &&
               mask[size_t(y - top) * (right - left) + (x - left)];
    }
};

// Every pixel of the frame: the help text's ink in textColour, black everywhere else.
::testing::AssertionResult onlyHelpText(const Frame& f, Rgb textColour) {
    static const HelpText text;
    int wrong = 0;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            ::testing::AssertionResult r = pixelNear(f, x, y, text.isInk(x, y) ? textColour : kBlack, 1);
            if (!r && wrong++ < 5) result << r.message() << "\n";
        }
    if (wrong) return result << wrong << " pixels wrong in all";
    return ::testing::AssertionSuccess();
}

// Every probe on the GL coverage renderer and on the CPU rasterizer.
using RendererTest = EachRendererTest;

TEST_P(RendererTest, EmptySketchShowsOnlyItsHelpTextInOpaqueWhite) {
    ofApp app;
    startApp(app);
    const Frame f = step(app);
    ASSERT_EQ(f.width, 1024);
    ASSERT_EQ(f.height, 768);
    ASSERT_GT(HelpText().ink.size(), 100u);
    EXPECT_TRUE(onlyHelpText(f, kWhite));
}

TEST_P(RendererTest, CircleIsCoreInsideVioletRingInsideBlack) {
    ofApp app;
    startApp(app);
    const float cx = 512, cy = 384;
    addStillCircle(app, cx, cy);
    const Frame f = step(app);
    const float r = app.circles[0].radius;
    ASSERT_NEAR(r, 54.25f, 0.01f);  // the first update's
    struct Probe {
        double distance;
        Rgb expected;
        const char* what;
    };
    const Probe probes[] = {
        {0, kCore, "centre"},         {20, kCore, "core"},          {33, kCore, "core, near its rim"},
        {37, kViolet, "ring, inner"}, {45, kViolet, "ring"},        {52, kViolet, "ring, outer"},
        {57, kBlack, "just outside"}, {120, kBlack, "far outside"},
    };
    for (const Probe& p : probes)
        for (int k = 0; k < 8; ++k) {
            int x, y;
            pixelAt(cx, cy, p.distance, k * kPi / 4 + 0.2, x, y);
            EXPECT_TRUE(pixelNear(f, x, y, p.expected)) << p.what << " at angle " << k;
        }
}

// The disc's polygon: between two vertices of a 20-gon of radius 300 its edge runs 3.7
// units inside the circle, a 100-gon's only 0.15. A pixel two units inside the circle at the
// middle of each 20-gon edge tells them apart.
TEST_P(RendererTest, DiscIsTheHundredSidedPolygonThatSetupAsksFor) {
    struct DiscApp : ofApp {
        int resolution = 0;  // 0 keeps what ofApp::setup chose
        void setup() override {
            ofApp::setup();
            if (resolution) ofSetCircleResolution(resolution);
        }
        void draw() override {
            ofSetColor(127, 0, 255, 100);
            ofDrawCircle(512, 384, 300);
        }
    };
    const double cx = 512, cy = 384, radius = 300;
    // Signed distance of a point outside a regular polygon with vertices from 0 degrees.
    auto outside = [&](double px, double py, int sides) {
        const double apothem = radius * std::cos(kPi / sides);
        double d = -1e9;
        for (int k = 0; k < sides; ++k) {
            const double mid = (2 * k + 1) * kPi / sides;
            d = std::max(d, (px - cx) * std::cos(mid) + (py - cy) * std::sin(mid) - apothem);
        }
        return d;
    };
    struct Case {
        int resolution;
        Rgb atEdgeMiddles;
    };
    for (const Case& c : {Case{0, kViolet}, Case{100, kViolet}, Case{20, kBlack}}) {
        DiscApp app;
        app.resolution = c.resolution;
        startApp(app);
        const Frame f = step(app);
        for (int k = 0; k < 20; ++k) {
            const double mid = (2 * k + 1) * kPi / 20;
            int x, y;
            pixelAt(cx, cy, radius - 2, mid, x, y);
            const double px = x + 0.5, py = y + 0.5;
            ASSERT_LT(std::hypot(px - cx, py - cy), radius - 1);
            ASSERT_GT(outside(px, py, 20), 1.0);
            ASSERT_LT(outside(px, py, 100), -1.0);
            EXPECT_TRUE(pixelNear(f, x, y, c.atEdgeMiddles))
                << "resolution " << c.resolution << ", edge " << k;
            // At the 20-gon's vertices both polygons reach the circle.
            pixelAt(cx, cy, radius - 2, 2 * k * kPi / 20, x, y);
            EXPECT_TRUE(pixelNear(f, x, y, kViolet)) << "resolution " << c.resolution << ", vertex " << k;
        }
        kit::context().app = nullptr;
    }
}

// Over a whole pulse the ring reaches exactly as far as the radius of that frame.
TEST_P(RendererTest, RingFollowsThePulse) {
    ofApp app;
    startApp(app);
    const float cx = 512, cy = 384;
    addStillCircle(app, cx, cy);
    float phase = 0, smallest = 70, largest = 35;
    for (int frame = 1; frame <= 70; ++frame) {
        const Frame f = step(app);
        phase = static_cast<float>(phase + 0.1);
        const float r = 35 + 35 * (std::sin(phase) + 1) / 2;
        ASSERT_NEAR(app.circles[0].radius, r, 1e-4) << "frame " << frame;
        smallest = std::min(smallest, r);
        largest = std::max(largest, r);
        for (int k = 0; k < 6; ++k) {
            const double a = k * kPi / 3 + 0.1;
            int x, y;
            pixelAt(cx, cy, r + 2.5, a, x, y);
            EXPECT_TRUE(pixelNear(f, x, y, kBlack)) << "beyond radius " << r << ", frame " << frame;
            if (r - 2.5 > 37.5) {
                pixelAt(cx, cy, r - 2.5, a, x, y);
                EXPECT_TRUE(pixelNear(f, x, y, kViolet)) << "within radius " << r << ", frame " << frame;
            }
        }
    }
    EXPECT_LT(smallest, 35.1f);
    EXPECT_GT(largest, 69.9f);
}

// The line from each circle to the one before it is drawn after the older circle and
// before the newer one, so it shows over the first and under the second.
TEST_P(RendererTest, LineLiesOverTheOlderCircleAndUnderTheNewer) {
    ofApp app;
    startApp(app);
    // Centres half a unit down, so that the line covers one row of pixels exactly.
    addStillCircle(app, 200, 400.5f);  // older
    addStillCircle(app, 800, 400.5f);  // newer
    const Frame f = step(app);
    const Rgb newerRingOverLine = over(kVioletPaint, 100, kLine);
    struct Probe {
        int x, y;
        Rgb expected;
        const char* what;
    };
    const Probe probes[] = {
        {500, 400, kLine, "line alone"},
        {500, 399, kBlack, "above the line"},
        {500, 401, kBlack, "below the line"},
        {245, 400, over(kWhite, 200, kViolet), "line over the older ring"},
        {220, 400, over(kWhite, 200, kCore), "line over the older core"},
        {180, 400, kCore, "older core beyond the line's end"},
        {220, 380, kCore, "older core off the line"},
        {755, 400, newerRingOverLine, "newer ring over the line"},
        {780, 400, over(kWhite, 200, newerRingOverLine), "newer core over the line"},
        {820, 400, kCore, "newer core beyond the line's end"},
        {780, 380, kCore, "newer core off the line"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(pixelNear(f, p.x, p.y, p.expected)) << p.what;
}

// No colour is set before the text: it takes the colour the last circle left, from the
// frame after the first circle is drawn, and keeps it when every circle is gone.
TEST_P(RendererTest, HelpTextTakesTheColourTheCirclesLeft) {
    ofApp app;
    startApp(app);
    const Rgb faded = over(kWhite, 200, kBlack);
    struct Moment {
        int add, remove;
        Rgb text;
        const char* what;
    };
    const Moment moments[] = {
        {0, 0, kWhite, "before any circle"},
        {1, 0, kWhite, "in the frame that first draws a circle"},
        {0, 0, faded, "once a circle has been drawn"},
        {2, 0, faded, "with three circles"},
        {0, 3, faded, "after every circle is deleted"},
        {0, 0, faded, "and frames later"},
    };
    for (const Moment& m : moments) {
        for (int i = 0; i < m.add; ++i) addStillCircle(app, 300 + 150 * float(app.circles.size()), 500);
        for (int i = 0; i < m.remove; ++i) kit::events::keyReleased(OF_KEY_BACKSPACE);
        const Frame f = step(app);
        const HelpText text;
        int wrongInk = 0, wrongGround = 0;
        for (int y = text.top - 4; y < text.bottom + 4; ++y)
            for (int x = text.left - 4; x < text.right + 4; ++x) {
                if (text.isInk(x, y))
                    wrongInk += !pixelNear(f, x, y, m.text, 1);
                else
                    wrongGround += !pixelNear(f, x, y, kBlack, 1);
            }
        EXPECT_EQ(wrongInk, 0) << m.what;
        EXPECT_EQ(wrongGround, 0) << m.what;
    }
    EXPECT_TRUE(app.circles.empty());
}

// After a resize a unit is still a pixel from the top-left corner, and circles turn at the
// new edges: the first frame that leaves the centre beyond an edge reverses that component.
TEST_P(RendererTest, ResizedWindowKeepsUnitsAndMovesTheEdges) {
    struct Size {
        int width, height;
    };
    for (Size s : {Size{600, 400}, Size{300, 700}, Size{1024, 768}}) {
        ASSERT_TRUE(resizeWindow(s.width, s.height));
        ofApp app;
        startApp(app);
        ASSERT_EQ(ofGetWidth(), s.width);
        ASSERT_EQ(ofGetHeight(), s.height);
        addStillCircle(app, 100, 100);
        MyCircle& mover = addStillCircle(app, s.width - 10.0f, s.height - 10.0f);
        mover.speedX = mover.speedY = 4;
        bool turned = false;
        for (int frame = 1; frame <= 6; ++frame) {
            const Frame f = step(app);
            ASSERT_EQ(f.width, s.width);
            ASSERT_EQ(f.height, s.height);
            // Next to the centre: the line to the mover starts at the centre itself.
            EXPECT_TRUE(pixelNear(f, 100, 96, kCore)) << s.width << "x" << s.height;
            EXPECT_TRUE(pixelNear(f, 80, 120, kCore)) << s.width << "x" << s.height;
            EXPECT_TRUE(pixelNear(f, 100, 70, kCore)) << s.width << "x" << s.height;
            EXPECT_TRUE(pixelNear(f, 100, 145, kViolet)) << s.width << "x" << s.height;
            EXPECT_TRUE(pixelNear(f, 100 + 60, 100 - 60, kBlack)) << s.width << "x" << s.height;
            const MyCircle& m = app.circles[1];
            const float expected = s.width - 10.0f + 4 * (frame <= 3 ? frame : 6 - frame);
            ASSERT_EQ(m.x, expected) << s.width << "x" << s.height << ", frame " << frame;
            ASSERT_EQ(m.y, expected - s.width + s.height);
            EXPECT_EQ(m.speedX < 0, frame >= 3) << "frame " << frame;
            EXPECT_EQ(m.speedY < 0, frame >= 3) << "frame " << frame;
            if (m.x > s.width) {
                turned = true;
                // Partly outside, still drawn: its core reaches into the corner.
                EXPECT_TRUE(pixelNear(f, s.width - 6, s.height - 6, kCore));
            }
        }
        EXPECT_TRUE(turned);
        kit::context().app = nullptr;  // the next resize must not reach this app once it is gone
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererTest, ::testing::Values(kit::DrawPath::Gpu, kit::DrawPath::Cpu),
                         rendererName);

}  // namespace
}  // namespace render
