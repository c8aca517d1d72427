// frames: how often a window is repainted, as the X server sees it, whatever draws it (a GL
// swap, an image put straight to the window).
//
//   frames WIN SECONDS    count WIN's presents for SECONDS from the first one; prints
//                         "RATE frames/s, N presents in S s, longest gap G ms"
//
// Every damaged rectangle is reported (raw rectangles), so nothing needs acknowledging and no
// present can slip between a report and its acknowledgement. Times are the server's own, in
// milliseconds, so the tool's scheduling does not enter them. Reports less than 2 ms apart
// are one present: a presenter may put one frame in several pieces, and no frame the sketch
// draws comes that soon after the one before.
//
// Status: 0 measured, 1 fewer than two presents in the time, 2 usage or X error, 3 the window
// went away.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool windowGone = false;

int onXError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) windowGone = true;
    return 0;
}

using Clock = std::chrono::steady_clock;

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: frames WIN SECONDS\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) usage();
    char* end = nullptr;
    const Window win = std::strtoul(argv[1], &end, 0);
    if (*end || !win) usage();
    const double seconds = std::strtod(argv[2], &end);
    if (*end || seconds <= 0) usage();

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "frames: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(onXError);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "frames: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(dpy, win, StructureNotifyMask);
    XDamageCreate(dpy, win, XDamageReportRawRectangles);
    XSync(dpy, False);
    if (windowGone) {
        std::fprintf(stderr, "frames: no window %lu\n", win);
        return 3;
    }

    // Server times of the presents, and the local clock only to know when to stop.
    std::vector<Time> presents;
    Time last = 0;
    Clock::time_point first{};
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // With no present at all, give up after the measuring time and as long again.
    const Clock::time_point giveUp = Clock::now() + 2 * limit;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (presents.empty() ? now >= giveUp : now - first >= limit) break;
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == DestroyNotify) windowGone = true;
            if (ev.type != damageEvent + XDamageNotify) continue;
            const Time t = reinterpret_cast<XDamageNotifyEvent&>(ev).timestamp;
            if (presents.empty()) first = Clock::now();
            if (presents.empty() || t - last >= 2) presents.push_back(t);
            last = t;
        }
        if (windowGone) {
            std::fprintf(stderr, "frames: the window went away\n");
            return 3;
        }
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    if (presents.size() < 2) {
        std::fprintf(stderr, "frames: %zu presents in %.1f s\n", presents.size(), seconds);
        return 1;
    }
    Time longest = 0;
    for (size_t i = 1; i < presents.size(); ++i) longest = std::max(longest, presents[i] - presents[i - 1]);
    const double span = (presents.back() - presents.front()) / 1000.0;
    std::printf("%.2f frames/s, %zu presents in %.3f s, longest gap %lu ms\n", (presents.size() - 1) / span,
                presents.size(), span, static_cast<unsigned long>(longest));
    return 0;
}
