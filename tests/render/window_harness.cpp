#include "window_harness.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>

#include "core/context.h"
#include "core/events.h"
#include "platform_glfw.h"
#include "render_gl2.h"

namespace render {

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string whyNot;
        ASSERT_TRUE(kit::glfw::openWindow(kWidth, kHeight, false, whyNot)) << whyNot;
        // Frames are stepped as fast as they render; nothing here is timed.
        kit::glfw::setPacing(false);
    }
    void TearDown() override { kit::glfw::closeWindow(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

Frame readFrame() {
    Frame f;
    glfwGetFramebufferSize(kit::glfw::window(), &f.width, &f.height);
    f.rgba.resize(size_t(f.width) * f.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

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
    Frame f;
    kit::glfw::runFrame(app, [&f] { f = readFrame(); });
    return f;
}

void stepFrames(ofBaseApp& app, int count) {
    for (int i = 0; i < count; ++i) kit::glfw::runFrame(app);
}

::testing::AssertionResult resizeWindow(int width, int height) {
    GLFWwindow* w = kit::glfw::window();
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
        if (c.windowWidth == width && c.windowHeight == height && fbW == width && fbH == height)
            return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    return ::testing::AssertionFailure()
           << "asked for " << width << "x" << height << ", the kit has " << c.windowWidth << "x"
           << c.windowHeight << " and the framebuffer " << fbW << "x" << fbH;
}

void startApp(ofBaseApp& app, uint32_t seed) {
    kit::resetContext();
    glfwGetWindowSize(kit::glfw::window(), &kit::context().windowWidth, &kit::context().windowHeight);
    kit::seedRandom(seed);
    kit::context().app = &app;
    app.setup();
}

MyCircle& addStillCircle(ofApp& app, float x, float y) {
    kit::events::mousePressed(static_cast<int>(x), static_cast<int>(y), 0);
    MyCircle& c = app.circles.back();
    c.x = x;
    c.y = y;
    c.speedX = c.speedY = 0;
    return c;
}

void WindowTest::SetUp() { ASSERT_TRUE(resizeWindow(kWidth, kHeight)); }

void WindowTest::TearDown() { kit::context().app = nullptr; }

}  // namespace render
