// The Windows frame loop, and the kit's entry points ofSetupOpenGL and ofRunApp on it.
// A frame: the sketch's part (core's advanceFrame: update, clear, draw), render, present,
// pace, pump messages: runFrame, in that order.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/context.h"
#include "core/raster.h"
#include "gl/render_gl2.h"
#include "kit.h"
#include "windows/clock.h"
#include "windows/console.h"
#include "windows/platform.h"
#include "windows/state.h"

namespace kit::windows {

namespace {

// As on the desktop: the next frame starts at the pacer's time, whether the present waited
// for vsync, copied the image or returned at once. A console event ends the sleep.
void pace() {
    if (!platform.pacing) return;
    const double presented = now();
    const double wake = platform.pacer.nextFrameStart(presented);
    if (wake > presented) sleepUntil(wake);
}

void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

void runFrame(ofBaseApp& app) {
    Context& c = context();
    advanceFrame(app);
    RECT client{};
    GetClientRect(platform.window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Minimised or of no size, the sketch runs on at the same cadence and nothing is drawn.
    const bool showing =
        !platform.iconified && width > 0 && height > 0 && c.windowWidth > 0 && c.windowHeight > 0;
    if (showing && drawing.path == DrawPath::Gpu) {
        gl2::drawFrame(c.frame, width, height, c.windowWidth, c.windowHeight);
        SwapBuffers(platform.dc);
    } else if (showing) {
        int stride = 0;
        if (uint32_t* pixels = drawing.presenter.frame(width, height, stride)) {
            rasterize(c.frame, pixels, width, height, stride, *drawing.pool);
            drawing.presenter.present();
        }
    }
    pace();
    pumpMessages();
}

bool loopShouldEnd() { return pendingConsoleEvent() || context().quitRequested || platform.closeRequested; }

void setPacing(bool on) { platform.pacing = on; }

}  // namespace kit::windows

void ofSetupOpenGL(int w, int h, ofWindowMode mode) {
    // The kit's messages end their lines as on the desktop, "\n" alone: a console shows that
    // as a new line, and a script reading a redirected stderr finds no stray carriage return.
    _setmode(_fileno(stderr), _O_BINARY);
    kit::windows::listenToConsole();
    std::string whyNot;
    if (!kit::windows::openWindow(w, h, mode == OF_FULLSCREEN, whyNot, kit::DrawPath::Auto)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", kit::windows::programName().c_str(),
                     whyNot.c_str());
        std::exit(1);
    }
}

int ofRunApp(ofBaseApp* app) {
    std::shared_ptr<ofBaseApp> owner(app);
    if (!kit::windows::nativeWindow()) ofSetupOpenGL(1024, 768, OF_WINDOW);
    kit::context().app = owner.get();
    owner->setup();
    while (!kit::windows::loopShouldEnd()) kit::windows::runFrame(*owner);
    kit::context().app = nullptr;
    owner.reset();
    kit::windows::closeWindow();
    return 0;
}
