// The Windows frame loop, and the kit's entry points ofSetupOpenGL and ofRunApp on it.
// A frame: the sketch's part (core's advanceFrame: update, clear, draw), render, present,
// pace, pump messages: runFrame, in that order.
//
// Windows' own loops for moving and sizing the window (and its menus) hold the thread from
// the press on the title bar or a border to the release, and no message of ours returns
// meanwhile. Frames go on there from a timer that Windows' loop delivers (WM_TIMER, input.cpp),
// each calling the same runFrame, which leaves the messages to that loop. The frame stays on
// the thread that owns the window, rather than going to a thread of its own: the sketch's
// handlers, the draw list and a GL context then stay on one thread, as on every other
// platform, with no locks between input and the frame.
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "core/context.h"
#include "core/device_pixels.h"
#include "core/events.h"
#include "gl/render_gl2.h"
#include "kit.h"
#include "windows/clock.h"
#include "windows/console.h"
#include "windows/dpi.h"
#include "windows/messages.h"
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

void clientSize(int& width, int& height) {
    RECT client{};
    GetClientRect(platform.window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

void takeClientSize() {
    int width = 0, height = 0;
    clientSize(width, height);
    // Minimised, the window keeps the size it had.
    if (platform.iconified || width <= 0 || height <= 0) return;
    const float k = pixelsPerUnitAt(platform.dpi);
    const int w = unitsFromPixels(width, k), h = unitsFromPixels(height, k);
    const Context& c = context();
    if (w != c.windowWidth || h != c.windowHeight) events::windowResized(w, h);
}

void presentFrame() {
    const Context& c = context();
    int width = 0, height = 0;
    clientSize(width, height);
    // Minimised or of no size, nothing is drawn; nor before the renderer has started.
    if (!platform.ready || platform.iconified || width <= 0 || height <= 0 || c.windowWidth <= 0 ||
        c.windowHeight <= 0)
        return;
    if (drawing.path == DrawPath::Gpu) {
        gl2::drawFrame(c.frame, width, height, c.windowWidth, c.windowHeight);
        SwapBuffers(platform.dc);
        return;
    }
    int stride = 0;
    if (uint32_t* pixels = drawing.presenter.frame(width, height, stride)) {
        rasterizeAtDensity(c.frame, c.windowWidth, c.windowHeight, pixels, width, height, stride,
                           *drawing.pool, drawing.devicePixels);
        drawing.presenter.present();
    }
}

void runFrame(ofBaseApp& app) {
    // The sketch runs on at the same cadence while the window is minimised.
    advanceFrame(app);
    presentFrame();
    pace();
    // Inside Windows' own loop the messages are its to take: taking them here would take the
    // mouse's from the loop that moves the window.
    if (!platform.modalLoops) pumpMessages();
}

bool loopShouldEnd() { return pendingConsoleEvent() || context().quitRequested || platform.closeRequested; }

void setPacing(bool on) { platform.pacing = on; }

}  // namespace kit::windows

void ofSetupOpenGL(int w, int h, ofWindowMode mode) {
    kit::windows::letGoOfConsoleMadeForThisProgram();
    kit::windows::listenToConsole();
    std::string whyNot;
    if (!kit::windows::openWindow(w, h, mode == OF_FULLSCREEN, whyNot, kit::DrawPath::Auto)) {
        kit::windows::sayLine(kit::windows::programName() + ": cannot open a window: " + whyNot);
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
