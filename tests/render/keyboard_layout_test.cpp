// Keys under other layouts: the X server's keyboard map is changed the way a person changes
// it (setxkbmap, xmodmap), then real key events for physical keys, by keycode, go through
// GLFW's callbacks to the sketch. What a key gives under the layout decides its code, not
// where it sits.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/context.h"
#include "desktop/platform.h"
#include "ofApp.h"
#include "window_harness.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace render {
namespace {

// The sketch, noting every key code it receives and each time the end-of-burst key comes.
struct KeyLog : ofApp {
    std::vector<int> pressed, released;
    int endsSeen = 0;
    void keyPressed(int key) override {
        if (key == kit::desktop::keyCode(GLFW_KEY_F12, 0))
            ++endsSeen;
        else
            pressed.push_back(key);
        ofApp::keyPressed(key);
    }
    void keyReleased(int key) override {
        if (key != kit::desktop::keyCode(GLFW_KEY_F12, 0)) released.push_back(key);
        ofApp::keyReleased(key);
    }
};

class KeyboardLayout : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor))
            << "no XTEST on this server";
        ASSERT_TRUE(setLayout("setxkbmap -layout us -option ''"));
        // Keyboard focus follows the pointer here: there is no window manager.
        int x = 0, y = 0;
        glfwGetWindowPos(kit::desktop::window(), &x, &y);
        XTestFakeMotionEvent(display, -1, x + 512, y + 384, CurrentTime);
        XSync(display, False);
    }
    void TearDown() override {
        EXPECT_TRUE(setLayout("setxkbmap -layout us -option ''"));
        if (display) XCloseDisplay(display);
        WindowTest::TearDown();
    }

    // Runs a keyboard tool against this test's display; they finish their change before
    // they exit, so every key sent after comes under the new map.
    ::testing::AssertionResult setLayout(const std::string& command) {
        const int status = std::system((command + " 2>&1").c_str());
        if (status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "'" << command << "' exited with " << status;
    }

    // The keycode of the physical key that gives `symbol` on the US layout.
    int usKey(KeySym symbol) {
        const int code = XKeysymToKeycode(display, symbol);
        EXPECT_NE(code, 0) << XKeysymToString(symbol);
        return code;
    }

    // Press and release; presses of one key at least a millisecond apart, as GLFW filters
    // presses stamped with the same millisecond as the last of that key.
    void tap(int keycode) {
        XTestFakeKeyEvent(display, static_cast<unsigned>(keycode), True, 1);
        XTestFakeKeyEvent(display, static_cast<unsigned>(keycode), False, CurrentTime);
    }

    // Sends F12 last and takes events until it has come: everything before it has too.
    ::testing::AssertionResult deliver(KeyLog& app) {
        const int ends = app.endsSeen;
        tap(XKeysymToKeycode(display, XK_F12));
        XSync(display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (app.endsSeen == ends) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "the keys did not arrive";
            glfwWaitEventsTimeout(0.05);
        }
        return ::testing::AssertionSuccess();
    }

    Display* display = nullptr;
};

TEST_F(KeyboardLayout, PhysicalKeysGiveWhatTheLayoutSays) {
    // Keycodes of the US layout's keys, taken while it is the layout.
    const int y = usKey(XK_y), z = usKey(XK_z), semicolon = usKey(XK_semicolon), minus = usKey(XK_minus),
              backspace = usKey(XK_BackSpace), del = usKey(XK_Delete), caps = usKey(XK_Caps_Lock);
    const struct {
        std::string layout;
        std::vector<int> keys, want;
    } cases[] = {
        {"setxkbmap -layout us", {y, z, semicolon, backspace, del}, {'y', 'z', ';', 127, 8}},
        // German: Z and Y change places; ö where the US layout has ';', ß where it has '-'.
        {"setxkbmap -layout de", {y, z, semicolon, minus, backspace}, {'z', 'y', 0xf6, 0xdf, 127}},
        {"setxkbmap -layout us -option caps:backspace", {caps, backspace}, {127, 127}},
        {"xmodmap -e 'keycode " + std::to_string(backspace) + " = Delete' -e 'keycode " +
             std::to_string(del) + " = BackSpace'",
         {backspace, del},
         {8, 127}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(setLayout("setxkbmap -layout us -option ''"));
        ASSERT_TRUE(setLayout(c.layout));
        KeyLog app;
        startApp(app);
        for (int key : c.keys) tap(key);
        ASSERT_TRUE(deliver(app));
        EXPECT_EQ(app.pressed, c.want);
        EXPECT_EQ(app.released, c.want);
        kit::context().app = nullptr;
    }
}

// Shift and Caps Lock choose the level the layout puts on the key: on the German layout the
// key at the US '/' gives '-' and, shifted, '_'.
TEST_F(KeyboardLayout, ModifiersChooseTheLayoutsLevel) {
    const int slash = usKey(XK_slash), z = usKey(XK_z), two = usKey(XK_2), shift = usKey(XK_Shift_L),
              capsLock = usKey(XK_Caps_Lock);
    ASSERT_TRUE(setLayout("setxkbmap -layout de"));
    KeyLog app;
    startApp(app);
    tap(slash);
    tap(two);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    tap(slash);
    tap(two);
    tap(z);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    tap(capsLock);  // on
    tap(z);
    tap(two);
    tap(capsLock);  // off
    ASSERT_TRUE(deliver(app));
    const int shiftCode = kit::desktop::keyCode(GLFW_KEY_LEFT_SHIFT, 0),
              capsCode = kit::desktop::keyCode(GLFW_KEY_CAPS_LOCK, 0);
    const std::vector<int> want = {'-', '2', shiftCode, '_', '"', 'Y', capsCode, 'Y', '2', capsCode};
    EXPECT_EQ(app.pressed, want);
}

}  // namespace
}  // namespace render
