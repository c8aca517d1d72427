// The desktop window: chosen renderer, made with or without a GL context, opened and closed.
#include <GLFW/glfw3.h>

#include <cerrno>
#include <cstdio>

#include "core/context.h"
#include "desktop/cores.h"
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

double refreshPeriod() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return kit::refreshPeriod(mode ? mode->refreshRate : 0);
}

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

}  // namespace

bool openWindow(int width, int height, bool fullscreen, std::string& whyNot, DrawPath requested) {
    openStandardStreams();  // before the X connection can be given fd 2
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        whyNot = lastGlfwError.empty() ? "no display" : lastGlfwError;
        return false;
    }
    const PathChoice choice = choosePath(requested, probeGl(requested));
    drawing.path = choice.path;
    sayFallback(choice.reason);
    platform.window = createWindow(width, height, fullscreen, drawing.path);
    if (platform.window && drawing.path == DrawPath::Gpu) {
        std::string problem;
        if (!startGpu(problem)) {  // it built in the probe, but this context is another
            glfwDestroyWindow(platform.window);
            drawing.path = DrawPath::Cpu;
            sayFallback("the GL renderer cannot draw here: " + problem);
            platform.window = createWindow(width, height, fullscreen, drawing.path);
        }
    }
    if (!platform.window) {
        whyNot = lastGlfwError.empty() ? "no window" : lastGlfwError;
        glfwTerminate();
        return false;
    }
    if (drawing.path == DrawPath::Cpu) {
        if (!drawing.presenter.open(platform.window, whyNot)) {
            closeWindow();
            return false;
        }
        drawing.pool = makeBandPool(coresAvailable());
    }
    listenToInput(platform.window);
    glfwGetWindowSize(platform.window, &context().windowWidth, &context().windowHeight);
    platform.pacer = FramePacer(refreshPeriod());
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
