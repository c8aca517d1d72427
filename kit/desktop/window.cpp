// The desktop window: opened with a GL context or for CPU images, its sizes, how a frame
// reaches it, the display it is on; and the platform's start and its lines.
#include <GLFW/glfw3.h>

#include <stdlib.h>  // getprogname, where the C library has it
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/raster.h"
#include "core/run.h"
#include "desktop/cores.h"
#include "desktop/display_rate.h"
#include "desktop/native.h"
#include "desktop/platform.h"
#include "desktop/signals.h"
#include "desktop/standard_streams.h"
#include "desktop/state.h"
#include "gl/render_gl2.h"

namespace kit::desktop {

Glfw glfw;
std::string lastGlfwError;

namespace {

void onGlfwError(int, const char* description) { lastGlfwError = description ? description : ""; }

}  // namespace

// Once for the window's life. A probe in a child process, which ran before, must not share
// GLFW's connection; macOS's, in this process, starts it for the window.
bool startGlfw(std::string& whyNot) {
    if (glfw.started) return true;
    openStandardStreams();  // before the X connection can be given fd 2
    glfwSetErrorCallback(onGlfwError);
#if KIT_WAYLAND
    wl::keepLibraryLines();  // the kit says what went wrong, once
#endif
    if (!glfwInit()) {
        whyNot = lastGlfwError.empty() ? "no display" : lastGlfwError;
#if KIT_WAYLAND
        const std::string library = wl::takeLibraryLine();
        if (!library.empty()) whyNot += " (" + library + ")";
#endif
        return false;
    }
    glfw.started = true;
    return true;
}

namespace {

// What the window's context is for: the GL renderer, showing CPU images, or nothing.
enum class ContextFor { Renderer, Images, None };

GLFWwindow* createWindow(Size size, bool fullscreen, ContextFor context, std::string& whyNot) {
    glfwDefaultWindowHints();
    // WM_CLASS: what a desktop groups the window by and names it with.
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "sketch");
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "Sketch");
    if (context == ContextFor::Renderer) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    }
    if (context == ContextFor::None) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    } else {
        glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
        // No multisampling: the coverage renderer antialiases edges itself, and a multisampled
        // framebuffer would only multiply the fill cost (by 2-3x on software rasterizers).
        glfwWindowHint(GLFW_SAMPLES, 0);
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // No alpha in the window's pixels: a Wayland compositor takes a buffer's alpha at its word,
    // and blending leaves it short of opaque wherever a circle is drawn.
    if (!KIT_X11 || windowSystem() != WindowSystem::X11) glfwWindowHint(GLFW_ALPHA_BITS, 0);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    lastGlfwError.clear();
    GLFWwindow* w = glfwCreateWindow(size.width, size.height, "", monitor, nullptr);
    if (!w) whyNot = lastGlfwError.empty() ? "no window" : lastGlfwError;
    return w;
}

// The GL renderer in the window's own context; false with the reason it cannot draw.
bool startGpu(std::string& whyNot) {
    glfwMakeContextCurrent(glfw.window);
#if KIT_WAYLAND
    // On Wayland the swap's own wait for the compositor has no limit: the kit waits instead.
    if (wl_surface* surface = waylandSurface(glfw.window)) {
        glfwSwapInterval(0);
        glfw.frameClock.open(waylandDisplay(), surface);
        glfw.withheld = false;
    } else {
        glfwSwapInterval(1);
    }
#else
    glfwSwapInterval(1);
#endif
    if (gl2::init(whyNot)) return true;
    gl2::shutdown();
#if KIT_WAYLAND
    glfw.frameClock.close();
#endif
    glfwMakeContextCurrent(nullptr);
    return false;
}

void closePresenters() {
    glfw.texturePresenter.close();
#if KIT_X11
    glfw.x11Presenter.close();
#endif
#if KIT_WAYLAND
    glfw.wlPresenter.close();
    glfw.frameClock.close();
#endif
    glfw.presenter = nullptr;
}

// The window for CPU images and its presenter: straight to X11 or Wayland where GLFW runs on
// it, with no GL at all; elsewhere through the window's GL context.
bool openImageWindow(Size size, bool fullscreen, const GlOffer& offer, std::string& whyNot) {
    const WindowSystem system = windowSystem();
    const bool direct =
        (KIT_X11 && system == WindowSystem::X11) || (KIT_WAYLAND && system == WindowSystem::Wayland);
    // llvmpipe waits for ever for threads it cannot start: where the probe found no GL or gave
    // no answer (a process short of threads or memory), the GL that shows the frames starts none.
    // Mesa reads that only from the environment, as the context is made.
    if (!direct && offer.probeFailed()) setenv("LP_NUM_THREADS", "0", 0);
    glfw.window = createWindow(size, fullscreen, direct ? ContextFor::None : ContextFor::Images, whyNot);
    if (!glfw.window) return false;
#if KIT_X11
    if (system == WindowSystem::X11) {
        glfw.presenter = &glfw.x11Presenter;
        return glfw.x11Presenter.open(glfw.window, whyNot);
    }
#endif
#if KIT_WAYLAND
    if (system == WindowSystem::Wayland) {
        glfw.presenter = &glfw.wlPresenter;
        return glfw.wlPresenter.open(glfw.window, whyNot);
    }
#endif
    glfwMakeContextCurrent(glfw.window);
    glfwSwapInterval(1);
    glfw.presenter = &glfw.texturePresenter;
    return glfw.texturePresenter.open(glfw.window, whyNot);
}

