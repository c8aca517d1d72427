// platform_glfw.cpp: the window, context, frame loop, input mapping, signals and frame pacing,
// on GLFW. It implements ofSetupOpenGL, ofRunApp and the events that reach the application;
// drawing is render_gl2's and all state is core's.
//
// Not here: multiple windows, fullscreen toggling at run time, touch or gamepads.
#include "platform_glfw.h"

#include <GLFW/glfw3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "core/context.h"
#include "core/events.h"
#include "kit.h"
#include "render_gl2.h"

namespace kit::glfw {

namespace {

struct Platform {
    GLFWwindow* window = nullptr;
    bool pacing = true;
    double period = 1.0 / 60;
    timespec nextFrame{};
    int buttonsDown = 0;
    int lastButton = 0;
    double cursorX = 0, cursorY = 0;  // the pointer as of the last event handled
};
Platform platform;

std::string lastGlfwError;
volatile sig_atomic_t signalArrived = 0;

void onGlfwError(int, const char* description) { lastGlfwError = description ? description : ""; }

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT};

// The first termination signal asks the loop to end; every one after it, of any of the five
// kinds, takes the default action, so a second Ctrl-C or a TERM during a slow frame still
// ends the process. SA_RESETHAND alone would reset only the signal that arrived.
void onSignal(int signo) {
    for (int s : kTerminationSignals) signal(s, SIG_DFL);
    signalArrived = signo;
}

// Positions reach handlers in whole window units; GLFW's are fractional.
void cursor(int& x, int& y) {
    double cx = 0, cy = 0;
    glfwGetCursorPos(platform.window, &cx, &cy);
    x = toWindowUnit(cx);
    y = toWindowUnit(cy);
}

void onKey(GLFWwindow*, int key, int, int action, int mods) {
    const int code = keyCode(key, mods);
    if (code < 0) return;
    if (action == GLFW_RELEASE)
        events::keyReleased(code);
    else  // press or repeat
        events::keyPressed(code);
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    // Where the pointer was when the button went down, in event order: asking the server now
    // would give where it is a frame later. The position is seeded from the server when the
    // window opens, since GLFW's own stays (0, 0) until the pointer first moves.
    const int x = toWindowUnit(platform.cursorX), y = toWindowUnit(platform.cursorY);
    const int b = mouseButton(button);
    if (action == GLFW_PRESS) {
        platform.buttonsDown |= 1 << button;
        platform.lastButton = b;
        events::mousePressed(x, y, b);
    } else {
        platform.buttonsDown &= ~(1 << button);
        events::mouseReleased(x, y, b);
    }
}

void onCursorPos(GLFWwindow*, double cx, double cy) {
    platform.cursorX = cx;
    platform.cursorY = cy;
    const int x = toWindowUnit(cx), y = toWindowUnit(cy);
    if (platform.buttonsDown)
        events::mouseDragged(x, y, platform.lastButton);
    else
        events::mouseMoved(x, y);
}

void onCursorEnter(GLFWwindow*, int entered) {
    int x, y;
    cursor(x, y);
    if (entered)
        events::mouseEntered(x, y);
    else
        events::mouseExited(x, y);
}

void onWindowSize(GLFWwindow*, int w, int h) { events::windowResized(w, h); }

void onDrop(GLFWwindow*, int count, const char** paths) {
    ofDragInfo info;
    for (int i = 0; i < count; ++i) info.files.emplace_back(paths[i]);
    double cx = 0, cy = 0;
    glfwGetCursorPos(platform.window, &cx, &cy);
    info.x = static_cast<float>(cx);
    info.y = static_cast<float>(cy);
    if (ofBaseApp* app = context().app) app->dragEvent(info);
}

double refreshPeriod() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // Xvfb, among others, reports 0 Hz; 60 is what a real display would most likely give.
    const int hz = mode && mode->refreshRate > 0 ? mode->refreshRate : 60;
    return 1.0 / hz;
}

double seconds(const timespec& t) { return t.tv_sec + t.tv_nsec * 1e-9; }

timespec now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec plus(timespec t, double s) {
    const long long ns = t.tv_nsec + static_cast<long long>(s * 1e9);
    t.tv_sec += ns / 1000000000;
    t.tv_nsec = ns % 1000000000;
    return t;
}

// Animation is counted per frame, so the frame rate must be a display's even where the swap
// returns at once (Xvfb, some drivers and compositors ignore vsync). A swap that blocked for
// vertical sync already paced the frame and gets no wait of its own.
void pace(double swapSeconds) {
    const timespec t = now();
    if (!platform.pacing || swapSeconds > platform.period / 4) {
        platform.nextFrame = plus(t, platform.period);
        return;
    }
    if (seconds(platform.nextFrame) - seconds(t) > platform.period)  // clock moved, or first frame
        platform.nextFrame = t;
    if (seconds(t) < seconds(platform.nextFrame)) {
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &platform.nextFrame, nullptr) == EINTR &&
               !signalArrived) {
        }
        platform.nextFrame = plus(platform.nextFrame, platform.period);
    } else {
        platform.nextFrame = plus(t, platform.period);  // late: start a new cadence from now
    }
}

}  // namespace

