// platform_glfw.cpp: the window, context, frame loop, input mapping, signals and frame pacing,
// on GLFW and X11. It implements ofSetupOpenGL, ofRunApp and the events that reach the
// application. It picks the renderer before the window opens (renderer_choice.h): render_gl2
// in the window's context, or core's rasterizer into an image that present_x11 puts to the
// window. All state is core's.
//
// The rules it keeps:
// - A frame is update, clear, draw, render, present, pace, poll events: runFrame.
// - A press lands where the pointer was when the button went down, in event order: queued
//   presses keep their own places, and a window that moved under a still pointer (X sends no
//   motion for that) shifts the pointer's window position by the move.
// - Keys come from the symbol the current layout gives the key (its keysym), not from the
//   key's position; GLFW's key token is only the fallback where no symbol is to be had.
//   Repeats are presses.
// - Frames are paced to the display's rate whatever the present does (core/pacing.h), and a
//   minimised window is neither drawn nor presented.
// - The first of INT, TERM, QUIT, HUP and ABRT raises a flag that the loop reads each frame
//   and gives all five back their default action, so any second one ends the process.
// - No display: one line on stderr and status 1. No usable OpenGL: the CPU draws.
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

#include "core/band_pool.h"
#include "core/context.h"
#include "core/events.h"
#include "core/pacing.h"
#include "core/raster.h"
#include "desktop/cores.h"
#include "desktop/signal_mask.h"
#include "desktop/standard_streams.h"
#include "kit.h"
#include "present_x11.h"
#include "render_gl2.h"
#include "renderer_choice.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace kit::glfw {

namespace {

struct Platform {
    GLFWwindow* window = nullptr;
    bool pacing = true;
    FramePacer pacer;
    int buttonsDown = 0;
    int lastButton = 0;
    // The pointer and the window's origin on the screen, as of the last event handled. X
    // reports no motion when the window moves under a still pointer, so a move shifts the
    // pointer's window position the other way: its place on the screen is what stayed.
    double cursorX = 0, cursorY = 0;
    int windowX = 0, windowY = 0;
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

void onKey(GLFWwindow*, int key, int scancode, int action, int mods) {
    const int code = keyCode(layoutSymbol(scancode, mods), key, mods);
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

void onWindowPos(GLFWwindow*, int x, int y) {
    const double screenX = platform.cursorX + platform.windowX, screenY = platform.cursorY + platform.windowY;
    platform.windowX = x;
    platform.windowY = y;
    platform.cursorX = screenX - x;
    platform.cursorY = screenY - y;
}

// Seeded from the server, as the cursor is when the window opens; from then on only events
// move it, in their order.
void followWindowPosition(GLFWwindow* w) {
    glfwGetWindowPos(w, &platform.windowX, &platform.windowY);
    glfwSetWindowPosCallback(w, onWindowPos);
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
    return kit::refreshPeriod(mode ? mode->refreshRate : 0);
}

double seconds(const timespec& t) { return t.tv_sec + t.tv_nsec * 1e-9; }

timespec now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec fromSeconds(double s) {
    timespec t;
    t.tv_sec = static_cast<time_t>(s);
    t.tv_nsec = static_cast<long>((s - t.tv_sec) * 1e9);
    return t;
}

// Animation is counted per frame, so frames must come at the display's rate however the frame
// was presented: a swap that returns at once (Xvfb, some drivers and compositors ignore
// vsync), one that copies the image into the X server, an image put straight to the window,
// or a swap that blocked for vsync. The pacer needs only the clock for that; the present's
// own duration would mislead it, as a copy on a loaded machine takes as long as a wait.
// Runs right after the present; a termination signal ends the sleep.
void pace() {
    if (!platform.pacing) return;
    const double presented = seconds(now());
    const double wake = platform.pacer.nextFrameStart(presented);
    if (wake <= presented) return;
    const timespec until = fromSeconds(wake);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && !signalArrived) {
    }
}

// What draws the window and how its frames reach the screen.
struct Drawing {
    DrawPath path = DrawPath::Gpu;
    bool iconified = false;
    x11::Presenter presenter;  // the CPU path's
    std::unique_ptr<BandPool> pool;
};
Drawing drawing;

void onIconify(GLFWwindow*, int iconified) { drawing.iconified = iconified; }

// GLX_MESA_query_renderer's GLX_RENDERER_ACCELERATED_MESA.
constexpr int kRendererAccelerated = 0x8186;

void readContext(GlOffer& offer) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::sscanf(version, "%d.%d", &offer.major, &offer.minor) != 2)
        offer.major = offer.minor = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    offer.renderer = renderer ? renderer : "";
    if (glfwExtensionSupported("GLX_MESA_query_renderer")) {
        using Query = int (*)(int, unsigned*);
        const auto query = reinterpret_cast<Query>(glfwGetProcAddress("glXQueryCurrentRendererIntegerMESA"));
        unsigned accelerated = 0;
        if (query && query(kRendererAccelerated, &accelerated)) offer.accelerated = accelerated != 0;
    }
}