void stopGlfw() {
    closePresenters();
    if (glfw.started) glfwTerminate();
    glfw.window = nullptr;
    glfw.started = glfw.gl = glfw.iconified = false;
    glfw.cursorX = glfw.cursorY = 0;
    glfw.windowX = glfw.windowY = 0;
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
    glfwGetWindowPos(glfw.window, &w.x, &w.y);
    glfwGetWindowSize(glfw.window, &w.width, &w.height);
    const int most = mostCovered(w, areas);
    return most >= 0 ? monitors[most] : glfwGetPrimaryMonitor();
}

}  // namespace

DesktopPlatform::DesktopPlatform() { limitRasterIsa(std::getenv("KIT_RASTER_ISA")); }

void DesktopPlatform::startProgram() { installSignalHandlers(); }

DrawPath DesktopPlatform::requestedPath() {
    return drawPathSetting("KIT_DRAW_PATH", std::getenv("KIT_DRAW_PATH"));
}

Platform::Opened DesktopPlatform::openForGl(Size size, bool fullscreen, std::string& whyNot) {
    if (!startGlfw(whyNot)) return Opened::NoWindow;
    glfw.window = createWindow(size, fullscreen, ContextFor::Renderer, whyNot);
    if (!glfw.window) {
        stopGlfw();
        return Opened::NoWindow;
    }
    if (!startGpu(whyNot)) {
        glfwDestroyWindow(glfw.window);
        glfw.window = nullptr;
        return Opened::GlCannotDraw;
    }
    glfw.gl = true;
    listenToInput(glfw.window);
    return Opened::Yes;
}

bool DesktopPlatform::openForCpu(Size size, bool fullscreen, const GlOffer& offer, std::string& whyNot) {
    if (!startGlfw(whyNot)) return false;
    if (!openImageWindow(size, fullscreen, offer, whyNot)) {
        close();
        return false;
    }
    listenToInput(glfw.window);
    return true;
}

void DesktopPlatform::close() {
    if (glfw.gl) gl2::shutdown();
    closePresenters();
    if (glfw.window) glfwDestroyWindow(glfw.window);
    stopGlfw();
}

void DesktopPlatform::cannotOpen(const std::string& why) {
    report("cannot open a window: " + why);
    std::exit(1);
}

int DesktopPlatform::cores() { return coresAvailable(); }

BandPool::AroundStart DesktopPlatform::aroundThreadStart() { return withTerminationSignalsBlocked; }

Size DesktopPlatform::windowSize() {
    Size s;
    glfwGetWindowSize(glfw.window, &s.width, &s.height);
    return s;
}

Size DesktopPlatform::framebufferSize() {
    Size s;
    glfwGetFramebufferSize(glfw.window, &s.width, &s.height);
    return s;
}

bool DesktopPlatform::showing() { return !glfw.iconified; }

void DesktopPlatform::swapBuffers() {
#if KIT_WAYLAND
    // How long a frame waits for the compositor to ask for it before it goes unshown. Past it
    // the compositor is taken to withhold frames (its output asleep, the window hidden): the
    // loop runs on at its own pace, signals and keys answered, and frames are shown again once
    // it asks.
    constexpr double kFrameWait = 0.1;
    if (glfw.frameClock.isOpen()) {
        wl::FrameClock& clock = glfw.frameClock;
        if (!glfw.withheld) clock.waitUntil(now() + kFrameWait);
        glfw.withheld = !clock.due();
        if (glfw.withheld) return;
        clock.ask();
    }
#endif
    glfwSwapBuffers(glfw.window);
}

int DesktopPlatform::refreshRate() {
    GLFWmonitor* monitor = glfw.window ? windowMonitor() : glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}

void DesktopPlatform::say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string DesktopPlatform::programName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return getprogname();  // macOS and the BSDs
#endif
}

GLFWwindow* window() { return glfw.window; }

}  // namespace kit::desktop

kit::Platform& kit::systemPlatform() {
    static desktop::DesktopPlatform platform;
    return platform;
}
