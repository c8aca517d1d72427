// How frames reach the screen: what the X server shows is the frame drawn, on each renderer
// and through either way of putting a CPU image; a minimised window is neither drawn nor
// presented while the sketch runs on; a renderer that cannot draw says so once and the CPU
// draws instead.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/context.h"
#include "core/run.h"
#include "desktop/platform.h"
#include "desktop/present_x11.h"
#include "ofApp.h"
#include "window_harness.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

namespace render {
namespace {

// Pixels that differ in red, green or blue between two frames of one size.
int differences(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

// Where a channel's bits are in a pixel of the visual.
struct Bits {
    int shift = 0, count = 0;
};
Bits bitsOf(unsigned long mask) {
    Bits b;
    while (mask && !(mask & 1)) mask >>= 1, ++b.shift;
    while (mask & 1) mask >>= 1, ++b.count;
    return b;
}

// The window's visual (the frames' own, where the presenter put them in a window of another).
const Visual* shownVisual(Window window) {
    Display* display = glfwGetX11Display();
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return nullptr;
    return a.visual;
}

// An 8-bit channel as a channel of `bits`: fewer keep its high bits, more repeat them, so that
// full intensity stays full.
uint32_t toBits(uint32_t v, int bits) {
    if (bits <= 8) return v >> (8 - bits);
    return v << (bits - 8) | v >> (16 - bits);
}

// An 8-bit channel stored in `bits` and read back as readWindow reads it.
int throughBits(int v, int bits) {
    if (bits == 8) return v;
    const uint32_t top = (1u << bits) - 1;
    return int(toBits(uint32_t(v), bits) * 255 / top);
}

// A frame as a display of this visual shows it.
Frame asShown(Frame f, const Visual& visual) {
    const int bits[3] = {bitsOf(visual.red_mask).count, bitsOf(visual.green_mask).count,
                         bitsOf(visual.blue_mask).count};
    for (size_t i = 0; i < f.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) f.rgba[i + c] = uint8_t(throughBits(f.rgba[i + c], bits[c]));
    return f;
}

using PresentTest = EachRendererTest;

TEST_P(PresentTest, WindowShowsTheFrameDrawn) {
    struct Size {
        int width, height;
    };
    // Taller only: the image must be made anew when either side changes.
    for (Size s : {Size{1024, 768}, Size{600, 400}, Size{37, 23}, Size{1024, 768}, Size{1024, 1000}}) {
        ASSERT_TRUE(resizeWindow(s.width, s.height));
        ofApp app;
        startApp(app);
        addStillCircle(app, s.width / 2.0f, s.height / 2.0f);
        const Frame drawn = step(app);
        const Frame shown = readWindow();
        ASSERT_EQ(shown.width, s.width);
        ASSERT_EQ(shown.height, s.height);
        const Visual* visual = shownVisual(glfwGetX11Window(kit::desktop::window()));
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(differences(asShown(drawn, *visual), shown), 0) << s.width << "x" << s.height;
        // And what was drawn is the sketch, not a blank that matches a blank window.
        if (s.width > 100) {
            EXPECT_TRUE(pixelNear(shown, s.width / 2, s.height / 2 - 20, kCore))
                << s.width << "x" << s.height;
        }
        kit::context().app = nullptr;
    }
}

class CpuPresentTest : public WindowTest {
protected:
    kit::DrawPath path() const override { return kit::DrawPath::Cpu; }
};

// The blend's colours as the display stores them, in each channel's own bits: a 16-bit
// display keeps 5, 6 and 5 high bits (the core shows as (214, 203, 222)), a 30-bit one
// widens 8 bits to 10.
TEST_F(CpuPresentTest, KnownColoursInTheDisplaysBits) {
    struct Stored {
        int r, g, b;
    };
    const struct {
        int depth;
        Stored core, violet;
    } cases[] = {
        {24, {211, 200, 222}, {50, 0, 100}},
        {16, {26, 50, 27}, {6, 0, 12}},
        {30, {847, 803, 891}, {200, 0, 401}},
    };
    Display* display = glfwGetX11Display();
    const Window window = glfwGetX11Window(kit::desktop::window());
    const Visual* visual = shownVisual(window);
    ASSERT_NE(visual, nullptr);
    const int depth = DefaultDepth(display, DefaultScreen(display));
    const auto* c =
        std::find_if(std::begin(cases), std::end(cases), [&](const auto& k) { return k.depth == depth; });
    if (c == std::end(cases)) GTEST_SKIP() << "no colours known for depth " << depth;
    ofApp app;
    startApp(app);
    addStillCircle(app, 512, 384);
    step(app);
    XSync(display, False);
    const Bits red = bitsOf(visual->red_mask), green = bitsOf(visual->green_mask),
               blue = bitsOf(visual->blue_mask);
    // Where a channel is widened the nearest value either way is as true.
    const int slack = red.count > 8 ? 1 : 0;
    const struct {
        const char* what;
        int x, y;
        Stored want;
    } probes[] = {{"core", 512, 364, c->core}, {"violet ring", 557, 384, c->violet}};
    for (const auto& p : probes) {
        XImage* image = XGetImage(display, window, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        const unsigned long v = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const int r = int(v >> red.shift & ((1ul << red.count) - 1)),
                  g = int(v >> green.shift & ((1ul << green.count) - 1)),
                  b = int(v >> blue.shift & ((1ul << blue.count) - 1));
        EXPECT_NEAR(r, p.want.r, slack) << p.what << " at depth " << depth;
        EXPECT_NEAR(g, p.want.g, slack) << p.what << " at depth " << depth;
        EXPECT_NEAR(b, p.want.b, slack) << p.what << " at depth " << depth;
    }
}

// The kit's own handler, called as GLFW calls it when the window manager minimises the
// window or gives it back.
void setIconified(bool iconified) {
    GLFWwindow* w = kit::desktop::window();
    const GLFWwindowiconifyfun kitHandler = glfwSetWindowIconifyCallback(w, nullptr);
    glfwSetWindowIconifyCallback(w, kitHandler);
    ASSERT_NE(kitHandler, nullptr) << "the kit does not watch for its window being minimised";
    kitHandler(w, iconified);
}

TEST_P(PresentTest, MinimisedWindowIsNeitherDrawnNorPresented) {
    ofApp app;
    startApp(app);
    addStillCircle(app, 512, 384);
    step(app);
    ASSERT_TRUE(pixelNear(readWindow(), 512, 364, kCore));
    ASSERT_NO_FATAL_FAILURE(setIconified(true));
    app.circles[0].x = app.circles[0].y = 200;
    int hooks = 0;
    for (int i = 0; i < 5; ++i) kit::runFrame(app, [&] { ++hooks; });
    EXPECT_EQ(hooks, 0);
    EXPECT_FLOAT_EQ(app.circles[0].phase, 0.6f) << "the sketch updates on";
    const Frame still = readWindow();
    EXPECT_TRUE(pixelNear(still, 512, 364, kCore)) << "the last frame shown stays";
    EXPECT_TRUE(pixelNear(still, 200, 180, kBlack)) << "no later frame was shown";
    ASSERT_NO_FATAL_FAILURE(setIconified(false));
    const Frame back = step(app);
    EXPECT_FLOAT_EQ(app.circles[0].phase, 0.7f);
    EXPECT_TRUE(pixelNear(back, 200, 180, kCore));
    EXPECT_TRUE(pixelNear(readWindow(), 200, 180, kCore));
    EXPECT_TRUE(pixelNear(readWindow(), 512, 364, kBlack));
}

// Waits, handling events, until the window manager has done what was asked.
::testing::AssertionResult awaitIconified(bool iconified) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (glfwGetWindowAttrib(kit::desktop::window(), GLFW_ICONIFIED) != iconified) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure()
                   << "the window manager did not " << (iconified ? "minimise" : "restore") << " the window";
        glfwWaitEventsTimeout(0.05);
    }
    // The state was read from the server, so the event announcing it is queued by now; GLFW
    // tells the kit as it handles that event.
    glfwPollEvents();
    return ::testing::AssertionSuccess();
}

// The same under a real window manager, minimising and restoring through it. Run only with
// one (tests/render/with-openbox.sh).
TEST_P(PresentTest, UnderAWindowManagerMinimisedIsNeitherDrawnNorPresented) {
    ofApp app;
    startApp(app);
    addStillCircle(app, 512, 384);
    step(app);
    glfwIconifyWindow(kit::desktop::window());
    ASSERT_TRUE(awaitIconified(true));
    int hooks = 0;
    for (int i = 0; i < 5; ++i) kit::runFrame(app, [&] { ++hooks; });
    EXPECT_EQ(hooks, 0);
    EXPECT_FLOAT_EQ(app.circles[0].phase, 0.6f) << "the sketch updates on";
    glfwRestoreWindow(kit::desktop::window());
    ASSERT_TRUE(awaitIconified(false));
    app.circles[0].x = app.circles[0].y = 200;
    const Frame back = step(app);
    EXPECT_TRUE(pixelNear(back, 200, 180, kCore));
    EXPECT_TRUE(pixelNear(back, 512, 364, kBlack));
}

INSTANTIATE_TEST_SUITE_P(Renderers, PresentTest, ::testing::Values(kit::DrawPath::Gpu, kit::DrawPath::Cpu),
                         rendererName);

// The presenter alone, in a window of its own with no client API, each way of putting the
// image, through resizes that make its image anew.
class PresenterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(kit::desktop::window(), nullptr) << "GLFW is not started";
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        window = glfwCreateWindow(320, 240, "", nullptr, nullptr);
        glfwDefaultWindowHints();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        presenter.close();
        if (window) glfwDestroyWindow(window);
    }
    ::testing::AssertionResult resize(int width, int height) {
        glfwSetWindowSize(window, width, height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            int w = 0, h = 0;
            glfwGetFramebufferSize(window, &w, &h);
            if (w == width && h == height) return ::testing::AssertionSuccess();
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "the window is " << w << "x" << h;
            glfwWaitEventsTimeout(0.05);
        }
    }
    GLFWwindow* window = nullptr;
    kit::x11::Presenter presenter;
};

