// platform_web.cpp: the browser platform, on Emscripten: the primitives core runs the window
// and the frame over (core/platform.h, core/run.h), and the page's own event plumbing. Drawing
// is gl/render_gl2's on WebGL 1 where the browser has a real GPU, and core's CPU rasterizer
// into an image present_canvas.cpp shows where its WebGL is a software one or missing: core
// chooses from what a scratch canvas was offered before the visible canvas gets its one
// context, and the page says once on the console which renderer draws and why
// (renderer_choice_web.h). The browser tests' hooks are a file of their own (test_hooks.cpp),
// linked into the test page only.
//
// The window is the page's <canvas id="canvas">. Its size in window units is the sketch's;
// the page's style shows it at that many CSS pixels where the viewport has room and scaled
// down to fit where it has not (a phone, a small window), given the size as --kit-window-width
// and --kit-window-height. Presses map through the scale, so window units stay the sketch's
// whatever the canvas is shown at; the framebuffer is the displayed size times
// devicePixelRatio, read every frame, so the canvas draws sharp on a high-density screen,
// scaled down, and when zoomed or moved to another screen after the page loaded. Frames come
// from the browser's animation frames, each core's frame, so pacing is the browser's; the
// browser presents the canvas when the frame returns and delivers input before the next one,
// which is the desktop's order.
//
// Presses come from pointer events, so a mouse (any button, the Back and Forward ones
// included, which never take the page back), a pen and every finger each press: two fingers
// down are two presses (core counts each pointer's buttons). Keys reach the sketch where the
// canvas has focus (it takes it when the page loads and on every press), and only those keys
// have the browser's default kept from acting, so the page scrolls and Tab moves on when focus
// is elsewhere.
//
// The page's Module hooks hear of what a visitor should see: sketchStarted once the first
// frame is drawn, sketchStopped when Escape ended the loop and destroyed the application,
// sketchFailed with the reason where the canvas gives neither context (also on the
// console). What a page gives and lacks beside the desktops is core/platform.h's table.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/context.h"
#include "core/events.h"
#include "core/keys.h"
#include "core/run.h"
#include "gl/gl_platform.h"
#include "gl/render_gl2.h"
#include "kit.h"
#include "web/frame_hooks.h"
#include "web/keys_web.h"
#include "web/present_canvas.h"
#include "web/renderer_choice_web.h"

#ifndef KIT_WEB_MAX_THREADS
#define KIT_WEB_MAX_THREADS 1
#endif

namespace kit::web {

namespace {

const char* const kCanvas = "#canvas";

struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    CanvasPresenter canvas;
    Size window, framebuffer;
    // A ?renderer= value core did not understand, for a note before the page's one line.
    std::optional<std::string> unheardParameter;
    std::function<bool()> frame;  // core's, called once an animation frame
    bool started = false;         // the first frame is drawn
    bool open = false;
};
Page page;

EM_JS(void, reportFailure, (const char* why), {
    var text = UTF8ToString(why);
    console.error('sketch: cannot open a window: ' + text);
    if (Module.sketchFailed) Module.sketchFailed(text);
});

// What WebGL gives a canvas that is never shown: 0 none, 1 a context, 2 one only without
// failIfMajorPerformanceCaveat. The renderer's name goes to `renderer`.
EM_JS(int, probeWebGl, (char* renderer, int capacity), {
    function context(attributes) {
        var c = document.createElement('canvas');
        return c.getContext('webgl', attributes) || c.getContext('experimental-webgl', attributes);
    }
    var g = context({failIfMajorPerformanceCaveat : true});
    var offer = 1;
    if (!g) {
        g = context({});
        if (!g) return 0;
        offer = 2;
    }
    var info = g.getExtension('WEBGL_debug_renderer_info');
    stringToUTF8(String(g.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : g.RENDERER) || ""), renderer,
                 capacity);
    var lose = g.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();  // the visible canvas's context should not wait for this one's collection
    return offer;
});

// The page address's ?renderer= value into `value`; false where it has none.
EM_JS(int, rendererParameter, (char* value, int capacity), {
    var v = new URLSearchParams(location.search).get('renderer');
    if (v == null) return 0;
    stringToUTF8(v, value, capacity);
    return 1;
});

