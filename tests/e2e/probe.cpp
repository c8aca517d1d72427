// probe: what the end-to-end scripts need from the X server that the stock X tools do not
// give: the sketch's window by process id, judgements over a screenshot of it, and the window
// manager's close request.
//
//   probe window PID SECONDS           wait for PID's viewable window; prints its id
//   probe help-text WIN SECONDS        wait for the first drawn frame; judge the help text
//   probe circles WIN                  one screenshot: the circle cores it shows
//   probe wait-count WIN N SECONDS     wait for an unambiguous screenshot of exactly N cores
//   probe first-circle WIN X Y SECONDS  wait for the first circle in a window that had none;
//                                      it must have started at (X, Y)
//   probe free-spot WIN                a place far from every circle shown, to press at
//   probe close WIN                    send WM_PROTOCOLS / WM_DELETE_WINDOW, as a window
//                                      manager's close control does
//   probe help-text-among-circles WIN SECONDS  the help text, judging only its strip
//   probe move WIN X Y SECONDS         ask for the window at (X, Y) and wait until the program
//   probe resize WIN W H SECONDS       has been told of its new place or size: prints its
//                                      origin and size on the screen, "X Y W H"
//   probe motion WIN SECONDS           the one core's place and velocity, "X Y VX VY", in
//                                      pixels and pixels a second
//   probe stays-in WIN SECONDS         every screenshot for SECONDS shows a core whose centre
//                                      is inside, or at most a few pixels past an edge
//   probe wait-past WIN x|y LIMIT SECONDS  wait for a whole core with that coordinate past
//                                      LIMIT
//
// Status: 0 the condition held, 1 it did not (with the reason on stderr), 2 usage or X error,
// 3 the window went away, 4 undecided (first-circle).
//
// Circles move and overlap, so cores are counted only in screenshots where every core-coloured
// region is a whole disc: two cores that touch, a core half outside the window or bitten by a
// later circle's disc make a screenshot ambiguous, and waiting commands take another one.
// Screenshots are read straight from the server (what xwd does), which keeps the time from an
// input to the screenshot that judges it to a few frames.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

Display* dpy = nullptr;
bool windowGone = false;

int onXError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadMatch || e->error_code == BadDrawable)
        windowGone = true;
    return 0;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

long long realtimeNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // w * h * 3
    long long takenNs = 0;           // wall clock when the grab returned
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

int maskShift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// White at alpha 200 over violet at alpha 100 over black, as a true-colour visual of these
// masks shows it: a shallow one keeps only each channel's high bits.
constexpr int kCoreDrawn[3] = {211, 200, 222};
int kCore[3] = {211, 200, 222};

void expectCoreIn(unsigned long red, unsigned long green, unsigned long blue) {
    const unsigned long masks[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        const unsigned long top = masks[c] >> maskShift(masks[c]);
        int bits = 0;
        for (unsigned long m = top; m & 1; m >>= 1) ++bits;
        kCore[c] = bits >= 8 ? kCoreDrawn[c] : int((unsigned(kCoreDrawn[c]) >> (8 - bits)) * 255 / top);
    }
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
                found = children[i];
                wa = ca;
            }
        }
    if (children) XFree(children);
    return found;
}

// The window's own pixels. Under a window manager it sits inside a frame, away from the
// root's origin, and the root's pixels there would include whatever overlaps it.
bool grab(Window win, Image& img) {
    XWindowAttributes wa;
    windowGone = false;
    if (!XGetWindowAttributes(dpy, win, &wa) || windowGone || wa.map_state != IsViewable) return false;
    win = framesWindow(win, wa);
    if (wa.visual->c_class != TrueColor) return false;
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
    expectCoreIn(xi->red_mask, xi->green_mask, xi->blue_mask);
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

// ---- cores -------------------------------------------------------------------------------

constexpr int kTolerance = 6;
constexpr double kCoreRadius = 35;
constexpr double kPi = 3.14159265358979323846;

bool isCore(const unsigned char* p) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - kCore[c]) > kTolerance) return false;
    return true;
}

