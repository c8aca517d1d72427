// The desktop frame loop, and the kit's entry points ofSetupOpenGL and ofRunApp on it.
// A frame: the sketch's part (core's advanceFrame: update, clear, draw), render, present,
// pace, poll events: runFrame, in that order.
#include <GLFW/glfw3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/context.h"
#include "core/raster.h"
#include "desktop/clock.h"
#include "desktop/platform.h"
#include "desktop/signals.h"
#include "desktop/state.h"
#include "gl/render_gl2.h"
#include "kit.h"

namespace kit::desktop {

namespace {

// Another mode, or another monitor: the pacer takes its rate from the next frame on.
void followDisplayRate(double t) {
    if (!platform.rateStale && t - platform.rateReadAt < 1) return;
    platform.rateStale = false;
    platform.rateReadAt = t;
    platform.pacer.setDisplayPeriod(refreshPeriod(displayRate()));
}

// Animation is counted per frame, so frames must come at the display's rate however the frame
// was presented: a swap that returns at once (Xvfb, some drivers and compositors ignore
// vsync), one that copies the image into the X server, an image put straight to the window,
// or a swap that blocked for vsync. The pacer needs only the clock for that; the present's
// own duration would mislead it, as a copy on a loaded machine takes as long as a wait.
// Runs right after the present; a termination signal ends the sleep.
void pace() {
    if (!platform.pacing) return;
    const double presented = now();
    followDisplayRate(presented);
    const double wake = platform.pacer.nextFrameStart(presented);
    if (wake > presented) sleepUntil(wake);
}

bool showing(int framebufferWidth, int framebufferHeight) {
    const Context& c = context();
    return !drawing.iconified && framebufferWidth > 0 && framebufferHeight > 0 && c.windowWidth > 0 &&
           c.windowHeight > 0;
}

// The frame's draw list to the window, on the path it has. Minimised or of no size, nothing
// is drawn and the sketch runs on at the same cadence.
void render(const Context& c, const std::function<void()>& beforePresent) {
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(platform.window, &fbWidth, &fbHeight);
    if (!showing(fbWidth, fbHeight)) return;
    if (drawing.path == DrawPath::Gpu) {
        gl2::drawFrame(c.frame, fbWidth, fbHeight, c.windowWidth, c.windowHeight);
        if (beforePresent) beforePresent();
        glfwSwapBuffers(platform.window);
        return;
    }
    int stride = 0;
    uint32_t* pixels = drawing.presenter.frame(fbWidth, fbHeight, stride);
    if (!pixels) return;  // no memory for an image of this size: the next frame tries again
    rasterize(c.frame, pixels, fbWidth, fbHeight, stride, *drawing.pool);
    if (beforePresent) beforePresent();
    drawing.presenter.present();
}

}  // namespace

void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent) {
    Context& c = context();
    // Memory that runs out skips the frame, which the next one tries again; nothing of the
    // sketch is lost with it.
    try {
        if (advanceFrame(app)) render(c, beforePresent);
    } catch (const std::bad_alloc&) {
    }
    pace();
    glfwPollEvents();
}

bool loopShouldEnd() {
    return pendingSignal() || context().quitRequested || glfwWindowShouldClose(platform.window);
}

void setPacing(bool on) { platform.pacing = on; }

}  // namespace kit::desktop

namespace {

[[noreturn]] void cannotStart(const std::string& why) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

}  // namespace

void ofSetupOpenGL(int w, int h, ofWindowMode mode) {
    kit::desktop::installSignalHandlers();
    std::string whyNot;
    bool opened = false;
    try {
        opened = kit::desktop::openWindow(w, h, mode == OF_FULLSCREEN, whyNot, kit::DrawPath::Auto);
    } catch (const std::bad_alloc&) {
        whyNot = "out of memory";
    }
    if (!opened) cannotStart(whyNot);
}

int ofRunApp(ofBaseApp* app) {
    std::shared_ptr<ofBaseApp> owner(app);
    if (!kit::desktop::window()) ofSetupOpenGL(1024, 768, OF_WINDOW);
    kit::context().app = owner.get();
    try {
        owner->setup();
    } catch (const std::bad_alloc&) {
        cannotStart("out of memory");
    }
    while (!kit::desktop::loopShouldEnd()) kit::desktop::runFrame(*owner);
    kit::context().app = nullptr;
    owner.reset();
    kit::desktop::closeWindow();
    return 0;
}
