#include "capture.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace probe {

Display* dpy = nullptr;
bool windowGone = false;

namespace {

// Replaces Xlib's default handler, which would end the process on an error. Other error codes are
// swallowed without setting the flag.
int onXError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadMatch || e->error_code == BadDrawable)
        windowGone = true;
    return 0;
}

long long realtimeNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The window whose pixels are the frame's: the sketch's own, or on a display whose default
// visual maps colours (PseudoColor), the true-colour child it presents into.
Window framesWindow(Window win, XWindowAttributes& wa) {
    if (wa.visual->c_class == TrueColor) return win;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = win;
    if (XQueryTree(dpy, win, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes ca;
            if (XGetWindowAttributes(dpy, children[i], &ca) && ca.visual->c_class == TrueColor &&
                ca.map_state == IsViewable) {
                // No break: XQueryTree lists children bottom to top, so the topmost match wins. wa
                // changes with it, because grab takes the size and visual class from there; with
                // no match both stay as they were and grab returns false.
                found = children[i];
                wa = ca;
            }
        }
    if (children) XFree(children);
    return found;
}

}  // namespace

bool openDisplay() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "probe: cannot open display '%s'\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return false;
    }
    XSetErrorHandler(onXError);
    return true;
}

void closeDisplay() { XCloseDisplay(dpy); }

// For example, 0x07e0 gives 5; a zero mask gives 0 instead of looping forever.
int maskShift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// The window's own pixels. Under a window manager it sits inside a frame, away from the
// root's origin, and the root's pixels there would include whatever overlaps it.
bool grab(Window win, Image& img) {
    XWindowAttributes wa;
    windowGone = false;
    if (!XGetWindowAttributes(dpy, win, &wa) || windowGone || wa.map_state != IsViewable) return false;
    win = framesWindow(win, wa);
    if (wa.visual->c_class != TrueColor) {
        // A colour-mapped window whose true-colour child is not made yet: the program maps
        // it after its own window, so until then no frame is shown, as in a window not yet
        // drawn in. Waits go on, rather than taking the window for gone.
        img.takenNs = realtimeNs();
        img.w = wa.width;
        img.h = wa.height;
        img.rgb.assign(size_t(img.w) * img.h * 3, 0);
        img.masks[0] = 0xff0000;
        img.masks[1] = 0xff00;
        img.masks[2] = 0xff;
        return true;
    }
    XImage* xi = XGetImage(dpy, win, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
    XSync(dpy, False);
    if (!xi || windowGone) {
        if (xi) XDestroyImage(xi);
        return false;
    }
    img.takenNs = realtimeNs();
    img.w = xi->width;
    img.h = xi->height;
    img.rgb.resize(size_t(img.w) * img.h * 3);
    img.masks[0] = xi->red_mask;
    img.masks[1] = xi->green_mask;
    img.masks[2] = xi->blue_mask;
    const int rs = maskShift(xi->red_mask), gs = maskShift(xi->green_mask), bs = maskShift(xi->blue_mask);
    const unsigned long rm = xi->red_mask >> rs, gm = xi->green_mask >> gs, bm = xi->blue_mask >> bs;
    const bool direct = xi->bits_per_pixel == 32 && xi->byte_order == LSBFirst;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const unsigned long p =
                direct ? reinterpret_cast<const uint32_t*>(xi->data + size_t(y) * xi->bytes_per_line)[x]
                       : XGetPixel(xi, x, y);
            unsigned char* o = &img.rgb[(size_t(y) * img.w + x) * 3];
            o[0] = static_cast<unsigned char>(((p >> rs) & rm) * 255 / rm);
            o[1] = static_cast<unsigned char>(((p >> gs) & gm) * 255 / gm);
            o[2] = static_cast<unsigned char>(((p >> bs) & bm) * 255 / bm);
        }
    XDestroyImage(xi);
    return true;
}

}  // namespace probe
