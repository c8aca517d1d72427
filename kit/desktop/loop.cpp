// The desktop frame loop, and the kit's entry points ofSetupOpenGL and ofRunApp on it.
// A frame: the sketch's part (core's advanceFrame: update, clear, draw), render, present,
// pace, poll events: runFrame, in that order.
#include <GLFW/glfw3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

// Animation is counted per frame, so frames must come at the display's rate however the frame
// was presented: a swap that returns at once (Xvfb, some drivers and compositors ignore
// vsync), one that copies the image into the X server, an image put straight to the window,
// or a swap that blocked for vsync. The pacer needs only the clock for that; the present's
// own duration would mislead it, as a copy on a loaded machine takes as long as a wait.
// Runs right after the present; a termination signal ends the sleep.
void pace() {
    if (!platform.pacing) return;
    const double presented = now();
    const double wake = platform.pacer.nextFrameStart(presented);
    if (wake > presented) sleepUntil(wake);
}

bool showing(int framebufferWidth, int framebufferHeight) {
    const Context& c = context();
    return !drawing.iconified && framebufferWidth > 0 && framebufferHeight > 0 && c.windowWidth > 0 &&
           c.windowHeight > 0;
}

}  // namespace

void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent) {
    Context& c = context();
    advanceFrame(app);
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
    return pendingSignal() || context().quitRequested || glfwWindowShouldClose(platform.window);
}

void setPacing(bool on) { platform.pacing = on; }

}  // namespace kit::desktop

void ofSetupOpenGL(int w, int h, ofWindowMode mode) {
    kit::desktop::installSignalHandlers();
    std::string whyNot;
    if (!kit::desktop::openWindow(w, h, mode == OF_FULLSCREEN, whyNot, kit::DrawPath::Auto)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, whyNot.c_str());
        std::exit(1);
    }
}

int ofRunApp(ofBaseApp* app) {
    std::shared_ptr<ofBaseApp> owner(app);
    if (!kit::desktop::window()) ofSetupOpenGL(1024, 768, OF_WINDOW);
    kit::context().app = owner.get();
    owner->setup();
    while (!kit::desktop::loopShouldEnd()) kit::desktop::runFrame(*owner);
    kit::context().app = nullptr;
    owner.reset();
    kit::desktop::closeWindow();
    return 0;
}
