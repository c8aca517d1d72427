// platform.h: what a platform gives the kit. Core runs the window's opening, the frame and
// the loop (run.h) over these primitives, so each platform writes only what is its own: a
// window made for GL or for CPU images, its sizes, a swap or an image put to the screen, a
// clock and a sleep, its events and what asks it to stop. A platform is one class of these,
// in a folder of its own (kit/desktop, kit/windows, kit/web); the one a program runs on is
// systemPlatform(), which that platform's library defines.
//
// What each gives, and lacks:
//
//                 desktop, X11    desktop,        macOS           Windows         web
//                                 Wayland
//   folder        kit/desktop     kit/desktop     kit/desktop     kit/windows     kit/web
//   window        GLFW            GLFW            GLFW            Win32           a <canvas>
//   GL path       GL 2.1          GL 2.1, at the  GL 2.1          GL 2.1, WGL     WebGL 1
//                                 compositor's
//                                 frame callbacks
//   CPU images    X11: MIT-SHM,   wl_shm          a GL texture    a GDI DIB       putImageData
//                 else XPutImage  (present_wl)    (present_gl)    section
//   GL probe      in a child      in a child      in process      in process      a scratch
//                 (probeForks)    (probeForks)                                    canvas
//   setting       KIT_DRAW_PATH   KIT_DRAW_PATH   KIT_DRAW_PATH   KIT_DRAW_PATH   ?renderer=
//   stop request  close control,  close control,  close control,  close control,  none: Escape
//                 signals (1)     signals (1)     signals (1)     console (2)     alone
//   band threads  affinity and    affinity and    the cores       affinity        1, or the
//                 CPU quota       CPU quota                                       workers (3)
//   pacing        core's          core's          core's          core's (4)      the browser's
//   key layout    X keysym in     GLFW's key      GLFW's key      ToUnicodeEx     KeyboardEvent
//                 its group       name (5)        name (5)                        .key
//   density       framebuffer     framebuffer     framebuffer     per-monitor     devicePixel-
//                 size            size            size            DPI             Ratio
//   no window     1 line, 1       1 line, 1       1 line, 1       1 line, 1       the page says
//   file drops    yes             yes             yes             no              no
//
//   (1) INT, TERM, QUIT, HUP, ABRT: the first ends the loop, a second the process.
//   (2) Ctrl-C, Ctrl-Break, the console's close: the same.
//   (3) a threaded module's, up to KIT_WEB_MAX_THREADS, started once for the page.
//   (4) frames from a timer while Windows' own loop moves or sizes the window.
//   (5) the layout's character for a printable key; named keys (Backspace, arrows) by place.
// The desktop's X11 and Wayland parts are used where GLFW runs on that system (one binary for
// either GLFW library); a build without them (KIT_X11, KIT_WAYLAND off) shows CPU images
// through a GL texture and reads keys through GLFW, as macOS does.
// None has touch beyond a browser's pointers, gamepads, more than one window or full screen
// toggled while running. "1 line, 1": one line on stderr, exit status 1.
//
// Every call comes from the frame loop's thread. Sizes are window units (windowSize) and
// device pixels (framebufferSize), which differ on a display denser than one pixel a unit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/band_pool.h"
#include "core/draw_list.h"
#include "core/renderer_choice.h"

