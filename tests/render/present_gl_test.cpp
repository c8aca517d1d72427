// CPU frames shown through GL, as a desktop without X11 shows them: what the window shows after
// a present is the image drawn, every pixel in its place and its channels in order, at the
// size the image has now, however often that changes. Run under Xvfb through GLFW's X11
// backend, the test reads the window back from the X server.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/present_gl.h"
#include "gl/gl_api.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

namespace {

// Red follows x, green y, blue both, so that a row or a column out of place, or two channels
// swapped, changes the value.
uint32_t pattern(int x, int y, int round) {
    return 0xff000000u | uint32_t((x * 7 + round * 31) & 0xff) << 16 | uint32_t((y * 3 + 11) & 0xff) << 8 |
           uint32_t(((x ^ y) + 101) & 0xff);
}

class GlPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        window = glfwCreateWindow(320, 240, "", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        std::string whyNot;
        ASSERT_TRUE(presenter.open(window, whyNot)) << whyNot;
    }
    void TearDown() override {
        presenter.close();
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }

    // Resizes the window and waits until its framebuffer has the size.
    void resize(int width, int height) {
        glfwSetWindowSize(window, width, height);
        for (int i = 0; i < 2000; ++i) {
            int w = 0, h = 0;
            glfwGetFramebufferSize(window, &w, &h);
            if (w == width && h == height) return;
            glfwWaitEventsTimeout(0.005);
        }
        FAIL() << "the framebuffer never became " << width << "x" << height;
    }

    // Pixels the window shows that are not the pattern of `round`; the first few reported.
    int wrongPixels(int width, int height, int round) {
        Display* display = glfwGetX11Display();
        XSync(display, False);
        XImage* image = XGetImage(display, glfwGetX11Window(window), 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image) return -1;
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t got = 0xff000000u | uint32_t(XGetPixel(image, x, y) & 0xffffff);
                if (got != pattern(x, y, round) && wrong++ < 3)
                    ADD_FAILURE() << width << "x" << height << ": (" << x << ", " << y << ") is " << std::hex
                                  << got << ", want " << pattern(x, y, round);
            }
        XDestroyImage(image);
        return wrong;
    }

    GLFWwindow* window = nullptr;
    kit::texture::Presenter presenter;
};

TEST_F(GlPresenterTest, ShowsEveryPixelInItsPlaceAtEverySize) {
    struct Size {
        int width, height;
    };
    int round = 0;
    // Smaller and larger, a width only and a height only, an odd width whose rows need no
    // padding to be read, and back to the first; two frames at each size, the second drawn
    // into the image the first was shown from.
    for (Size s :
         {Size{320, 240}, Size{640, 400}, Size{640, 200}, Size{257, 200}, Size{257, 511}, Size{320, 240}}) {
        resize(s.width, s.height);
        for (int again = 0; again < 2; ++again, ++round) {
            int stride = 0;
            uint32_t* pixels = presenter.frame({s.width, s.height}, stride);
            ASSERT_NE(pixels, nullptr);
            ASSERT_GE(stride, s.width);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) pixels[size_t(y) * stride + x] = pattern(x, y, round);
            presenter.present();
            glFinish();
            EXPECT_EQ(wrongPixels(s.width, s.height, round), 0)
                << s.width << "x" << s.height << ", frame " << again;
        }
    }
}

}  // namespace