using Mask = std::vector<unsigned char>;

// Square structuring element of side 2r+1, one separable pass per axis over running counts.
// Outside the image counts as empty, so a core clipped by the window's edge stays clipped.
Mask morph(const Mask& in, int w, int h, int r, bool dilate) {
    Mask tmp(in.size()), out(in.size());
    const int full = 2 * r + 1;
    auto pass = [&](const Mask& src, Mask& dst, int n, int lines, size_t step, size_t lineStep) {
        std::vector<int> sum(n + 1);
        for (int l = 0; l < lines; ++l) {
            const size_t base = size_t(l) * lineStep;
            for (int i = 0; i < n; ++i) sum[i + 1] = sum[i] + (src[base + i * step] ? 1 : 0);
            for (int i = 0; i < n; ++i) {
                const int lo = std::max(0, i - r), hi = std::min(n, i + r + 1);
                const int c = sum[hi] - sum[lo];
                dst[base + i * step] = dilate ? c > 0 : c == full;
            }
        }
    };
    pass(in, tmp, w, h, 1, w);
    pass(tmp, out, h, w, w, 1);
    return out;
}

struct Blob {
    int x0, y0, x1, y1;  // inclusive bounds
    long area;
    double cx, cy;
    bool whole;  // a complete, unclipped core disc
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

struct Cores {
    std::vector<Blob> blobs;
    bool clear() const {
        for (const Blob& b : blobs)
            if (!b.whole) return false;
        return true;
    }
};

Cores findCores(const Image& img) {
    const int w = img.w, h = img.h;
    Mask m(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m[size_t(y) * w + x] = isCore(img.at(x, y));
    // Closing mends the thin gaps that later lines cut through a core; opening then drops
    // thin strokes of core colour, which a line blended over a violet disc also makes.
    m = morph(morph(m, w, h, 2, true), w, h, 2, false);
    m = morph(morph(m, w, h, 2, false), w, h, 2, true);

    Cores cores;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (m[start] != 1) continue;
        Blob b{w, h, -1, -1, 0, 0, 0, false};
        double sx = 0, sy = 0;
        stack.push_back(start);
        m[start] = 2;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            ++b.area;
            sx += x;
            sy += y;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto& n : nb)
                if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && m[size_t(n[1]) * w + n[0]] == 1) {
                    m[size_t(n[1]) * w + n[0]] = 2;
                    stack.push_back(n[1] * w + n[0]);
                }
        }
        b.cx = sx / b.area + 0.5;
        b.cy = sy / b.area + 0.5;
        const double d = 2 * kCoreRadius;
        const bool sized = std::abs(b.width() - d) <= 6 && std::abs(b.height() - d) <= 6;
        const double ellipse = kPi / 4 * b.width() * b.height();
        const bool round = b.area >= 0.96 * ellipse && b.area <= 1.04 * ellipse;
        const bool inside = b.x0 > 0 && b.y0 > 0 && b.x1 < w - 1 && b.y1 < h - 1;
        b.whole = sized && round && inside;
        cores.blobs.push_back(b);
    }
    return cores;
}

void printCores(FILE* f, const Cores& c) {
    std::fprintf(f, "%s %zu\n", c.clear() ? "clear" : "ambiguous", c.blobs.size());
    for (const Blob& b : c.blobs)
        std::fprintf(f, "  core at (%.1f, %.1f) %dx%d area %ld%s\n", b.cx, b.cy, b.width(), b.height(),
                     b.area, b.whole ? "" : " (not whole)");
}

// ---- commands ----------------------------------------------------------------------------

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

int cmdWindow(long pid, double timeout) {
    const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    const auto t0 = Clock::now();
    while (true) {
        if (const Window w = findWindow(DefaultRootWindow(dpy), netWmPid, pid)) {
            std::printf("%lu\n", w);
            return 0;
        }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: no viewable window of process %ld within %.0f s\n", pid, timeout);
            return 1;
        }
        usleep(20000);
    }
}