bool openWindow(int width, int height, bool fullscreen, std::string& whyNot) {
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        whyNot = lastGlfwError.empty() ? "no display" : lastGlfwError;
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    // No multisampling: the coverage renderer antialiases edges itself, and a multisampled
    // framebuffer would only multiply the fill cost (by 2-3x on software rasterizers).
    glfwWindowHint(GLFW_SAMPLES, 0);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    platform.window = glfwCreateWindow(width, height, "", monitor, nullptr);
    if (!platform.window) {
        whyNot = lastGlfwError.empty() ? "no OpenGL context" : lastGlfwError;
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(platform.window);
    glfwSwapInterval(1);
    glfwSetInputMode(platform.window, GLFW_LOCK_KEY_MODS, GLFW_TRUE);  // caps lock reaches keyCode
    const char* rendererProblem = nullptr;
    if (!gl2::init(&rendererProblem)) {
        whyNot = rendererProblem;
        closeWindow();
        return false;
    }
    glfwSetKeyCallback(platform.window, onKey);
    glfwSetMouseButtonCallback(platform.window, onMouseButton);
    glfwSetCursorPosCallback(platform.window, onCursorPos);
    glfwSetCursorEnterCallback(platform.window, onCursorEnter);
    glfwSetWindowSizeCallback(platform.window, onWindowSize);
    glfwSetDropCallback(platform.window, onDrop);
    glfwGetWindowSize(platform.window, &context().windowWidth, &context().windowHeight);
    glfwGetCursorPos(platform.window, &platform.cursorX, &platform.cursorY);
    platform.period = refreshPeriod();
    platform.nextFrame = now();
    return true;
}

void closeWindow() {
    if (!platform.window) return;
    gl2::shutdown();
    glfwDestroyWindow(platform.window);
    glfwTerminate();
    platform = Platform{};
}

GLFWwindow* window() { return platform.window; }

void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent) {
    Context& c = context();
    app.update();
    beginFrame();
    app.draw();
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(platform.window, &fbWidth, &fbHeight);
    gl2::drawFrame(c.frame, fbWidth, fbHeight, c.windowWidth, c.windowHeight);
    if (beforePresent) beforePresent();
    const timespec beforeSwap = now();
    glfwSwapBuffers(platform.window);
    pace(seconds(now()) - seconds(beforeSwap));
    glfwPollEvents();
}

bool loopShouldEnd() {
    return signalArrived || context().quitRequested || glfwWindowShouldClose(platform.window);
}

void setPacing(bool on) { platform.pacing = on; }

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    // The others wait while the handler runs, then meet their default action.
    sigemptyset(&action.sa_mask);
    for (int signo : kTerminationSignals) sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESETHAND;
    for (int signo : kTerminationSignals) sigaction(signo, &action, nullptr);
}

int pendingSignal() { return signalArrived; }
void clearPendingSignal() { signalArrived = 0; }

int keyCode(int key, int mods) {
    switch (key) {
        case GLFW_KEY_BACKSPACE: return OF_KEY_BACKSPACE;
        case GLFW_KEY_DELETE: return OF_KEY_DEL;
        case GLFW_KEY_ESCAPE: return OF_KEY_ESC;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return OF_KEY_RETURN;
        case GLFW_KEY_TAB: return OF_KEY_TAB;
        case GLFW_KEY_UNKNOWN: return -1;
        default: break;
    }
    const bool shift = mods & GLFW_MOD_SHIFT;
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        const bool upper = shift != bool(mods & GLFW_MOD_CAPS_LOCK);
        return upper ? key : key - GLFW_KEY_A + 'a';
    }
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return '0' + (key - GLFW_KEY_KP_0);
    switch (key) {
        case GLFW_KEY_KP_DECIMAL: return '.';
        case GLFW_KEY_KP_DIVIDE: return '/';
        case GLFW_KEY_KP_MULTIPLY: return '*';
        case GLFW_KEY_KP_SUBTRACT: return '-';
        case GLFW_KEY_KP_ADD: return '+';
        case GLFW_KEY_KP_EQUAL: return '=';
        default: break;
    }
    if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT) {
        if (!shift) return key;  // GLFW numbers these keys by their US-layout characters
        static const char unshifted[] = "1234567890-=[]\\;',./`";
        static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
        for (int i = 0; unshifted[i]; ++i)
            if (unshifted[i] == key) return shifted[i];
        return key;
    }
    return 256 + key;  // function keys, arrows and the rest: above every character
}

int mouseButton(int glfwButton) {
    switch (glfwButton) {
        case GLFW_MOUSE_BUTTON_LEFT: return OF_MOUSE_BUTTON_LEFT;
        case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
        case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
        default: return glfwButton;
    }
}

}  // namespace kit::glfw

void ofSetupOpenGL(int w, int h, ofWindowMode mode) {
    kit::glfw::installSignalHandlers();
    std::string whyNot;
    if (!kit::glfw::openWindow(w, h, mode == OF_FULLSCREEN, whyNot)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, whyNot.c_str());
        std::exit(1);
    }
}

int ofRunApp(ofBaseApp* app) {
    std::shared_ptr<ofBaseApp> owner(app);
    if (!kit::glfw::window()) ofSetupOpenGL(1024, 768, OF_WINDOW);
    kit::context().app = owner.get();
    owner->setup();
    while (!kit::glfw::loopShouldEnd()) kit::glfw::runFrame(*owner);
    kit::context().app = nullptr;
    owner.reset();
    kit::glfw::closeWindow();
    return 0;
}
