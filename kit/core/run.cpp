#include "core/run.h"

#include <cstdio>
#include <memory>
#include <new>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/device_pixels.h"
#include "core/pacing.h"
#include "core/raster.h"

namespace kit {

namespace {

struct Window {
    Platform* platform = nullptr;  // while open
    DrawPath path = DrawPath::Cpu;
    // The image last drawn into, which its presenter keeps until the next frame asks.
    const uint32_t* image = nullptr;
    Size imageSize;
    int imageStride = 0;
    FramePacer pacer;
    bool pacing = true;
    // The display's rate is read again each second, and at once when the platform says the
    // window may be elsewhere: a mode change sends a window nothing.
    double rateReadAt = 0;
    bool rateStale = false;
};
Window window;
// The CPU path's bands, drawn on threads made once: waiting for them to end would hold a page's
// thread, and a desktop ends with the process.
std::unique_ptr<BandPool> pool;
// Its frame as a denser framebuffer sees it, kept so that a steady frame allocates nothing.
DrawList devicePixels;
// Who says the kit's lines: the platform of the window being opened or open.
Platform* speaker = nullptr;

bool openForCpu(Platform& p, Size size, bool fullscreen, const GlOffer& offer, std::string& whyNot) {
    if (!p.openForCpu(size, fullscreen, offer, whyNot)) return false;
    // Its first image now: a process that cannot hold one frame does not start.
    const Size fb = p.framebufferSize();
    int stride = 0;
    if (fb.width > 0 && fb.height > 0 && !p.images().frame(fb, stride)) {
        p.close();
        whyNot = "out of memory";
        return false;
    }
    if (!pool) pool = std::make_unique<BandPool>(p.cores(), p.aroundThreadStart());
    return true;
}

// Another mode, or another display: the pacer takes its rate from the next frame on.
void followDisplayRate(double t) {
    if (!window.rateStale && t - window.rateReadAt < 1) return;
    window.rateStale = false;
    window.rateReadAt = t;
    window.pacer.setDisplayPeriod(refreshPeriod(window.platform->refreshRate()));
}

// Animation is counted per frame, so frames must come at the display's rate however the frame
// was presented: a swap that returns at once (Xvfb, some drivers and compositors ignore
// vsync), one that copies the image out, an image put straight to the window, or a swap that
// blocked for vsync. The pacer needs only the clock for that; the present's own duration
// would mislead it, as a copy on a loaded machine takes as long as a wait.
void pace() {
    Platform& p = *window.platform;
    if (!window.pacing || p.hostPacesFrames()) return;
    const double presented = p.now();
    followDisplayRate(presented);
    const double wake = window.pacer.nextFrameStart(presented);
    if (wake > presented) p.sleepUntil(wake);
}

void render(const Context& c, const std::function<void()>& beforePresent) {
    Platform& p = *window.platform;
    const Size fb = p.framebufferSize(), units{c.windowWidth, c.windowHeight};
    const DrawList& frame = c.frame;
    if (!p.showing() || fb.width <= 0 || fb.height <= 0 || units.width <= 0 || units.height <= 0) return;
    if (window.path == DrawPath::Gpu) {
        p.drawWithGl(frame, fb, units);
        if (beforePresent) beforePresent();
        p.swapBuffers();
        return;
    }
    int stride = 0;
    uint32_t* pixels = p.images().frame(fb, stride);
    window.image = nullptr;
    if (!pixels) return;  // no memory for an image of this size: the next frame tries again
    rasterizeAtDensity(frame, units.width, units.height, pixels, fb.width, fb.height, stride, *pool,
                       devicePixels);
    window.image = pixels;
    window.imageSize = fb;
    window.imageStride = stride;
    if (beforePresent) beforePresent();
    p.images().present();
}

}  // namespace

void report(const std::string& text) {
    if (speaker)
        speaker->say(speaker->programName() + ": " + text);
    else
        std::fputs((text + "\n").c_str(), stderr);
}

void speakThrough(Platform& p) { speaker = &p; }

void Platform::sayRenderer(const PathChoice& choice, const GlOffer& offer, int) {
    const std::string why = whyTheCpuDraws(choice, offer);
    if (!why.empty()) report(why + "; drawing on the CPU");
}

DrawPath drawPathSetting(const char* name, const char* value) {
    // An environment's variable set empty is one not set, as a shell's `NAME= program` means it.
    const PathSetting setting = drawPathNamed(value && *value ? value : nullptr);
    if (!setting.understood)
        report(std::string(name) + "=" + value + " is none of auto, gpu, cpu; taken as auto");
    return setting.path;
}

bool openWindow(Platform& p, Size size, bool fullscreen, DrawPath requested, std::string& whyNot) {
    closeWindow();
    speaker = &p;
    GlOffer offer;
    if (requested != DrawPath::Cpu) {
        if (p.probeForks()) pool.reset();  // no window is open: nothing draws on them
        offer = p.probeGl(requested);
        offer.asked = true;
    }
    PathChoice choice = choosePath(requested, offer);
    window.path = choice.path;
    if (window.path == DrawPath::Gpu) {
        std::string problem;
        switch (p.openForGl(size, fullscreen, problem)) {
            case Platform::Opened::Yes: break;
            case Platform::Opened::NoWindow: whyNot = problem; return false;
            case Platform::Opened::GlCannotDraw:  // it built in the probe, but this context is another
                window.path = choice.path = DrawPath::Cpu;
                choice.reason = PathReason::GlCannotStart;
                choice.problem = problem;
                break;
        }
    }
    if (window.path == DrawPath::Cpu && !openForCpu(p, size, fullscreen, offer, whyNot)) return false;
    window.platform = &p;
    window.pacer = FramePacer(refreshPeriod(p.refreshRate()));
    window.rateReadAt = p.now();
    window.rateStale = false;
    const Size units = p.windowSize();
    context().windowWidth = units.width;
    context().windowHeight = units.height;
    // Said once the window is there, so that a start that fails after all says only why it
    // failed; and not while the program is being told to end.
    if (!p.stopRequested()) p.sayRenderer(choice, offer, window.path == DrawPath::Cpu ? pool->threads() : 1);
    return true;
}

void closeWindow() {
    if (!window.platform) return;
    window.platform->close();
    window = Window{};
}

bool windowOpen() { return window.platform != nullptr; }

DrawPath drawPath() { return window.path; }

const uint32_t* cpuFrame(int& width, int& height, int& stride) {
    if (!window.platform || window.path != DrawPath::Cpu || !window.image) return nullptr;
    width = window.imageSize.width;
    height = window.imageSize.height;
    stride = window.imageStride;
    return window.image;
}

void runFrame(ofBaseApp& app, const std::function<void()>& beforePresent) {
    try {
        if (advanceFrame(app)) render(context(), beforePresent);
    } catch (const std::bad_alloc&) {
        // the next frame tries again; nothing of the sketch is lost
    }
    pace();
    window.platform->pollEvents();
}

void redrawFrame() {
    if (!window.platform) return;  // not before the window's renderer has started
    try {
        render(context(), {});
    } catch (const std::bad_alloc&) {
    }
}

bool stopRequested() {
    return context().stopRequested || (window.platform && window.platform->stopRequested());
}

void setPacing(bool on) { window.pacing = on; }

void displayMayHaveChanged() { window.rateStale = true; }

}  // namespace kit