// Waits for the first frame, then judges it: white glyphs only inside the help text's box,
// spread along its whole length, and every other pixel of the window black. Among circles
// only the strip the text sits in is judged, and the text may be the white at alpha 200 that
// the last circle leaves as the colour.
int cmdHelpText(Window win, double timeout, bool amongCircles) {
    // 40 glyphs of 8 units from x = 20; the baseline at y = 20 puts the glyph cells in 8..24.
    const int bx0 = 20, bx1 = 20 + 40 * 8, by0 = 8, by1 = 24;
    auto inBox = [&](int x, int y) { return x >= bx0 && x < bx1 && y >= by0 && y < by1; };
    const int stripRows = by1 + 16;
    // Among circles, a screenshot where none crosses the text's strip.
    auto stripClear = [&](const Image& img) {
        for (int y = 0; y < std::min(img.h, stripRows); ++y)
            for (int x = 0; x < img.w; ++x) {
                const unsigned char* p = img.at(x, y);
                if ((p[0] || p[1] || p[2]) && !inBox(x, y)) return false;
            }
        return true;
    };
    const auto t0 = Clock::now();
    Image img;
    while (true) {
        if (!grab(win, img)) return 3;
        bool drawn = false;
        for (size_t i = 0; i < img.rgb.size() && !drawn; ++i) drawn = img.rgb[i] != 0;
        if (drawn && (!amongCircles || stripClear(img))) break;
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: %s for %.0f s\n",
                         drawn ? "circles crossed the help text's strip in every screenshot"
                               : "the window stayed black",
                         timeout);
            return 1;
        }
        usleep(20000);
    }
    long white = 0, strayOutside = 0, otherInside = 0;
    int minX = img.w, maxX = -1, minY = img.h, maxY = -1;
    int sx = -1, sy = -1;
    const int textLevel = amongCircles ? 200 : 255;
    const int rows = amongCircles ? std::min(img.h, stripRows) : img.h;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < img.w; ++x) {
            const unsigned char* p = img.at(x, y);
            const bool black = !p[0] && !p[1] && !p[2];
            if (black) continue;
            if (!inBox(x, y)) {
                if (!strayOutside++) sx = x, sy = y;
                continue;
            }
            const bool white200 = amongCircles && p[0] == textLevel && p[1] == textLevel && p[2] == textLevel;
            if ((p[0] == 255 && p[1] == 255 && p[2] == 255) || white200)
                ++white;
            else
                ++otherInside;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    std::printf("window %dx%d; text pixels %ld white, %ld other, within x %d..%d y %d..%d; %ld lit outside\n",
                img.w, img.h, white, otherInside, minX, maxX, minY, maxY, strayOutside);
    bool ok = true;
    if (strayOutside) {
        std::fprintf(stderr, "probe: %ld lit pixels outside the help text's box, first at (%d, %d)\n",
                     strayOutside, sx, sy);
        ok = false;
    }
    // 34 glyphs that are not spaces light some 15 pixels each; antialiased or blurred text
    // would show as grey pixels.
    if (white < 300 || otherInside > white / 10) {
        std::fprintf(stderr, "probe: the text is not crisp white (%ld white, %ld other)\n", white,
                     otherInside);
        ok = false;
    }
    // 'C' starts the line and 'e' ends it: lit columns near both ends of the box.
    if (minX > bx0 + 3 || maxX < bx1 - 4) {
        std::fprintf(stderr, "probe: the text spans x %d..%d, not most of %d..%d\n", minX, maxX, bx0,
                     bx1 - 1);
        ok = false;
    }
    return ok ? 0 : 1;
}

int cmdCircles(Window win) {
    Image img;
    if (!grab(win, img)) return 3;
    printCores(stdout, findCores(img));
    return 0;
}

