// The Windows window on the CPU path: its client area is the size asked for, frames are drawn
// into the image it presents, and a minimised window is not drawn while the sketch runs on.
// At 100 % the frame is core's rasterizer's to the bit; moved to a monitor at 150 % the window
// takes the size Windows suggests, draws at that density and maps presses back to units; a
// resize shows the background in what it uncovers before the next frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/raster.h"
#include "core/run.h"
#include "sketch_fixture.h"
#include "windows/platform.h"

namespace {

class WindowsWindow : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        std::string why;
        ASSERT_TRUE(kit::openWindow(kit::systemPlatform(), {1024, 768}, false, kit::DrawPath::Cpu, why))
            << why;
        kit::setPacing(false);
    }
    void TearDown() override {
        kit::closeWindow();
        SketchTest::TearDown();
    }

    // The top-left pixel of the frame last drawn, 0 before any.
    static uint32_t corner() {
        int w = 0, h = 0, stride = 0;
        const uint32_t* pixels = kit::cpuFrame(w, h, stride);
        return pixels ? pixels[0] & 0xffffff : 0;
    }
    static HWND window() { return static_cast<HWND>(kit::windows::nativeWindow()); }

    static SIZE clientSize() {
        RECT client{};
        GetClientRect(window(), &client);
        return {client.right - client.left, client.bottom - client.top};
    }

    // What Windows sends a window moved to a monitor at `dpi`: that DPI, and the window's
    // rectangle there, here the same place with a frame around `client` pixels.
    static void moveToMonitorAt(unsigned dpi, SIZE client) {
        RECT r{0, 0, client.cx, client.cy};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        RECT now{};
        GetWindowRect(window(), &now);
        OffsetRect(&r, now.left - r.left, now.top - r.top);
        SendMessageW(window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
    }

    // The frame last presented, and core's rasterizer's drawing of the frame's list at one
    // pixel a unit.
    static std::vector<uint32_t> presented(int& w, int& h) {
        int stride = 0;
        const uint32_t* pixels = kit::cpuFrame(w, h, stride);
        std::vector<uint32_t> out;
        if (!pixels) return out;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), pixels + size_t(y) * stride, pixels + size_t(y) * stride + w);
        return out;
    }
    static std::vector<uint32_t> rasterized(int w, int h) {
        kit::BandPool pool(1);
        std::vector<uint32_t> out(size_t(w) * h);
        kit::rasterize(kit::context().frame, out.data(), w, h, w, pool);
        return out;
    }

    // The client area's pixels as the window shows them, 0x00RRGGBB, top row first.
    static std::vector<uint32_t> shown(SIZE size) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP image = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, image);
        HDC dc = GetDC(window());
        BitBlt(memory, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
        ReleaseDC(window(), dc);
        GdiFlush();
        const uint32_t* p = static_cast<const uint32_t*>(bits);
        std::vector<uint32_t> out(p, p + size_t(size.cx) * size.cy);
        for (uint32_t& v : out) v &= 0xffffff;
        SelectObject(memory, old);
        DeleteObject(image);
        DeleteDC(memory);
        return out;
    }

    // The height in pixels of what the top left of the frame shows other than black: the
    // help text, where no circle is.
    static int inkRows(const std::vector<uint32_t>& pixels, int w, int h) {
        int first = -1, last = -1;
        for (int y = 0; y < std::min(h, 80); ++y)
            for (int x = 0; x < std::min(w, 700); ++x)
                if (pixels[size_t(y) * w + x] & 0xffffff) {
                    if (first < 0) first = y;
                    last = y;
                }
        return first < 0 ? 0 : last - first + 1;
    }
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
    kit::runFrame(app);
    ASSERT_EQ(corner(), 0x0a141eu) << "a frame drawn with the background";

    kit::events::mousePressed(500, 400, 0);
    ASSERT_EQ(app.circles.size(), 1u);
    const float x = app.circles[0].x, y = app.circles[0].y;
    ShowWindow(window(), SW_MINIMIZE);
    kit::context().style.background = {200, 100, 50, 255};
    for (int frame = 0; frame < 5; ++frame) kit::runFrame(app);
    EXPECT_EQ(corner(), 0x0a141eu) << "a minimised window was drawn";
    EXPECT_TRUE(app.circles[0].x != x || app.circles[0].y != y) << "the sketch should go on while minimised";

    ShowWindow(window(), SW_RESTORE);
    kit::runFrame(app);
    EXPECT_EQ(corner(), 0xc86432u) << "the restored window should be drawn again";
    EXPECT_EQ(kit::context().windowWidth, 1024);
}

