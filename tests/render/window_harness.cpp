/*
 * Gives the render tests one shared window, drives apps in it and reads back what was drawn. A
 * global test environment opens the window before the first test, and a fixture that asks for
 * another draw path has it closed and reopened. Pixels from the CPU buffer, GL or the X server all
 * end up in a Frame as RGBA rows, bottom first, and Frame::at flips y so that tests count from the
 * top. WindowTest::SetUp settles the path and size before each test, and startApp then takes its
 * size from that window.
 */
#include "window_harness.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "core/context.h"
#include "core/events.h"
#include "core/run.h"
#include "desktop/platform.h"
#include "gl/render_gl2.h"
#include "seeded_sketch.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

namespace render {

namespace {

constexpr int kWidth = 1024, kHeight = 768;

kit::DrawPath windowPath = kit::DrawPath::Auto;  // as asked for

void openWindow(kit::DrawPath path) {
    std::string whyNot;
    ASSERT_TRUE(kit::openWindow(kit::systemPlatform(), {kWidth, kHeight}, false, path, whyNot)) << whyNot;
    // Reached only if the window opened: ASSERT_TRUE returns from this function on failure, and
    // the earlier request stays recorded.
    windowPath = path;
    // Frames are stepped as fast as they render; nothing here is timed.
    kit::setPacing(false);
}

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override { openWindow(kit::DrawPath::Auto); }
    void TearDown() override { kit::closeWindow(); }
};

// Set during static initialisation, ahead of main, so that SetUp runs before any test. GoogleTest
// owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

// 0xAARRGGBB rows, top first, into a frame's bottom-first RGBA.
Frame fromPixels(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    Frame f;
    f.width = width;
    f.height = height;
    f.rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            // Flips the row: in a 4x3 frame, pixel (1, 0) lands at ((3 - 1 - 0) * 4 + 1) * 4 =
            // byte 36.
            uint8_t* q = &f.rgba[(size_t(height - 1 - y) * width + x) * 4];
            q[0] = p >> 16 & 0xff;
            q[1] = p >> 8 & 0xff;
            q[2] = p & 0xff;
            q[3] = p >> 24 & 0xff;
        }
    return f;
}

Frame readFrame() {
    if (kit::drawPath() == kit::DrawPath::Cpu) {
        int width = 0, height = 0, stride = 0;
        const uint32_t* pixels = kit::cpuFrame(width, height, stride);
        if (!pixels) return Frame{};
        // The stride counts pixels, not bytes, as it indexes 32-bit values.
        return fromPixels(width, height, [&](int x, int y) { return pixels[size_t(y) * stride + x]; });
    }
    Frame f;
    glfwGetFramebufferSize(kit::desktop::window(), &f.width, &f.height);
    f.rgba.resize(size_t(f.width) * f.height * 4);
    // Rows must be tightly packed to fit the buffer: with an alignment of 8, a frame one pixel
    // wide would take 8 bytes a row, not 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

Frame readWindow() {
    Display* display = glfwGetX11Display();
    const Window window = glfwGetX11Window(kit::desktop::window());
    // Waits until the server has handled the requests sent so far; False keeps the queued events
    // for GLFW.
    XSync(display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return Frame{};
    XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return Frame{};
    // Shifts the mask down to bit 0 and scales to 0..255: under mask 0xf800, 0x8000 becomes 16 of
    // 31, so 131. A zero mask must return early or the loop would never end.
    auto channel = [](unsigned long value, unsigned long mask) {
        if (!mask) return 0u;
        while (!(mask & 1)) mask >>= 1, value >>= 1;
        return unsigned((value & mask) * 255 / mask);
    };
    const Frame f = fromPixels(a.width, a.height, [&](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return 0xff000000u | channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
               channel(p, image->blue_mask);
    });
    XDestroyImage(image);
    return f;
}

void useWindowDrawnBy(kit::DrawPath path) {
    // The recorded path can match with no window there, after a failed reopening, so both are
    // checked.
    if (windowPath == path && kit::desktop::window()) return;
    kit::closeWindow();
    openWindow(path);
}

const char* pathName(kit::DrawPath path) {
    switch (path) {
        case kit::DrawPath::Auto: return "Auto";
        case kit::DrawPath::Gpu: return "Gpu";
        case kit::DrawPath::Cpu: return "Cpu";
    }
    return "?";
}

// Does no bounds check; callers test contains() first, as pixelNear does.
Rgb Frame::at(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult pixelNear(const Frame& f, int x, int y, Rgb expected, int tolerance) {
    if (!f.contains(x, y))
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is outside the " << f.width << "x" << f.height << " frame";
    const Rgb p = f.at(x, y);
    if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
        std::abs(p.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", " << p.b << "), expected ("
           << expected.r << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
}

Frame step(ofBaseApp& app) {
    // Stays empty if runFrame draws nothing and so never calls back.
    Frame f;
    kit::runFrame(app, [&f] { f = readFrame(); });
    return f;
}

void stepFrames(ofBaseApp& app, int count) {
    for (int i = 0; i < count; ++i) kit::runFrame(app);
}

::testing::AssertionResult resizeWindow(int width, int height) {
    GLFWwindow* w = kit::desktop::window();
    kit::Context& c = kit::context();
    int now = 0, nowH = 0;
    glfwGetWindowSize(w, &now, &nowH);
    if (now == width && nowH == height) {
        // Already that size: a test may have told the kit another size of its own.
        kit::events::windowResized(width, height);
        return ::testing::AssertionSuccess();
    }
    glfwSetWindowSize(w, width, height);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fbW = 0, fbH = 0;
    for (;;) {
        glfwWaitEventsTimeout(0.05);
        glfwGetFramebufferSize(w, &fbW, &fbH);
        // The resize arrives through events, so the kit's size and the framebuffer's must both
        // match; a framebuffer scaled against the window would time out.
        if (c.windowWidth == width && c.windowHeight == height && fbW == width && fbH == height)
            return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    return ::testing::AssertionFailure()
           << "asked for " << width << "x" << height << ", the kit has " << c.windowWidth << "x"
           << c.windowHeight << " and the framebuffer " << fbW << "x" << fbH;
}

void startApp(ofBaseApp& app, uint32_t seed) {
    int width = 0, height = 0;
    glfwGetWindowSize(kit::desktop::window(), &width, &height);
    seeded::startSketch(app, seed, width, height);
}

MyCircle& addStillCircle(ofApp& app, float x, float y) {
    // The press adds the circle at whole pixels; the exact position, such as 0.5, is written over
    // it afterwards.
    kit::events::mousePressed(static_cast<int>(x), static_cast<int>(y), 0);
    MyCircle& c = app.circles.back();
    c.x = x;
    c.y = y;
    c.speedX = c.speedY = 0;
    return c;
}

std::string rendererName(const ::testing::TestParamInfo<kit::DrawPath>& info) { return pathName(info.param); }

void WindowTest::SetUp() {
    useWindowDrawnBy(path());
    // Auto accepts either renderer, but a named one must be in use, since the kit can fall back to
    // the CPU.
    if (path() != kit::DrawPath::Auto) {
        ASSERT_EQ(kit::drawPath(), path()) << "the renderer asked for";
    }
    ASSERT_TRUE(resizeWindow(kWidth, kHeight));
}

// The tests' apps are locals, already destroyed here, so the context must not keep pointing at
// one.
void WindowTest::TearDown() { kit::context().app = nullptr; }

}  // namespace render