int cmdWaitCount(Window win, size_t want, double timeout) {
    const auto t0 = Clock::now();
    Image img;
    Cores last;
    int shots = 0, ambiguous = 0;
    while (true) {
        if (!grab(win, img)) return 3;
        ++shots;
        last = findCores(img);
        if (last.clear() && last.blobs.size() == want) {
            std::printf("%zu cores after %d screenshots (%d ambiguous), %.2f s\n", want, shots, ambiguous,
                        secondsSince(t0));
            return 0;
        }
        ambiguous += !last.clear();
        if (secondsSince(t0) > timeout) {
            std::fprintf(
                stderr,
                "probe: no screenshot showed exactly %zu cores in %.0f s (%d taken, %d ambiguous); last:\n",
                want, timeout, shots, ambiguous);
            printCores(stderr, last);
            return 1;
        }
        usleep(5000);
    }
}

// The one whole core in view, if there is exactly one.
const Blob* soleCore(const Cores& cores) {
    const Blob* found = nullptr;
    for (const Blob& b : cores.blobs) {
        if (!b.whole) continue;
        if (found) return nullptr;
        found = &b;
    }
    return found;
}

// Where a circle started, in a window that showed none before the press, however late the
// screenshots come: it moves in a straight line at a constant velocity until it first
// crosses an edge, so its path, seen in two screenshots, extended back must pass through
// the press, which lies behind the first. A circle made anywhere else moves on another line.
// Status 4: undecided, because the circle may have met an edge before it was seen.
int cmdFirstCircle(Window win, double px, double py, double timeout) {
    const auto t0 = Clock::now();
    Image img;
    Cores cores;
    const Blob* b = nullptr;
    while (!b) {
        if (!grab(win, img)) return 3;
        cores = findCores(img);
        b = soleCore(cores);
        if (!b && secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: no single whole core appeared in %.0f s; last screenshot:\n",
                         timeout);
            printCores(stderr, cores);
            return 1;
        }
        if (!b) usleep(5000);
    }
    const double x1 = b->cx, y1 = b->cy;
    const long long firstSeen = img.takenNs;
    // The press's distance to the nearest edge: the path is straight until the centre has
    // gone that far.
    const double straight = std::min({px, py, img.w - px, img.h - py});

    // Then until it has moved far enough to give a direction, or for a few seconds if it is
    // one of the rare near-still circles.
    double x2 = x1, y2 = y1;
    const auto t1 = Clock::now();
    while (std::hypot(x2 - x1, y2 - y1) < 30 && secondsSince(t1) < 3) {
        usleep(5000);
        if (!grab(win, img)) return 3;
        cores = findCores(img);
        if (const Blob* c = soleCore(cores)) x2 = c->cx, y2 = c->cy;
    }
    const double seen = std::hypot(x1 - px, y1 - py), moved = std::hypot(x2 - x1, y2 - y1);
    std::printf("first seen at (%.1f, %.1f), %.1f px from the press; screenshot at %lld\n", x1, y1, seen,
                firstSeen);
    if (std::hypot(x2 - px, y2 - py) >= straight - 5) {
        std::fprintf(
            stderr,
            "probe: undecided: the circle was seen at (%.1f, %.1f), farther from (%.0f, %.0f) than a circle "
            "from there goes before it meets an edge: seen late, or made elsewhere\n",
            x2, y2, px, py);
        return 4;
    }
    if (moved < 10) {
        // Barely moving: then it cannot have gone far either, and the press lies in its core.
        if (std::hypot(x2 - px, y2 - py) <= kCoreRadius) return 0;
        std::fprintf(stderr, "probe: a near-still core at (%.1f, %.1f), not over (%.0f, %.0f)\n", x2, y2, px,
                     py);
        return 1;
    }
    const double ux = (x2 - x1) / moved, uy = (y2 - y1) / moved;
    const double behind = (x1 - px) * ux + (y1 - py) * uy;  // how far the press lies back along the path
    const double aside = std::abs((x1 - px) * uy - (y1 - py) * ux);  // and off it
    // A centre is found to a fraction of a pixel; extending the path back scales that.
    const double tolerance = 2 + seen / moved;
    std::printf("its path passes %.1f px from the press\n", aside);
    if (aside <= tolerance && behind >= -tolerance) return 0;
    std::fprintf(
        stderr,
        "probe: the circle's path from (%.1f, %.1f) to (%.1f, %.1f) does not come from (%.0f, %.0f)\n", x1,
        y1, x2, y2, px, py);
    return 1;
}