class PresenterTest : public PresenterWindow,
                      public ::testing::WithParamInterface<kit::x11::Presenter::Transport> {};

// A pattern in which every channel of every pixel tells where it is.
uint32_t pattern(int x, int y, int round) {
    return 0xff000000u | uint32_t((x + round * 31) & 0xff) << 16 | uint32_t((y * 3) & 0xff) << 8 |
           uint32_t((x ^ y) & 0xff);
}

TEST_P(PresenterTest, PutsEveryPixelWhereItBelongs) {
    std::string whyNot;
    ASSERT_TRUE(presenter.open(window, whyNot, GetParam())) << whyNot;
    struct Size {
        int width, height;
    };
    const Visual* visual = shownVisual(glfwGetX11Window(window));
    ASSERT_NE(visual, nullptr);
    const Bits red = bitsOf(visual->red_mask), green = bitsOf(visual->green_mask),
               blue = bitsOf(visual->blue_mask);
    auto inVisual = [&](uint32_t p) {
        return toBits(p >> 16 & 0xff, red.count) << red.shift |
               toBits(p >> 8 & 0xff, green.count) << green.shift | toBits(p & 0xff, blue.count) << blue.shift;
    };
    int round = 0;
    // The last is taller only: the image must be made anew when either side changes.
    for (Size s : {Size{320, 240}, Size{700, 300}, Size{1, 1}, Size{257, 511}, Size{257, 700}}) {
        ASSERT_TRUE(resize(s.width, s.height));
        int stride = 0;
        uint32_t* pixels = presenter.frame({s.width, s.height}, stride);
        ASSERT_NE(pixels, nullptr);
        ASSERT_GE(stride, s.width);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) pixels[size_t(y) * stride + x] = pattern(x, y, round);
        presenter.present();

        Display* display = glfwGetX11Display();
        XImage* image =
            XGetImage(display, glfwGetX11Window(window), 0, 0, s.width, s.height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        int wrong = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const uint32_t want = inVisual(pattern(x, y, round));
                const uint32_t got = XGetPixel(image, x, y);
                if (got != want && wrong++ < 3)
                    ADD_FAILURE() << s.width << "x" << s.height << ": (" << x << ", " << y << ") is "
                                  << std::hex << got << ", want " << want;
            }
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0) << s.width << "x" << s.height;
        ++round;
    }
    // A local server attaches the shared segment.
    EXPECT_EQ(presenter.sharedMemory(), GetParam() == kit::x11::Presenter::Transport::Auto);
}