EM_JS(void, consoleLine, (const char* line, int warning), {
    var text = UTF8ToString(line);
    if (warning)
        console.warn(text);
    else
        console.log(text);
});

// Why the page's own thread draws alone, where the page chose it so (its Module.oneThread:
// no cross-origin isolation, one core, workers that failed); false where it did not.
EM_JS(int, oneThreadBecause, (char* why, int capacity), {
    if (!Module.oneThread) return 0;
    stringToUTF8(Module.oneThread, why, capacity);
    return 1;
});

EM_JS(void, reportStopped, (), {
    if (Module.sketchStopped) Module.sketchStopped();
});

EM_JS(void, reportStarted, (), {
    if (Module.sketchStarted) Module.sketchStarted();
});

// Positions from the event itself, in window units: a press lands where the pointer was when
// the button went down, even when nothing moved before it, and through the scale the canvas
// is shown at. A mouse's second button is a pointermove with a button of its own; a pointer
// cancelled (the browser took it over after all) lets go of whatever it held.
EM_JS(void, listenToPointers, (const char* selector, int width, int height), {
    var canvas = document.querySelector(UTF8ToString(selector));
    function send(kind, e, button) {
        var r = canvas.getBoundingClientRect();
        Module._kit_web_mouse(kind, (e.clientX - r.left) * width / r.width,
                              (e.clientY - r.top) * height / r.height, button, e.pointerId);
    }
    canvas.addEventListener(
        'pointerdown', function(e) {
            send(0, e, e.button);
            // Moves and releases outside the canvas, even outside the page, still reach it.
            if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
            canvas.focus({preventScroll : true});
        });
    window.addEventListener(
        'pointermove', function(e) {
            if (e.button < 0) {
                send(2, e, -1);
            } else if (e.buttons &
                       (1 << [ 0, 2, 1, 3, 4, 5 ][e.button])) {  // buttons' bits: left, right, middle
                if (e.target == canvas) send(0, e, e.button);
            } else {
                send(1, e, e.button);
            }
        });
    window.addEventListener(
        'pointerup', function(e) { send(1, e, e.button); });
    window.addEventListener(
        'pointercancel', function(e) { send(5, e, -1); });
    canvas.addEventListener(
        'mouseenter', function(e) { send(3, e, -1); });
    canvas.addEventListener(
        'mouseleave', function(e) { send(4, e, -1); });
    // No text selection, no focus taken away by a press, no context menu.
    canvas.addEventListener(
        'mousedown', function(e) { e.preventDefault(); });
    canvas.addEventListener(
        'contextmenu', function(e) { e.preventDefault(); });
    // The Back and Forward buttons go back and forward when they are let go: not those of a
    // press on the canvas (its pointer is captured there, so these reach the canvas).
    function keepPage(e) {
        if (e.button == 3 || e.button == 4) e.preventDefault();
    }
    canvas.addEventListener('mouseup', keepPage);
    canvas.addEventListener('auxclick', keepPage);
});

enum MouseKind { kDown = 0, kUp = 1, kMove = 2, kEnter = 3, kLeave = 4, kCancel = 5 };

// Keys whose browser default (going back, scrolling, moving focus) would take the page away
// from the sketch.
bool browserWouldAct(int code) {
    switch (code) {
        case keys::kBackspace:
        case keys::kDelete:
        case keys::kTab:
        case ' ':
        case keys::kLeft:
        case keys::kRight:
        case keys::kUp:
        case keys::kDown:
        case keys::kPageUp:
        case keys::kPageDown:
        case keys::kHome:
        case keys::kEnd: return true;
        default: return false;
    }
}

// Keys aimed at the sketch: those the canvas gets while it has focus, which it takes now. The
// key's name goes through a buffer of the module's (kit_web_key_name), then kit_web_key says
// whether the browser's default is kept from acting. Listeners of our own, like the frames':
// Emscripten's would cost the page more script than all of them.
EM_JS(void, listenToKeys, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    function send(e) {
        stringToUTF8(e.key, Module._kit_web_key_name(), 64);
        if (Module._kit_web_key(e.type == 'keyup' ? 1 : 0, e.location, e.ctrlKey || e.altKey || e.metaKey))
            e.preventDefault();
    }
    canvas.addEventListener('keydown', send);
    canvas.addEventListener('keyup', send);
    if (!canvas.hasAttribute('tabindex')) canvas.tabIndex = 0;
    canvas.focus({preventScroll : true});
});