// What the display's OpenGL is, learnt from a hidden window, since the window the user sees
// gets its client API, GL or none, when it is made.
GlOffer probeGl(DrawPath requested) {
    GlOffer offer;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    lastGlfwError.clear();
    GLFWwindow* probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
    offer.context21 = probe != nullptr;
    if (!probe) {
        offer.contextError = lastGlfwError;
        // An older OpenGL refuses a 2.1 context outright; a context of any version says which it is.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        probe = glfwCreateWindow(16, 16, "", nullptr, nullptr);
        if (!probe) return offer;
    }
    glfwMakeContextCurrent(probe);
    readContext(offer);
    if (choosePath(requested, offer).needsProgram) {
        const char* why = nullptr;
        const bool built = gl2::init(&why);
        offer.program = built ? GlOffer::Program::Built : GlOffer::Program::Failed;
        if (!built && why) offer.programProblem = why;
        gl2::shutdown();
    }
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    return offer;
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
    const char* problem = nullptr;
    if (gl2::init(&problem)) return true;
    whyNot = problem ? problem : "the GL renderer did not start";
    gl2::shutdown();
    glfwMakeContextCurrent(nullptr);
    return false;
}

bool showing(int framebufferWidth, int framebufferHeight) {
    const Context& c = context();
    return !drawing.iconified && framebufferWidth > 0 && framebufferHeight > 0 && c.windowWidth > 0 &&
           c.windowHeight > 0;
}

}  // namespace

bool openWindow(int width, int height, bool fullscreen, std::string& whyNot, DrawPath requested) {
    desktop::openStandardStreams();  // before the X connection can be given fd 2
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
        drawing.pool = makeBandPool(desktop::coresAvailable());
    }
    glfwSetInputMode(platform.window, GLFW_LOCK_KEY_MODS, GLFW_TRUE);  // caps lock reaches keyCode
    glfwSetKeyCallback(platform.window, onKey);
    glfwSetMouseButtonCallback(platform.window, onMouseButton);
    glfwSetCursorPosCallback(platform.window, onCursorPos);
    glfwSetCursorEnterCallback(platform.window, onCursorEnter);
    followWindowPosition(platform.window);
    glfwSetWindowSizeCallback(platform.window, onWindowSize);
    glfwSetWindowIconifyCallback(platform.window, onIconify);
    glfwSetDropCallback(platform.window, onDrop);
    drawing.iconified = glfwGetWindowAttrib(platform.window, GLFW_ICONIFIED);
    glfwGetWindowSize(platform.window, &context().windowWidth, &context().windowHeight);
    glfwGetCursorPos(platform.window, &platform.cursorX, &platform.cursorY);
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

