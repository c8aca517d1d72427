// The desktop window: chosen renderer, made with or without a GL context, opened and closed.
#include <GLFW/glfw3.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/context.h"
#include "desktop/clock.h"
#include "desktop/cores.h"
#include "desktop/display_rate.h"
#include "desktop/gl_probe.h"
#include "desktop/platform.h"
#include "desktop/standard_streams.h"
#include "desktop/state.h"
#include "gl/render_gl2.h"

namespace kit::desktop {

Platform platform;
Drawing drawing;
std::string lastGlfwError;

namespace {

void onGlfwError(int, const char* description) { lastGlfwError = description ? description : ""; }

// A driver's log can run to many lines; the fallback is said in one.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void sayFallback(const std::string& reason) {
    if (!reason.empty())
        std::fprintf(stderr, "%s: %s; drawing on the CPU\n", program_invocation_short_name,
                     oneLine(reason).c_str());
}

GLFWwindow* createWindow(int width, int height, bool fullscreen, DrawPath path) {
    glfwDefaultWindowHints();
    // WM_CLASS: what a desktop groups the window by and names it with.
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "sketch");
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "Sketch");
    if (path == DrawPath::Gpu) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
        glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
        // No multisampling: the coverage renderer antialiases edges itself, and a multisampled
        // framebuffer would only multiply the fill cost (by 2-3x on software rasterizers).
        glfwWindowHint(GLFW_SAMPLES, 0);
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    return glfwCreateWindow(width, height, "", monitor, nullptr);
}

// The GL renderer in a window of its own context; false with the reason it cannot draw.
bool startGpu(std::string& whyNot) {
    glfwMakeContextCurrent(platform.window);
    glfwSwapInterval(1);
    if (gl2::init(whyNot)) return true;
    gl2::shutdown();
    glfwMakeContextCurrent(nullptr);
    return false;
}

// The CPU path's presenter and band pool, and its first image: a process that cannot hold one
// frame does not start.
bool startCpu(std::string& whyNot) {
    if (!drawing.presenter.open(platform.window, whyNot)) return false;
    int width = 0, height = 0, stride = 0;
    glfwGetFramebufferSize(platform.window, &width, &height);
    if (width > 0 && height > 0 && !drawing.presenter.frame(width, height, stride)) {
        whyNot = "out of memory";
        return false;
    }
    drawing.pool = makeBandPool(coresAvailable());
    return true;
}

// The window's monitor is the one it covers most; a window on none is the primary's.
GLFWmonitor* windowMonitor() {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    std::vector<Area> areas;
    for (int i = 0; i < count; ++i) {
        Area a;
        glfwGetMonitorPos(monitors[i], &a.x, &a.y);
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[i])) {
            a.width = mode->width;
            a.height = mode->height;
        }
        areas.push_back(a);
    }
    Area w;
    glfwGetWindowPos(platform.window, &w.x, &w.y);
    glfwGetWindowSize(platform.window, &w.width, &w.height);
    const int most = mostCovered(w, areas);
    return most >= 0 ? monitors[most] : glfwGetPrimaryMonitor();
}

}  // namespace

int displayRate() {
    GLFWmonitor* monitor = platform.window ? windowMonitor() : glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}

bool openWindow(int width, int height, bool fullscreen, std::string& whyNot, DrawPath requested) {
    openStandardStreams();  // before the X connection can be given fd 2
    glfwSetErrorCallback(onGlfwError);
    // Asked before this process starts GLFW, whose connection the probe must not share.
    const PathChoice choice =
        choosePath(requested, requested == DrawPath::Cpu ? GlOffer{} : probeGl(requested));
    if (!glfwInit()) {
        whyNot = lastGlfwError.empty() ? "no display" : lastGlfwError;
        return false;
    }
    drawing.path = choice.path;
    std::string fallback = choice.reason;
    platform.window = createWindow(width, height, fullscreen, drawing.path);
    if (platform.window && drawing.path == DrawPath::Gpu) {
        std::string problem;
        if (!startGpu(problem)) {  // it built in the probe, but this context is another
            glfwDestroyWindow(platform.window);
            drawing.path = DrawPath::Cpu;
            fallback = "the GL renderer cannot draw here: " + problem;
            platform.window = createWindow(width, height, fullscreen, drawing.path);
        }
    }
    if (!platform.window) {
        whyNot = lastGlfwError.empty() ? "no window" : lastGlfwError;
        glfwTerminate();
        return false;
    }
    if (drawing.path == DrawPath::Cpu && !startCpu(whyNot)) {
        closeWindow();
        return false;
    }
    listenToInput(platform.window);
    glfwGetWindowSize(platform.window, &context().windowWidth, &context().windowHeight);
    platform.pacer = FramePacer(kit::refreshPeriod(displayRate()));
    platform.rateReadAt = now();
    // Said once the window is there: a start that fails after all says only why it failed.
    if (!pendingSignal()) sayFallback(fallback);
    return true;
}

void closeWindow() {
    if (!platform.window) return;
    if (drawing.path == DrawPath::Gpu) gl2::shutdown();
    drawing.presenter.close();
    drawing.pool.reset();
    drawing.iconified = false;
    glfwDestroyWindow(platform.window);
    glfwTerminate();
    platform = Platform{};
}

GLFWwindow* window() { return platform.window; }

DrawPath drawPath() { return drawing.path; }

const uint32_t* cpuFrame(int& width, int& height, int& stride) {
    if (drawing.path != DrawPath::Cpu) return nullptr;
    return drawing.presenter.lastFrame(width, height, stride);
}

}  // namespace kit::desktop