TEST_F(WindowsWindow, AtOneHundredPercentTheFrameIsTheRasterizersToTheBit) {
    ASSERT_EQ(kit::windows::dpi(), 96u) << "this prefix runs at 100 %";
    for (int i = 0; i < 60; ++i) kit::events::mousePressed(37 + (i * 97) % 950, 29 + (i * 61) % 710, 0);
    for (int frame = 0; frame < 3; ++frame) kit::runFrame(app);
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = presented(w, h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    const std::vector<uint32_t> expected = rasterized(w, h);
    size_t differ = 0;
    for (size_t k = 0; k < frame.size(); ++k) differ += frame[k] != expected[k];
    EXPECT_EQ(differ, 0u);
}

TEST_F(WindowsWindow, OnAMonitorAt150PercentTheSameUnitsTakeOneAndAHalfTimesThePixels) {
    kit::runFrame(app);
    int w = 0, h = 0;
    const std::vector<uint32_t> first = presented(w, h);
    const int textAtOne = inkRows(first, w, h);
    ASSERT_GT(textAtOne, 8) << "the help text in the first frame";

    moveToMonitorAt(144, {1536, 1152});
    EXPECT_EQ(kit::windows::dpi(), 144u);
    EXPECT_EQ(clientSize().cx, 1536);
    EXPECT_EQ(clientSize().cy, 1152);
    EXPECT_EQ(kit::context().windowWidth, 1024) << "the window in units is the same";
    EXPECT_EQ(kit::context().windowHeight, 768);
    EXPECT_EQ(ofGetWidth(), 1024);

    // A press at a pixel lands on the unit under it.
    SendMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 450));
    SendMessageW(window(), WM_LBUTTONUP, 0, MAKELPARAM(600, 450));
    ASSERT_EQ(app.circles.size(), 1u);
    EXPECT_EQ(app.circles[0].x, 400.0f);
    EXPECT_EQ(app.circles[0].y, 300.0f);

    kit::runFrame(app);
    const std::vector<uint32_t> dense = presented(w, h);
    ASSERT_EQ(w, 1536) << "the framebuffer is the screen's pixels";
    ASSERT_EQ(h, 1152);
    const int textAtOneAndAHalf = inkRows(dense, w, h);
    EXPECT_GE(textAtOneAndAHalf * 2, textAtOne * 3 - 2) << "text 1.5 times taller";
    EXPECT_LE(textAtOneAndAHalf * 2, textAtOne * 3 + 2);
    // The circle's core, 35 units, is 52.5 pixels from its centre: white over the disc there,
    // and past it the disc alone.
    const float cx = app.circles[0].x * 1.5f, cy = app.circles[0].y * 1.5f;
    const auto at = [&](float x, float y) { return dense[size_t(y) * w + size_t(x)] & 0xffffff; };
    EXPECT_EQ(at(cx + 50, cy) >> 16, at(cx, cy) >> 16) << "inside the core";
    EXPECT_LT(at(cx + 56, cy) >> 16, (at(cx, cy) >> 16) - 60) << "outside the core";

    // Back at 100 %: as before it moved, to the bit.
    moveToMonitorAt(96, {1024, 768});
    EXPECT_EQ(clientSize().cx, 1024);
    EXPECT_EQ(kit::context().windowWidth, 1024);
    kit::runFrame(app);
    const std::vector<uint32_t> back = presented(w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_TRUE(back == rasterized(w, h));
}

TEST_F(WindowsWindow, AResizeShowsTheBackgroundInWhatItUncoversBeforeItReturns) {
    kit::context().style.background = {10, 20, 30, 255};
    kit::runFrame(app);
    RECT outer{};
    GetWindowRect(window(), &outer);
    SetWindowPos(window(), nullptr, 0, 0, outer.right - outer.left + 200, outer.bottom - outer.top + 120,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE size = clientSize();
    ASSERT_EQ(size.cx, 1224);
    ASSERT_EQ(size.cy, 888);
    const std::vector<uint32_t> pixels = shown(size);
    long stale = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if ((x >= 1024 || y >= 768) && pixels[size_t(y) * size.cx + x] != 0x0a141e) ++stale;
    EXPECT_EQ(stale, 0) << "pixels in the uncovered part that are not the sketch's background";
    EXPECT_EQ(pixels[size_t(5) * size.cx + 5], 0x0a141eu) << "the frame is shown as well";
}

}  // namespace