INSTANTIATE_TEST_SUITE_P(Transports, PresenterTest,
                         ::testing::Values(kit::x11::Presenter::Transport::Auto,
                                           kit::x11::Presenter::Transport::Put),
                         [](const ::testing::TestParamInfo<kit::x11::Presenter::Transport>& info) {
                             return info.param == kit::x11::Presenter::Transport::Auto ? "SharedMemory"
                                                                                       : "Put";
                         });

// Pixels of the window that are not the pattern of `round`; the first few are reported.
int wrongPixels(GLFWwindow* window, int width, int height, int round) {
    const Visual* visual = shownVisual(glfwGetX11Window(window));
    if (!visual) return -1;
    const Bits red = bitsOf(visual->red_mask), green = bitsOf(visual->green_mask),
               blue = bitsOf(visual->blue_mask);
    XImage* image =
        XGetImage(glfwGetX11Display(), glfwGetX11Window(window), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return -1;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pattern(x, y, round);
            const uint32_t want = toBits(p >> 16 & 0xff, red.count) << red.shift |
                                  toBits(p >> 8 & 0xff, green.count) << green.shift |
                                  toBits(p & 0xff, blue.count) << blue.shift;
            if (XGetPixel(image, x, y) != want && wrong++ < 3)
                ADD_FAILURE() << width << "x" << height << ": (" << x << ", " << y << ") is " << std::hex
                              << XGetPixel(image, x, y) << ", want " << want;
        }
    XDestroyImage(image);
    return wrong;
}

