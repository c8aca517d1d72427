// The Windows window on the CPU path: its client area is the size asked for, frames are drawn
// into the image it presents, and a minimised window is not drawn while the sketch runs on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "sketch_fixture.h"
#include "windows/platform.h"

namespace {

class WindowsWindow : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        std::string why;
        ASSERT_TRUE(kit::windows::openWindow(1024, 768, false, why, kit::DrawPath::Cpu)) << why;
        kit::windows::setPacing(false);
    }
    void TearDown() override {
        kit::windows::closeWindow();
        SketchTest::TearDown();
    }

    // The top-left pixel of the frame last drawn, 0 before any.
    static uint32_t corner() {
        int w = 0, h = 0, stride = 0;
        const uint32_t* pixels = kit::windows::cpuFrame(w, h, stride);
        return pixels ? pixels[0] & 0xffffff : 0;
    }
    static HWND window() { return static_cast<HWND>(kit::windows::nativeWindow()); }
};

TEST_F(WindowsWindow, TheClientAreaIsTheSizeAskedFor) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(window(), &client));
    EXPECT_EQ(client.right - client.left, 1024);
    EXPECT_EQ(client.bottom - client.top, 768);
    EXPECT_EQ(kit::context().windowWidth, 1024);
    EXPECT_EQ(kit::context().windowHeight, 768);
}

TEST_F(WindowsWindow, AMinimisedWindowIsNotDrawnAndTheSketchRunsOn) {
    kit::context().style.background = {10, 20, 30, 255};
    kit::windows::runFrame(app);
    ASSERT_EQ(corner(), 0x0a141eu) << "a frame drawn with the background";

    kit::events::mousePressed(500, 400, 0);
    ASSERT_EQ(app.circles.size(), 1u);
    const float x = app.circles[0].x, y = app.circles[0].y;
    ShowWindow(window(), SW_MINIMIZE);
    kit::context().style.background = {200, 100, 50, 255};
    for (int frame = 0; frame < 5; ++frame) kit::windows::runFrame(app);
    EXPECT_EQ(corner(), 0x0a141eu) << "a minimised window was drawn";
    EXPECT_TRUE(app.circles[0].x != x || app.circles[0].y != y) << "the sketch should go on while minimised";

    ShowWindow(window(), SW_RESTORE);
    kit::windows::runFrame(app);
    EXPECT_EQ(corner(), 0xc86432u) << "the restored window should be drawn again";
    EXPECT_EQ(kit::context().windowWidth, 1024);
}

}  // namespace