EM_JS(void, setCanvasSize, (const char* selector, int width, int height), {
    var c = document.querySelector(UTF8ToString(selector));
    c.width = width;
    c.height = height;
});

// The window's size for the page's style, which fits the canvas into the viewport at that
// aspect.
EM_JS(void, setWindowSize, (const char* selector, int width, int height), {
    var c = document.querySelector(UTF8ToString(selector));
    c.style.setProperty('--kit-window-width', width);
    c.style.setProperty('--kit-window-height', height);
});

// The canvas's displayed size in device pixels: its CSS box times devicePixelRatio.
EM_JS(void, displayedPixels, (const char* selector, int* width, int* height), {
    var r = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(r.width * ratio);
    HEAP32[height >> 2] = Math.round(r.height * ratio);
});

// One frame for each of the browser's animation frames, until kit_web_frame says stop.
EM_JS(void, startFrames, (), {
    function f() {
        if (Module._kit_web_frame()) requestAnimationFrame(f);
    }
    requestAnimationFrame(f);
});

// The framebuffer in device pixels for the canvas as shown, at the current density.
Size displayedSize() {
    int w = 0, h = 0;
    displayedPixels(kCanvas, &w, &h);
    if (w <= 0 || h <= 0) return page.framebuffer;  // not laid out (hidden): the last size
    if (w != page.framebuffer.width || h != page.framebuffer.height) {
        setCanvasSize(kCanvas, w, h);
        page.framebuffer = {w, h};
    }
    return page.framebuffer;
}

bool openGl(std::string& whyNot) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Opaque, so that edges blend with the background and not with the page behind; the
    // coverage program antialiases, so no multisampling; no depth or stencil to pay for.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.enableExtensionsByDefault = EM_FALSE;
    page.gl = emscripten_webgl_create_context(kCanvas, &attributes);
    if (page.gl <= 0) {
        whyNot = "this browser gives the page no WebGL";
        return false;
    }
    emscripten_webgl_make_context_current(page.gl);
    if (!gl2::init(whyNot)) {
        emscripten_webgl_destroy_context(page.gl);
        page.gl = 0;
        return false;
    }
    return true;
}

// The canvas as the window: its size for the page's style, the framebuffer it is shown at,
// and its listeners.
void startCanvas(Size size) {
    page.window = size;
    setWindowSize(kCanvas, size.width, size.height);
    displayedSize();
    listenToKeys(kCanvas);
    listenToPointers(kCanvas, size.width, size.height);
    page.open = true;
}

class WebPlatform final : public gl2::GlPlatform {
public:
    DrawPath requestedPath() override {
        char parameter[128] = "";
        if (!rendererParameter(parameter, sizeof parameter)) return DrawPath::Auto;
        const PathSetting setting = drawPathNamed(parameter);
        if (!setting.understood) page.unheardParameter = parameter;
        return setting.path;
    }
    GlOffer probeGl(DrawPath) override {
        char renderer[512] = "";
        const int offered = probeWebGl(renderer, sizeof renderer);
        return glOfferOf({offered > 0, offered == 2, renderer});
    }
    Opened openForGl(Size size, bool, std::string& whyNot) override {
        if (!openGl(whyNot)) return Opened::GlCannotDraw;
        startCanvas(size);
        return Opened::Yes;
    }
    bool openForCpu(Size size, bool, const GlOffer&, std::string& whyNot) override {
        if (!page.canvas.open(kCanvas, whyNot)) return false;
        startCanvas(size);
        return true;
    }
    // The application is gone; the page says so. The CPU path's workers stay, asleep.
    void close() override {
        if (page.gl) gl2::shutdown();
        page.canvas.close();
        page.open = false;
        reportStopped();
    }
    void cannotOpen(const std::string& why) override { reportFailure(why.c_str()); }