// A place to press that is far from every circle now shown, so that the new circle neither
// lands on another (two made closer than the contact distance hold each other in place) nor
// starts under a disc.
int cmdFreeSpot(Window win) {
    Image img;
    if (!grab(win, img)) return 3;
    const Cores cores = findCores(img);
    double bestX = img.w / 2.0, bestY = img.h / 2.0, best = -1;
    for (int y = 120; y <= img.h - 120; y += 20)
        for (int x = 120; x <= img.w - 120; x += 20) {
            double nearest = 1e9;
            for (const Blob& b : cores.blobs) nearest = std::min(nearest, std::hypot(b.cx - x, b.cy - y));
            if (nearest > best) best = nearest, bestX = x, bestY = y;
        }
    if (best < 200) {
        std::fprintf(stderr, "probe: no place 200 px from every circle\n");
        printCores(stderr, cores);
        return 1;
    }
    std::printf("%.0f %.0f\n", bestX, bestY);
    return 0;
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

// Asks for a new place or size, as xdotool windowmove and windowsize do, and returns once
// the window has the ConfigureNotify that tells of it. The program selects the same events
// on its window and the server queues each to every client that selected it at once (a
// window manager's synthetic one too), so input sent after this comes to the program after
// the news of the change, not before.
int cmdConfigure(Window win, bool move, int a, int b, double timeout) {
    int x0, y0, w0, h0;
    if (!placement(win, x0, y0, w0, h0)) return 3;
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
            if (ev.type == DestroyNotify || ev.type == UnmapNotify) return 3;
            if (ev.type != ConfigureNotify) continue;
            if (!placement(win, x, y, w, h)) return 3;
            const bool done = move ? (x != x0 || y != y0) : (w == a && h == b);
            if (done) {
                std::printf("%d %d %d %d\n", x, y, w, h);
                return 0;
            }
        }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: asked to %s to %d, %d; after %.0f s it is at (%d, %d), %dx%d\n",
                         move ? "move" : "resize", a, b, timeout, x, y, w, h);
            return 1;
        }
        usleep(5000);
    }
}

// The one core shown, followed until it has moved far enough to give a direction.
int cmdMotion(Window win, double timeout) {
    const auto t0 = Clock::now();
    Image img;
    double x1 = 0, y1 = 0;
    long long t1 = 0;
    bool seen = false;
    while (true) {
        if (!grab(win, img)) return 3;
        const Cores cores = findCores(img);
        if (const Blob* b = soleCore(cores)) {
            if (!seen) {
                seen = true;
                x1 = b->cx, y1 = b->cy, t1 = img.takenNs;
            } else if (std::hypot(b->cx - x1, b->cy - y1) >= 30) {
                const double dt = (img.takenNs - t1) * 1e-9;
                std::printf("%.0f %.0f %.0f %.0f\n", b->cx, b->cy, (b->cx - x1) / dt, (b->cy - y1) / dt);
                return 0;
            }
        }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: no single core moved 30 px in %.0f s; last screenshot:\n", timeout);
            printCores(stderr, cores);
            return 1;
        }
        usleep(5000);
    }
}

