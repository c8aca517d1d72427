// What the desktop needs of a Wayland connection beyond GLFW: libwayland's own lines, kept for
// the kit to say once in its words instead of on the terminal; whether the connection is lost;
// and the compositor's frame callbacks on the window's surface, asked for and read on a queue
// of the kit's own, so that nothing here dispatches GLFW's events or waits without a limit.
//
// A compositor sends a frame callback when it wants the next frame, and may withhold it for as
// long as it likes: while the output sleeps, or the window is hidden or minimised. Swap interval
// 1 waits for it inside eglSwapBuffers with no limit, deaf to signals; the kit instead asks for
// one with each frame it shows and presents the next only once it has come, waiting for it
// within a limit on the GPU path and not at all on the CPU path.
#pragma once

#include <string>

struct wl_display;
struct wl_surface;
struct wl_event_queue;
struct wl_callback;

namespace kit::wl {

// From now on libwayland's lines are kept, not written: before GLFW connects.
void keepLibraryLines();
// The last line libwayland would have written since the last call, without its newline;
// empty for none.
std::string takeLibraryLine();

// The connection is gone (the compositor ended, or dropped this client): true with why,
// libwayland's own reason where it gave one.
bool connectionLost(wl_display* display, std::string& why);

class FrameClock {
public:
    FrameClock() = default;
    ~FrameClock() { close(); }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    void open(wl_display* display, wl_surface* surface);
    void close();
    bool isOpen() const { return surface_ != nullptr; }

    // A callback asked for with the next commit of the surface, whoever makes it (the kit, or
    // EGL's swap).
    void ask();
    // The compositor wants a frame: none was asked for, or the one asked for has come. Reads
    // what has arrived and never waits.
    bool due();
    // Until due, `deadline` (seconds on the desktop's clock) or a termination signal; due().
    bool waitUntil(double deadline);
    // What has arrived for the kit's queue, dispatched; never waits.
    void takeArrived() { read(0); }
    // The kit's queue, for other objects whose events it is to carry (a presenter's buffers).
    wl_event_queue* queue() const { return queue_; }

private:
    // Reads the socket for at most `seconds` (0: what is there) and dispatches the kit's queue.
    void read(double seconds);
    static void done(void* data, wl_callback* callback, unsigned time);

    wl_display* display_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_surface* wrapper_ = nullptr;  // the surface's proxy on the kit's queue
    wl_event_queue* queue_ = nullptr;
    wl_callback* pending_ = nullptr;
};

}  // namespace kit::wl
