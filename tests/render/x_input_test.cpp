// Input faster than frames, as a person or a stuck key can give it: real X events made by
// the X server's test extension, through GLFW's callbacks into the sketch. Each burst ends
// with a key the sketch ignores; events on one connection arrive in order, so once that key
// is seen the whole burst has been delivered.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

#include "core/context.h"
#include "core/events.h"
#include "desktop/platform.h"
#include "ofApp.h"
#include "window_harness.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace render {
namespace {

// The sketch, noting each press as it arrives and each time the end-of-burst key does.
struct WatchedApp : ofApp {
    std::vector<std::pair<int, int>> pressedAt;
    int endsSeen = 0;
    void mousePressed(int x, int y, int button) override {
        pressedAt.emplace_back(x, y);
        ofApp::mousePressed(x, y, button);
    }
    void keyPressed(int key) override {
        if (key == kit::desktop::keyCode(GLFW_KEY_F12, 0)) ++endsSeen;
        ofApp::keyPressed(key);
    }
};

class RealInput : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A connection of its own, as another client's input would come.
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor))
            << "no XTEST on this server";
        glfwGetWindowPos(kit::desktop::window(), &windowX, &windowY);
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        WindowTest::TearDown();
    }

    void click(int x, int y) {
        XTestFakeMotionEvent(display, -1, windowX + x, windowY + y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    // One press and release. Presses of one key come at least a millisecond apart, as from
    // any keyboard: GLFW drops a press stamped with the same millisecond as the previous
    // press of that key (its filter for the duplicates that input methods send), and then
    // the release that follows it.
    void tap(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, 1);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    // Sends the end-of-burst key, waits until the server has made every event, then takes
    // them, as the frame loop does at the end of a frame, until that key has come through.
    ::testing::AssertionResult deliver(WatchedApp& app) {
        const int ends = app.endsSeen;
        tap(XK_F12);
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (app.endsSeen == ends) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "the burst did not arrive";
            glfwWaitEventsTimeout(0.05);
        }
        return ::testing::AssertionSuccess();
    }

    Display* display = nullptr;
    int windowX = 0, windowY = 0;
};

// Dozens of presses and deletions between two frames, each press at its own position: all
// handled, in order, each press where the pointer was when it was made.
TEST_F(RealInput, PressesAndDeletionsFasterThanFramesArriveInOrder) {
    WatchedApp app;
    startApp(app);
    // Keyboard focus follows the pointer here: there is no window manager.
    XTestFakeMotionEvent(display, -1, windowX + 512, windowY + 384, CurrentTime);
    stepFrames(app, 1);
    std::mt19937 rng(31);
    std::vector<std::pair<int, int>> clicks, expected;
    for (int i = 0; i < 60; ++i) {
        if (rng() % 4 == 0) {
            tap(XK_BackSpace);
            if (!expected.empty()) expected.pop_back();
        } else {
            const std::pair<int, int> at{40 + static_cast<int>(rng() % 940),
                                         60 + static_cast<int>(rng() % 660)};
            click(at.first, at.second);
            clicks.push_back(at);
            expected.push_back(at);
        }
    }
    ASSERT_TRUE(deliver(app));
    EXPECT_EQ(app.pressedAt, clicks);
    std::vector<std::pair<int, int>> circles;
    for (const MyCircle& c : app.circles) circles.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(circles, expected);
    stepFrames(app, 1);
    EXPECT_EQ(app.circles.size(), expected.size());
}

// The window moves under a still pointer, and X reports no motion for that: presses queued
// between two frames, with moves among them, each land where the pointer was over the window
// as it stood then, not where an earlier position or a later move would put them.
TEST_F(RealInput, PressesBetweenWindowMovesLandUnderThePointer) {
    WatchedApp app;
    startApp(app);
    const Window xwindow = glfwGetX11Window(kit::desktop::window());
    int pointerX = windowX + 600, pointerY = windowY + 450;  // on the screen
    XTestFakeMotionEvent(display, -1, pointerX, pointerY, CurrentTime);
    stepFrames(app, 1);
    const struct {
        int dx, dy;    // the window's move from where it started
        bool pointer;  // the pointer moves too, after the window
    } steps[] = {{130, 70, false}, {40, 150, false}, {40, 150, true}, {200, 10, false}, {0, 0, false}};
    std::vector<std::pair<int, int>> expected;
    for (const auto& step : steps) {
        XMoveWindow(display, xwindow, windowX + step.dx, windowY + step.dy);
        if (step.pointer) {
            pointerX += 50, pointerY -= 30;
            XTestFakeMotionEvent(display, -1, pointerX, pointerY, CurrentTime);
        }
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            expected.emplace_back(pointerX - windowX - step.dx, pointerY - windowY - step.dy);
        }
    }
    ASSERT_TRUE(deliver(app));
    EXPECT_EQ(app.pressedAt, expected);
}

// A burst of thousands of Backspace releases removes one circle each, newest first, and
// those beyond the last circle do nothing.
TEST_F(RealInput, BackspaceBurstRemovesOneNewestCircleARelease) {
    struct Case {
        int circles, releases;
    };
    for (const Case c : {Case{2500, 2000}, Case{600, 900}}) {
        WatchedApp app;
        startApp(app);
        XTestFakeMotionEvent(display, -1, windowX + 512, windowY + 384, CurrentTime);
        for (int i = 0; i < c.circles; ++i) kit::events::mousePressed(i % 1000, i / 1000, 0);
        const std::vector<MyCircle> made = app.circles;
        for (int i = 0; i < c.releases; ++i) tap(XK_BackSpace);
        ASSERT_TRUE(deliver(app));
        const size_t left = static_cast<size_t>(std::max(c.circles - c.releases, 0));
        ASSERT_EQ(app.circles.size(), left) << c.releases << " releases on " << c.circles << " circles";
        for (size_t i = 0; i < left; ++i) {
            EXPECT_EQ(app.circles[i].x, made[i].x);
            EXPECT_EQ(app.circles[i].y, made[i].y);
            EXPECT_EQ(app.circles[i].speedX, made[i].speedX);
        }
        stepFrames(app, 1);
        EXPECT_EQ(app.circles.size(), left);
        kit::context().app = nullptr;
    }
}

}  // namespace
}  // namespace render