std::unique_ptr<BandPool> makeBandPool(int threads) {
    return std::make_unique<BandPool>(threads, [](const std::function<void()>& startThreads) {
        desktop::withSignalsBlocked(kTerminationSignals, startThreads);
    });
}

DrawPath drawPath() { return drawing.path; }

const uint32_t* cpuFrame(int& width, int& height, int& stride) {
    if (drawing.path != DrawPath::Cpu) return nullptr;
    return drawing.presenter.lastFrame(width, height, stride);
}

void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent) {
    Context& c = context();
    app.update();
    beginFrame();
    app.draw();
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(platform.window, &fbWidth, &fbHeight);
    // Minimised or of no size, the sketch runs on at the same cadence and nothing is drawn.
    if (showing(fbWidth, fbHeight) && drawing.path == DrawPath::Gpu) {
        gl2::drawFrame(c.frame, fbWidth, fbHeight, c.windowWidth, c.windowHeight);
        if (beforePresent) beforePresent();
        glfwSwapBuffers(platform.window);
    } else if (showing(fbWidth, fbHeight)) {
        int stride = 0;
        if (uint32_t* pixels = drawing.presenter.frame(fbWidth, fbHeight, stride)) {
            rasterize(c.frame, pixels, fbWidth, fbHeight, stride, *drawing.pool);
            if (beforePresent) beforePresent();
            drawing.presenter.present();
        }
    }
    pace();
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

unsigned long layoutSymbol(int scancode, int mods) {
    Display* display = glfwGetX11Display();
    if (!display || scancode < 8 || scancode > 255) return NoSymbol;
    // GLFW's mods are the event's modifier state, bit for bit as it reads them; the group
    // it leaves out is asked of the server.
    unsigned state = 0;
    if (mods & GLFW_MOD_SHIFT) state |= ShiftMask;
    if (mods & GLFW_MOD_CONTROL) state |= ControlMask;
    if (mods & GLFW_MOD_ALT) state |= Mod1Mask;
    if (mods & GLFW_MOD_NUM_LOCK) state |= Mod2Mask;
    if (mods & GLFW_MOD_SUPER) state |= Mod4Mask;
    if (mods & GLFW_MOD_CAPS_LOCK) state |= LockMask;
    XkbStateRec xkb;
    const unsigned group = XkbGetState(display, XkbUseCoreKbd, &xkb) == Success ? xkb.group : 0;
    KeySym symbol = NoSymbol;
    unsigned consumed = 0;
    if (!XkbLookupKeySym(display, static_cast<KeyCode>(scancode), XkbBuildCoreState(state, group), &consumed,
                         &symbol))
        return NoSymbol;
    // Caps Lock that the key's type leaves to the client capitalises, as XLookupString does.
    if ((state & LockMask) && !(consumed & LockMask)) {
        KeySym lower, upper;
        XConvertCase(symbol, &lower, &upper);
        symbol = upper;
    }
    return symbol;
}

int keySymbolCode(unsigned long symbol) {
    switch (symbol) {
        case XK_BackSpace: return OF_KEY_BACKSPACE;
        case XK_Delete:
        case XK_KP_Delete: return OF_KEY_DEL;
        case XK_Escape: return OF_KEY_ESC;
        case XK_Return:
        case XK_KP_Enter: return OF_KEY_RETURN;
        case XK_Tab:
        case XK_KP_Tab:
        case XK_ISO_Left_Tab: return OF_KEY_TAB;  // what Shift+Tab gives
        case XK_KP_Space: return ' ';
        case XK_KP_Decimal: return '.';
        case XK_KP_Separator: return ',';
        case XK_KP_Divide: return '/';
        case XK_KP_Multiply: return '*';
        case XK_KP_Subtract: return '-';
        case XK_KP_Add: return '+';
        case XK_KP_Equal: return '=';
        default: break;
    }
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) return '0' + static_cast<int>(symbol - XK_KP_0);
    // Latin-1 symbols are numbered as their characters, and so are Unicode ones above 0x1000000.
    const unsigned long character = symbol >= 0x1000000 ? symbol - 0x1000000 : symbol;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return static_cast<int>(character);
    // Keys without a character: above every character, 256 + the GLFW key of the same name.
    if (symbol >= XK_F1 && symbol <= XK_F25) return 256 + GLFW_KEY_F1 + static_cast<int>(symbol - XK_F1);
    static const struct {
        unsigned long symbol;
        int key;
    } named[] = {
        {XK_Left, GLFW_KEY_LEFT},
        {XK_Right, GLFW_KEY_RIGHT},
        {XK_Up, GLFW_KEY_UP},
        {XK_Down, GLFW_KEY_DOWN},
        {XK_Home, GLFW_KEY_HOME},
        {XK_End, GLFW_KEY_END},
        {XK_Prior, GLFW_KEY_PAGE_UP},
        {XK_Next, GLFW_KEY_PAGE_DOWN},
        {XK_Insert, GLFW_KEY_INSERT},
        // The keypad without Num Lock: the keys it stands in for.
        {XK_KP_Left, GLFW_KEY_LEFT},
        {XK_KP_Right, GLFW_KEY_RIGHT},
        {XK_KP_Up, GLFW_KEY_UP},
        {XK_KP_Down, GLFW_KEY_DOWN},
        {XK_KP_Home, GLFW_KEY_HOME},
        {XK_KP_End, GLFW_KEY_END},
        {XK_KP_Prior, GLFW_KEY_PAGE_UP},
        {XK_KP_Next, GLFW_KEY_PAGE_DOWN},
        {XK_KP_Insert, GLFW_KEY_INSERT},
        {XK_Print, GLFW_KEY_PRINT_SCREEN},
        {XK_Pause, GLFW_KEY_PAUSE},
        {XK_Scroll_Lock, GLFW_KEY_SCROLL_LOCK},
        {XK_Num_Lock, GLFW_KEY_NUM_LOCK},
        {XK_Caps_Lock, GLFW_KEY_CAPS_LOCK},
        {XK_Shift_L, GLFW_KEY_LEFT_SHIFT},
        {XK_Shift_R, GLFW_KEY_RIGHT_SHIFT},
        {XK_Control_L, GLFW_KEY_LEFT_CONTROL},
        {XK_Control_R, GLFW_KEY_RIGHT_CONTROL},
        {XK_Alt_L, GLFW_KEY_LEFT_ALT},
        {XK_Alt_R, GLFW_KEY_RIGHT_ALT},
        {XK_Meta_L, GLFW_KEY_LEFT_ALT},  // Shift+Alt gives Meta on the common layouts
        {XK_Meta_R, GLFW_KEY_RIGHT_ALT},
        {XK_ISO_Level3_Shift, GLFW_KEY_RIGHT_ALT},  // AltGr
        {XK_Mode_switch, GLFW_KEY_RIGHT_ALT},
        {XK_Super_L, GLFW_KEY_LEFT_SUPER},
        {XK_Super_R, GLFW_KEY_RIGHT_SUPER},
        {XK_Menu, GLFW_KEY_MENU},
    };
    for (const auto& n : named)
        if (n.symbol == symbol) return 256 + n.key;
    return -1;
}

int keyCode(unsigned long symbol, int key, int mods) {
    if (symbol == NoSymbol) return keyCode(key, mods);
    const int code = keySymbolCode(symbol);
    if (code >= 0) return code;
    // A symbol with no code of its own (a dead key, a letter beyond Latin-1): the key's
    // place, above every character, since the character it gives has none.
    return key == GLFW_KEY_UNKNOWN ? -1 : 256 + key;
}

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
    if (!kit::glfw::openWindow(w, h, mode == OF_FULLSCREEN, whyNot, kit::DrawPath::Auto)) {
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