    // The one console line: which renderer draws and why (renderer_choice_web.h), where WebGL
    // was chosen and could not start why the CPU draws after all.
    void sayRenderer(const PathChoice& choice, const GlOffer& offer, int threads) override {
        if (page.unheardParameter)
            consoleLine(("sketch: " + parameterNote(*page.unheardParameter)).c_str(), 1);
        std::string line = rendererLine(choice, offer);
        if (choice.path == DrawPath::Cpu) {
            line += "; " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
            char why[128] = "";
            if (threads == 1 && oneThreadBecause(why, sizeof why)) line += std::string(": ") + why;
        }
#ifdef KIT_PROGRAM_RELEASE
        line += "; " KIT_PROGRAM_RELEASE;  // a release's page names itself: "circles 1.0.0"
#endif
        report(line);
    }
    // The browser's logical cores (navigator.hardwareConcurrency in a threaded module), as many
    // as the module started workers for.
    int cores() override {
        return std::min(std::max(1, static_cast<int>(std::thread::hardware_concurrency())),
                        KIT_WEB_MAX_THREADS);
    }

    Size windowSize() override { return page.window; }
    Size framebufferSize() override { return displayedSize(); }
    void swapBuffers() override {}  // the browser shows the canvas when the frame returns
    ImagePresenter& images() override { return page.canvas; }
    void pollEvents() override {}  // the browser delivers them between frames
    bool stopRequested() override { return false; }

    bool hostPacesFrames() override { return true; }
    double now() override { return emscripten_get_now() / 1000; }
    void sleepUntil(double) override {}
    // Once the application is set up, the browser calls a frame for each animation frame.
    void runLoop(const std::function<bool()>& frame) override {
        page.frame = frame;
        startFrames();
    }

    void say(const std::string& line) override { consoleLine(line.c_str(), 0); }
    std::string programName() override { return "sketch"; }
};

}  // namespace

}  // namespace kit::web

kit::Platform& kit::systemPlatform() {
    static web::WebPlatform platform;
    return platform;
}

extern "C" {

// False once the sketch has stopped: no more animation frames are asked for.
EMSCRIPTEN_KEEPALIVE int kit_web_frame() {
    using namespace kit::web;
    if (!page.frame) return 0;
    // Held, the canvas keeps showing the last frame; Escape still ends the loop.
    if (!kit::stopRequested() && hooks::holdFrame()) return 1;
    if (!page.frame()) {
        page.frame = nullptr;
        return 0;
    }
    hooks::frameDrawn(kit::context().frame);
    if (!page.started) {
        page.started = true;
        reportStarted();
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE char* kit_web_key_name() {
    static char name[64];
    return name;
}

// kind 0 down (repeats too), 1 up; true where the browser's default is to be prevented.
EMSCRIPTEN_KEEPALIVE int kit_web_key(int kind, int location, int withModifier) {
    using namespace kit;
    if (!web::page.open) return 0;
    const int code = web::keyCode(kit_web_key_name(), location);
    if (code < 0) return 0;
    if (kind == 1)
        events::keyReleased(code);
    else  // repeats are presses
        events::keyPressed(code);
    return web::browserWouldAct(code) && !withModifier;
}

// (x, y) in window units; `pointer` tells a mouse, a pen and each finger apart, so that each
// holds buttons of its own (core's bookkeeping): two fingers down are two presses.
EMSCRIPTEN_KEEPALIVE void kit_web_mouse(int kind, double cx, double cy, int button, int pointer) {
    using namespace kit;
    if (!web::page.open) return;
    const int x = toWindowUnit(cx), y = toWindowUnit(cy);
    // The DOM numbers buttons as the kit does: left 0, middle 1, right 2, then the rest.
    switch (kind) {
        case web::kDown: events::button(button, true, x, y, pointer); break;
        case web::kUp: events::button(button, false, x, y, pointer); break;
        case web::kCancel: events::pointerCancelled(x, y, pointer); break;
        case web::kMove: events::pointerMoved(x, y, pointer); break;
        case web::kEnter: events::mouseEntered(x, y); break;
        case web::kLeave: events::mouseExited(x, y); break;
        default: break;
    }
}

}  // extern "C"
