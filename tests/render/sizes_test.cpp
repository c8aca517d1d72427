// Window sizes a desktop can give: none at all (minimised), a single pixel, and a seeded
// stream of real resizes, presses and deletions with frames drawn and read in between.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "circle_model.h"
#include "core/context.h"
#include "core/events.h"
#include "core/run.h"
#include "desktop/platform.h"
#include "gl/render_gl2.h"
#include "ofApp.h"
#include "window_harness.h"

namespace render {
namespace {

// The probes that show a still circle at (512, 384) drawn right in its first frames.
void expectStillCircleAtCentre(const Frame& f, const char* when) {
    EXPECT_TRUE(pixelNear(f, 512, 384 - 20, kCore)) << when;
    EXPECT_TRUE(pixelNear(f, 512 + 45, 384, kViolet)) << when;
    EXPECT_TRUE(pixelNear(f, 512, 384 + 80, kBlack)) << when;
}

// The GL renderer's own: a framebuffer or window of no size (a minimised window) draws
// nothing at all, not even the clear, whatever the list holds.
class GlWindowTest : public WindowTest {
protected:
    kit::DrawPath path() const override { return kit::DrawPath::Gpu; }
};

TEST_F(GlWindowTest, ZeroSizedDrawLeavesTheFramebufferAlone) {
    ofApp app;
    startApp(app);
    addStillCircle(app, 512, 384);
    kit::DrawList loud;
    loud.background = {255, 0, 0, 255};
    loud.shapes.push_back(kit::Shape::disc({0, 255, 0, 255}, 100, 512, 384, 400));
    struct Sizes {
        int fbW, fbH, winW, winH;
    };
    const Sizes zeros[] = {{0, 0, 0, 0},         {0, 0, 1024, 768},    {1024, 768, 0, 0},
                           {0, 768, 1024, 768},  {1024, 0, 1024, 768}, {1024, 768, 0, 768},
                           {1024, 768, 1024, 0}, {-1, -1, 1024, 768}};
    Frame before;
    std::vector<Frame> after;
    kit::runFrame(app, [&] {
        before = readFrame();
        for (const Sizes& z : zeros) {
            kit::gl2::drawFrame(loud, z.fbW, z.fbH, z.winW, z.winH);
            after.push_back(readFrame());
        }
    });
    expectStillCircleAtCentre(before, "the frame itself");
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(before.rgba == after[i].rgba)
            << "drawFrame(" << zeros[i].fbW << ", " << zeros[i].fbH << ", " << zeros[i].winW << ", "
            << zeros[i].winH << ") drew";
    expectStillCircleAtCentre(step(app), "the next frame");
}

// Told the window has no size, the loop goes on updating; told it is back, the next frame
// draws as if nothing had happened.
TEST_F(WindowTest, LoopGoesOnThroughAMinimisedWindow) {
    ofApp app;
    startApp(app);
    addStillCircle(app, 512, 384);
    stepFrames(app, 1);
    kit::events::windowResized(0, 0);
    stepFrames(app, 5);
    EXPECT_FLOAT_EQ(app.circles[0].phase, 0.6f);
    kit::events::windowResized(1024, 768);
    const Frame f = step(app);
    EXPECT_FLOAT_EQ(app.circles[0].phase, 0.7f);
    ASSERT_EQ(f.width, 1024);
    expectStillCircleAtCentre(f, "after the window came back");
}

TEST_F(WindowTest, SinglePixelWindowShowsWhatCoversItsPixel) {
    ASSERT_TRUE(resizeWindow(1, 1));
    ofApp app;
    startApp(app);
    ASSERT_EQ(ofGetWidth(), 1);
    model::Sketch m;
    addStillCircle(app, 0.5f, 0.5f);
    m.press(0, 0, 0, 0);
    m.circles[0].now.x = m.circles[0].now.y = 0.5f;
    Frame f = step(app);
    m.frame(1, 1);
    ASSERT_EQ(f.width, 1);
    ASSERT_EQ(f.height, 1);
    EXPECT_TRUE(pixelNear(f, 0, 0, kCore));
    // Circles piled on the one pixel and on its edges: every frame has contacts and bounces.
    for (int i = 0; i < 30; ++i) {
        kit::events::mousePressed(i % 3, i % 2, 0);
        m.press(i % 3, i % 2, app.circles.back().speedX, app.circles.back().speedY);
    }
    for (int i = 0; i < 100; ++i) {
        f = step(app);
        m.frame(1, 1);
        ASSERT_EQ(f.width, 1);
        ASSERT_TRUE(model::sameCircles(app.circles, m)) << "frame " << i;
    }
}

// Real resizes in a seeded stream of presses, deletions and frames, with the frame rule
// checked after every frame and, now and then, a zero-sized draw in the middle of a frame.
TEST_F(WindowTest, SurvivesAStreamOfRealResizes) {
    ofApp app;
    startApp(app, 99);
    model::Sketch m;
    std::mt19937 rng(4242);
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1024, 768}, {600, 400}, {1, 1}, {1, 300}, {300, 1}, {800, 600}, {2, 2}};
    long long frames = 0, pairs = 0, resizes = 0;
    size_t peak = 0;
    kit::DrawList empty;
    const auto start = std::chrono::steady_clock::now();
    auto press = [&](int x, int y) {
        kit::events::mousePressed(x, y, 0);
        m.press(x, y, app.circles.back().speedX, app.circles.back().speedY);
    };
    int w = 1024, h = 768;  // as asked for; the model does not take it from the kit
    for (int round = 0; round < 400; ++round) {
        const unsigned roll = rng() % 100;
        if (roll < 6) {
            const Size s = sizes[rng() % (sizeof sizes / sizeof *sizes)];
            ASSERT_TRUE(resizeWindow(s.w, s.h));
            w = s.w;
            h = s.h;
            ++resizes;
        } else if (roll < 9) {
            kit::events::windowResized(0, 0);  // minimised, as far as the kit knows
            w = h = 0;
            ++resizes;
        }
        // Toward a peak of about 1500 circles by round 200, then back down.
        const int burst = static_cast<int>(rng() % 25);
        const bool growing = round < 200;
        for (int i = 0; i < burst; ++i) {
            if ((rng() % 10 < 8) == growing) {
                const int x = static_cast<int>(rng() % (w + 41)) - 20;
                press(x, static_cast<int>(rng() % (h + 41)) - 20);
            } else {
                kit::events::keyReleased(OF_KEY_BACKSPACE);
                m.backspace();
            }
        }
        ASSERT_TRUE(model::sameCircles(app.circles, m)) << "round " << round;
        peak = std::max(peak, app.circles.size());
        const bool zeroDraw = rng() % 10 == 0;
        Frame f;
        bool drawn = false;
        kit::runFrame(app, [&] {
            if (zeroDraw && kit::drawPath() == kit::DrawPath::Gpu) kit::gl2::drawFrame(empty, 0, 0, 0, 0);
            f = readFrame();
            drawn = true;
        });
        ASSERT_EQ(drawn, w > 0) << "a frame is drawn exactly when the window has a size, frame " << frames;
        pairs += m.frame(w, h);
        ++frames;
        ASSERT_TRUE(model::sameCircles(app.circles, m)) << "frame " << frames;
        int fbW, fbH;
        glfwGetFramebufferSize(kit::desktop::window(), &fbW, &fbH);
        if (drawn) {
            ASSERT_EQ(f.width, fbW);
        }
    }
    // And it still draws right.
    while (!app.circles.empty()) kit::events::keyReleased(OF_KEY_BACKSPACE);
    ASSERT_TRUE(resizeWindow(1024, 768));
    addStillCircle(app, 512, 384);
    expectStillCircleAtCentre(step(app), "after the stream");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(peak, 1000u);
    std::printf("window stream: %lld frames, %lld resizes, peak %zu circles, %lld pairs checked, %.2f s\n",
                frames, resizes, peak, pairs, seconds);
}

}  // namespace
}  // namespace render