namespace kit {

struct Size {
    int width = 0, height = 0;
};

// Where the CPU path's frames are drawn and how they reach the screen.
class ImagePresenter {
public:
    ImagePresenter() = default;
    virtual ~ImagePresenter() = default;
    ImagePresenter(const ImagePresenter&) = delete;  // it holds the window's image
    ImagePresenter& operator=(const ImagePresenter&) = delete;
    // The image a frame of `size` pixels is drawn into (0xAARRGGBB, top row first, `stride`
    // pixels a row), kept until the next call; nullptr where none can be had (out of memory).
    virtual uint32_t* frame(Size size, int& stride) = 0;
    // The image as drawn, to the screen.
    virtual void present() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // ---- opening and closing
    // Once, before the program's window is opened: signal handlers, console events.
    virtual void startProgram() {}
    // The renderer the program asks for: Auto, unless the platform's setting names one (a
    // page's ?renderer=, a desktop's KIT_DRAW_PATH), for trying either path anywhere.
    virtual DrawPath requestedPath() { return DrawPath::Auto; }
    // What the display's OpenGL offers, learnt before the window is opened for good.
    virtual GlOffer probeGl(DrawPath requested) = 0;
    // The probe runs in a child made by fork. Core then ends the CPU path's threads before it:
    // the child is a copy of the calling thread alone, and a lock another thread held at that
    // moment (a sanitizer's allocator, while a thread starts) stays held there for good. The
    // next CPU window starts them again.
    virtual bool probeForks() { return false; }
    enum class Opened { Yes, GlCannotDraw, NoWindow };
    // A window of the size asked, in window units, with a GL context in which the GL renderer
    // has started. GlCannotDraw: the window is gone again and `whyNot` says why the renderer
    // could not start; NoWindow: there is none to be had (no display).
    virtual Opened openForGl(Size size, bool fullscreen, std::string& whyNot) = 0;
    // A window that shows CPU images. False with why only where there is none. `offer` is what
    // the probe found (GlOffer::asked false where none was asked), for a platform that shows
    // the images through a GL context of its own.
    virtual bool openForCpu(Size size, bool fullscreen, const GlOffer& offer, std::string& whyNot) = 0;
    virtual void close() = 0;
    // Where a window cannot be opened at all: a desktop says why in one line and ends with
    // status 1, a page shows the reason.
    virtual void cannotOpen(const std::string& why) = 0;

    // Once the window is open: the one line about the renderer the platform says, if any, in
    // its own words for the choice's reason, and how many threads the CPU path draws on (1 on
    // the GPU path). A desktop says only why the CPU draws where the GPU was wanted
    // (whyTheCpuDraws, run.cpp); a page says which renderer draws in every case.
    virtual void sayRenderer(const PathChoice& choice, const GlOffer& offer, int threads);

    // ---- the CPU path's threads, made once for the process: a page's thread may not wait for
    // workers to end
    virtual int cores() { return 1; }
    // Wraps their start on the frame loop's thread, for what they are to inherit.
    virtual BandPool::AroundStart aroundThreadStart() { return {}; }

    // ---- a frame
    virtual Size windowSize() = 0;
    virtual Size framebufferSize() = 0;
    // False while minimised: the sketch runs on and nothing is drawn.
    virtual bool showing() { return true; }
    // The GL path: `list` drawn into the back buffer (gl2::GlPlatform does it with the GL
    // renderer), then shown.
    virtual void drawWithGl(const DrawList& list, Size framebuffer, Size window) = 0;
    virtual void swapBuffers() = 0;
    // The CPU path's, once the window is open for it.
    virtual ImagePresenter& images() = 0;
    // Input that has arrived, to the kit's events.
    virtual void pollEvents() = 0;
    // Something outside the sketch asks the loop to end: the close control, a signal.
    virtual bool stopRequested() = 0;

    // ---- pacing
    // A page's frames come from the browser at the display's rate: no clock of the kit's.
    virtual bool hostPacesFrames() { return false; }
    // Seconds on a monotonic clock.
    virtual double now() = 0;
    // Returns at `deadline`, or early on a stop request.
    virtual void sleepUntil(double deadline) = 0;
    // The refresh rate of the display the window is on, in Hz as it reports it, 0 unknown.
    virtual int refreshRate() { return 0; }

    // ---- running
    // Calls frame until it returns false; a page's returns at once and the browser calls it.
    virtual void runLoop(const std::function<bool()>& frame) {
        while (frame()) {
        }
    }
    // One line of the kit's, with the program's name in front already.
    virtual void say(const std::string& line) = 0;
    // The program's name, for the lines the kit says.
    virtual std::string programName() = 0;
};

// The platform this program runs on, which ofSetupOpenGL opens its window on; defined by the
// platform's library. Tests open windows on it, or on one of their own, with openWindow.
Platform& systemPlatform();

}  // namespace kit
