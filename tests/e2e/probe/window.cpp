// The commands about the window itself rather than its pixels: finding it by process,
// moving or resizing it as a user's tools would and waiting for the program to hear of it,
// and the close request a window manager sends.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

#include <unistd.h>

#include "capture.h"
#include "commands.h"
#include "probe_status.h"

namespace probe {
namespace {

// The viewable window under top that carries _NET_WM_PID pid, searched depth first: a
// window manager puts the program's window inside a frame of its own.
Window findWindow(Window top, Atom netWmPid, long pid) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, top, &root, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XWindowAttributes wa;
        windowGone = false;
        if (XGetWindowProperty(dpy, kids[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32 && long(*reinterpret_cast<unsigned long*>(data)) == pid &&
            XGetWindowAttributes(dpy, kids[i], &wa) && !windowGone && wa.map_state == IsViewable)
            found = kids[i];
        if (data) XFree(data);
        if (!found) found = findWindow(kids[i], netWmPid, pid);
    }
    if (kids) XFree(kids);
    return found;
}

// The window's origin on the screen and its size.
bool placement(Window win, int& x, int& y, int& w, int& h) {
    XWindowAttributes wa;
    Window child;
    windowGone = false;
    if (!XGetWindowAttributes(dpy, win, &wa) || windowGone) return false;
    XTranslateCoordinates(dpy, win, wa.root, 0, 0, &x, &y, &child);
    XSync(dpy, False);
    w = wa.width;
    h = wa.height;
    return !windowGone;
}

}  // namespace

int cmdWindow(long pid, double timeout) {
    const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    const auto t0 = Clock::now();
    while (true) {
        if (const Window w = findWindow(DefaultRootWindow(dpy), netWmPid, pid)) {
            std::printf("%lu\n", w);
            return PROBE_HELD;
        }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: no viewable window of process %ld within %.0f s\n", pid, timeout);
            return PROBE_FAILED;
        }
        usleep(20000);
    }
}

// Asks for a new place or size, as xdotool windowmove and windowsize do, and returns once
// the window has the ConfigureNotify that tells of it. The program selects the same events
// on its window and the server queues each to every client that selected it at once (a
// window manager's synthetic one too), so input sent after this comes to the program after
// the news of the change, not before.
int cmdConfigure(Window win, bool move, int a, int b, double timeout) {
    int x0, y0, w0, h0;
    if (!placement(win, x0, y0, w0, h0)) return PROBE_GONE;
    XSelectInput(dpy, win, StructureNotifyMask);
    if (move)
        XMoveWindow(dpy, win, a, b);
    else
        XResizeWindow(dpy, win, static_cast<unsigned>(a), static_cast<unsigned>(b));
    XFlush(dpy);
    const auto t0 = Clock::now();
    int x = x0, y = y0, w = w0, h = h0;
    while (true) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == DestroyNotify || ev.type == UnmapNotify) return PROBE_GONE;
            if (ev.type != ConfigureNotify) continue;
            if (!placement(win, x, y, w, h)) return PROBE_GONE;
            const bool done = move ? (x != x0 || y != y0) : (w == a && h == b);
            if (done) {
                std::printf("%d %d %d %d\n", x, y, w, h);
                return PROBE_HELD;
            }
        }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: asked to %s to %d, %d; after %.0f s it is at (%d, %d), %dx%d\n",
                         move ? "move" : "resize", a, b, timeout, x, y, w, h);
            return PROBE_FAILED;
        }
        usleep(5000);
    }
}

int cmdClose(Window win) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    windowGone = false;
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    XSync(dpy, False);
    return windowGone ? PROBE_GONE : PROBE_HELD;
}

}  // namespace probe