int cmdStaysIn(Window win, double seconds) {
    const auto t0 = Clock::now();
    Image img;
    int shots = 0;
    while (secondsSince(t0) < seconds) {
        if (!grab(win, img)) return 3;
        ++shots;
        const Cores cores = findCores(img);
        // A core of radius 35 whose centre is at most 5 px past an edge still shows 30 px of
        // itself across that edge.
        bool in = false;
        for (const Blob& b : cores.blobs) in = in || (b.width() >= 28 && b.height() >= 28);
        if (!in) {
            std::fprintf(stderr, "probe: screenshot %d after %.2f s shows no core inside the %dx%d window:\n",
                         shots, secondsSince(t0), img.w, img.h);
            printCores(stderr, cores);
            return 1;
        }
        usleep(5000);
    }
    std::printf("a core inside in all %d screenshots over %.1f s\n", shots, seconds);
    return 0;
}

int cmdWaitPast(Window win, char axis, double limit, double timeout) {
    if (axis != 'x' && axis != 'y') {
        std::fprintf(stderr, "probe: wait-past takes x or y, not '%c'\n", axis);
        return 2;
    }
    const auto t0 = Clock::now();
    Image img;
    Cores cores;
    while (true) {
        if (!grab(win, img)) return 3;
        cores = findCores(img);
        for (const Blob& b : cores.blobs)
            if (b.whole && (axis == 'x' ? b.cx : b.cy) > limit) {
                std::printf("a core at (%.1f, %.1f) after %.2f s\n", b.cx, b.cy, secondsSince(t0));
                return 0;
            }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: no whole core with %c past %.0f in %.0f s; last screenshot:\n", axis,
                         limit, timeout);
            printCores(stderr, cores);
            return 1;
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
    return windowGone ? 3 : 0;
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: probe window PID SECONDS | help-text WIN SECONDS | circles WIN |\n"
                 "       wait-count WIN N SECONDS | first-circle WIN X Y SECONDS | free-spot WIN |\n"
                 "       close WIN | help-text-among-circles WIN SECONDS | move WIN X Y SECONDS |\n"
                 "       resize WIN W H SECONDS | motion WIN SECONDS | stays-in WIN SECONDS |\n"
                 "       wait-past WIN x|y LIMIT SECONDS\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) usage();
    const std::string cmd = argv[1];
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "probe: cannot open display '%s'\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    XSetErrorHandler(onXError);
    auto num = [&](int i) {
        if (i >= argc) usage();
        return std::strtod(argv[i], nullptr);
    };
    const Window win = std::strtoul(argv[2], nullptr, 0);
    int rc;
    if (cmd == "window")
        rc = cmdWindow(std::strtol(argv[2], nullptr, 10), num(3));
    else if (cmd == "help-text")
        rc = cmdHelpText(win, num(3), false);
    else if (cmd == "help-text-among-circles")
        rc = cmdHelpText(win, num(3), true);
    else if (cmd == "move")
        rc = cmdConfigure(win, true, int(num(3)), int(num(4)), num(5));
    else if (cmd == "resize")
        rc = cmdConfigure(win, false, int(num(3)), int(num(4)), num(5));
    else if (cmd == "motion")
        rc = cmdMotion(win, num(3));
    else if (cmd == "stays-in")
        rc = cmdStaysIn(win, num(3));
    else if (cmd == "wait-past")
        rc = cmdWaitPast(win, argv[3] ? argv[3][0] : 0, num(4), num(5));
    else if (cmd == "circles")
        rc = cmdCircles(win);
    else if (cmd == "wait-count")
        rc = cmdWaitCount(win, static_cast<size_t>(num(3)), num(4));
    else if (cmd == "first-circle")
        rc = cmdFirstCircle(win, num(3), num(4), num(5));
    else if (cmd == "free-spot")
        rc = cmdFreeSpot(win);
    else if (cmd == "close")
        rc = cmdClose(win);
    else
        usage();
    if (rc == 3) std::fprintf(stderr, "probe: window %lu is gone\n", win);
    XCloseDisplay(dpy);
    return rc;
}
