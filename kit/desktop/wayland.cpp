#include "desktop/wayland.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "desktop/clock.h"
#include "desktop/signals.h"

namespace kit::wl {

namespace {

// libwayland may log from any thread that reads the connection (EGL's among them).
std::mutex linesLock;
std::string lastLine;

void keepLine(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    if (line.rfind("error: ", 0) == 0) line.erase(0, 7);  // the kit says it is one
    if (!line.empty() && line.back() == '.') line.pop_back();
    std::lock_guard<std::mutex> hold(linesLock);
    lastLine = line;
}

// Long enough for a reply, short enough that a signal that reached another thread, which
// interrupts no poll here, is seen within a frame.
constexpr double kReadSlice = 0.010;

}  // namespace

void keepLibraryLines() { wl_log_set_handler_client(keepLine); }

std::string takeLibraryLine() {
    std::lock_guard<std::mutex> hold(linesLock);
    std::string line;
    line.swap(lastLine);
    return line;
}

bool connectionLost(wl_display* display, std::string& why) {
    if (!display) return false;
    int error = wl_display_get_error(display);
    // libwayland marks the connection broken when a read finds it so, not when a write does:
    // GLFW's flush may have met the closed socket first.
    if (!error && wl_display_flush(display) < 0 && errno != EAGAIN) error = errno;
    if (!error) {
        pollfd fd{wl_display_get_fd(display), 0, 0};
        if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR))) error = EPIPE;
    }
    if (!error) return false;
    why = takeLibraryLine();
    if (why.empty()) why = std::strerror(error);
    return true;
}

void FrameClock::open(wl_display* display, wl_surface* surface) {
    close();
    display_ = display;
    surface_ = surface;
    queue_ = wl_display_create_queue(display);
    wrapper_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
}

void FrameClock::close() {
    if (!surface_) return;
    if (pending_) wl_callback_destroy(pending_);
    pending_ = nullptr;
    wl_proxy_wrapper_destroy(wrapper_);
    wl_event_queue_destroy(queue_);
    wrapper_ = nullptr;
    queue_ = nullptr;
    surface_ = nullptr;
    display_ = nullptr;
}

void FrameClock::done(void* data, wl_callback* callback, unsigned) {
    auto* self = static_cast<FrameClock*>(data);
    if (self->pending_ == callback) self->pending_ = nullptr;
    wl_callback_destroy(callback);
}

void FrameClock::ask() {
    if (!surface_) return;
    if (pending_) wl_callback_destroy(pending_);  // superseded: what it would say, the next one says
    static const wl_callback_listener listener = {done};
    pending_ = wl_surface_frame(wrapper_);
    wl_callback_add_listener(pending_, &listener, this);
}

void FrameClock::read(double seconds) {
    if (wl_display_get_error(display_)) return;
    while (wl_display_prepare_read_queue(display_, queue_) != 0)
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return;
    wl_display_flush(display_);
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(seconds * 1000)) > 0)
        wl_display_read_events(display_);  // what belongs to GLFW waits on its queue for its poll
    else
        wl_display_cancel_read(display_);
    wl_display_dispatch_queue_pending(display_, queue_);
}

bool FrameClock::due() {
    if (!pending_ || wl_display_get_error(display_)) return true;
    read(0);
    return !pending_ || wl_display_get_error(display_);
}

bool FrameClock::waitUntil(double deadline) {
    while (!due() && !desktop::pendingSignal()) {
        const double left = deadline - desktop::now();
        if (left <= 0) break;
        read(std::min(left, kReadSlice));
    }
    return due();
}

}  // namespace kit::wl