void drawPattern(uint32_t* pixels, int width, int height, int stride, int round) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * stride + x] = pattern(x, y, round);
}

// Segments above this size are refused, as a kernel's shmmax refuses them.
size_t segmentLimit = 0;
int limitedSegment(size_t bytes) {
    if (bytes > segmentLimit) {
        errno = EINVAL;
        return -1;
    }
    return shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
}

// One image whose segment cannot be had goes through XPutImage; the next image made is shared
// again.
TEST_F(PresenterWindow, AnImageWithoutASegmentLeavesTheNextShared) {
    std::string whyNot;
    ASSERT_TRUE(presenter.open(window, whyNot)) << whyNot;
    segmentLimit = size_t(320) * 240 * 4;
    presenter.setSegmentAllocator(limitedSegment);
    struct Step {
        int width, height;
        bool shared;
    };
    int round = 0;
    for (Step s : {Step{320, 240, true}, Step{1000, 800, false}, Step{320, 240, true}, Step{1000, 800, false},
                   Step{200, 100, true}}) {
        ASSERT_TRUE(resize(s.width, s.height));
        int stride = 0;
        uint32_t* pixels = presenter.frame({s.width, s.height}, stride);
        ASSERT_NE(pixels, nullptr);
        drawPattern(pixels, s.width, s.height, stride, round);
        presenter.present();
        EXPECT_EQ(presenter.sharedMemory(), s.shared) << s.width << "x" << s.height;
        EXPECT_EQ(wrongPixels(window, s.width, s.height, round), 0) << s.width << "x" << s.height;
        ++round;
    }
}

// present returns only once the server has read the image: the caller may draw the next frame
// into the same memory at once. Another client holds the server while the presenter presents,
// so a present that did not wait for the server returns first, and the drawing that follows
// it reaches the window in its place.
TEST_F(PresenterWindow, PresentReturnsOnceTheServerHasReadTheImage) {
    std::string whyNot;
    ASSERT_TRUE(presenter.open(window, whyNot)) << whyNot;
    const int w = 320, h = 240;
    int stride = 0;
    uint32_t* pixels = presenter.frame({w, h}, stride);
    ASSERT_NE(pixels, nullptr);
    ASSERT_TRUE(presenter.sharedMemory());
    drawPattern(pixels, w, h, stride, 0);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabServer(other);
    XSync(other, False);
    std::mutex m;
    std::condition_variable returned;
    bool done = false;
    std::thread presenting([&] {
        presenter.present();
        // The next frame, drawn into the memory the last one was handed out in.
        int nextStride = 0;
        uint32_t* next = presenter.frame({w, h}, nextStride);
        drawPattern(next, w, h, nextStride, 1);
        std::lock_guard<std::mutex> lock(m);
        done = true;
        returned.notify_one();
    });
    bool returnedWhileHeld = false;
    {
        // Bounded, not a guess: a correct present cannot return before the server is let go.
        std::unique_lock<std::mutex> lock(m);
        returnedWhileHeld = returned.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; });
    }
    XUngrabServer(other);
    XSync(other, False);
    presenting.join();
    XCloseDisplay(other);
    EXPECT_FALSE(returnedWhileHeld) << "present returned before the server had the image";
    EXPECT_EQ(wrongPixels(window, w, h, 0), 0) << "the window shows another frame than the one presented";
}

// What a child process said and how it ended.
struct ChildRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs one_frame with `env` added to this process's environment, and waits for it.
ChildRun oneFrame(const std::string& dir, const std::vector<std::pair<const char*, std::string>>& env,
                  const char* path) {
    const std::string out = dir + "/out", err = dir + "/err";
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) setenv(name, value.c_str(), 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        execl(ONE_FRAME, ONE_FRAME, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildRun r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// The renderer a process gets, and the one line it says about it, from what the display
// offers. The GLSL 1.10 case runs twice on a private shader cache: cold, the compile fails;
// warm, the compile says it succeeded and only the link fails.
TEST(Fallback, SaysOnceWhyTheCpuDrawsAndDrawsTheFrame) {
    char dirTemplate[] = "/tmp/sketch-fallback.XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate, cache = dir + "/shader-cache";
    const std::string kNoProgram = "one_frame: the GL renderer cannot draw on llvmpipe";
    const std::string kOldGl =
        "one_frame: OpenGL 2.1 is needed to draw on the GPU, this display offers 2.0; "
        "drawing on the CPU";
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> env;
        const char* requested;
        const char* path;
        std::string line;  // the start of the one line said; empty: nothing said
    } cases[] = {
        {"software GL, as the program asks", {}, "auto", "Cpu", ""},
        {"software GL, asked to draw", {}, "gpu", "Gpu", ""},
        {"the CPU asked for", {}, "cpu", "Cpu", ""},
        {"OpenGL 2.0", {{"MESA_GL_VERSION_OVERRIDE", "2.0"}}, "auto", "Cpu", kOldGl},
        {"OpenGL 2.0, GPU asked for", {{"MESA_GL_VERSION_OVERRIDE", "2.0"}}, "gpu", "Cpu", kOldGl},
        {"GLSL 1.10, cold cache",
         {{"MESA_GL_VERSION_OVERRIDE", "2.1"},
          {"MESA_GLSL_VERSION_OVERRIDE", "110"},
          {"MESA_SHADER_CACHE_DIR", cache}},
         "gpu",
         "Cpu",
         kNoProgram},
        {"GLSL 1.10, warm cache",
         {{"MESA_GL_VERSION_OVERRIDE", "2.1"},
          {"MESA_GLSL_VERSION_OVERRIDE", "110"},
          {"MESA_SHADER_CACHE_DIR", cache}},
         "gpu",
         "Cpu",
         kNoProgram},
    };
    for (const auto& c : cases) {
        const ChildRun r = oneFrame(dir, c.env, c.requested);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, std::string(c.path) + " 211,200,222\n")
            << c.what << ": the renderer and the centre pixel";
        const std::vector<std::string> said = linesWith(r.err, "drawing on the CPU");
        if (c.line.empty()) {
            EXPECT_TRUE(said.empty()) << c.what << ": said " << r.err;
        } else {
            ASSERT_EQ(said.size(), 1u) << c.what << ": stderr was\n" << r.err;
            EXPECT_EQ(said[0].rfind(c.line, 0), 0u) << c.what << ": said " << said[0];
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace render
