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
//
// Status: 0 the condition held, 1 it did not (with the reason on stderr), 2 usage or X error,
// 3 the window went away, 4 undecided (first-circle).
//
// Circles move and overlap, so cores are counted only in screenshots where every core-coloured
// region is a whole disc: two cores that touch, a core half outside the window or bitten by a
// later circle's disc make a screenshot ambiguous, and waiting commands take another one.
// Screenshots are read straight from the server (what xwd -root does), which keeps the time
// from an input to the screenshot that judges it to a few frames.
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

// The window's area of the root window, as a person's screenshot shows it.
bool grab(Window win, Image& img) {
    XWindowAttributes wa;
    windowGone = false;
    if (!XGetWindowAttributes(dpy, win, &wa) || windowGone || wa.map_state != IsViewable) return false;
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(dpy, win, wa.root, 0, 0, &rx, &ry, &child);
    XImage* xi = XGetImage(dpy, wa.root, rx, ry, wa.width, wa.height, AllPlanes, ZPixmap);
    XSync(dpy, False);
    if (!xi || windowGone) {
        if (xi) XDestroyImage(xi);
        return false;
    }
    img.takenNs = realtimeNs();
    img.w = xi->width;
    img.h = xi->height;
    img.rgb.resize(size_t(img.w) * img.h * 3);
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

// White at alpha 200 over violet at alpha 100 over black.
constexpr int kCore[3] = {211, 200, 222};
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

int cmdWindow(long pid, double timeout) {
    const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    const auto t0 = Clock::now();
    while (true) {
        Window root = DefaultRootWindow(dpy), parent, *kids = nullptr;
        unsigned n = 0;
        if (XQueryTree(dpy, root, &root, &parent, &kids, &n)) {
            for (unsigned i = 0; i < n; ++i) {
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
                XWindowAttributes wa;
                windowGone = false;
                if (XGetWindowProperty(dpy, kids[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                                       &count, &after, &data) == Success &&
                    data && count == 1 && format == 32 &&
                    long(*reinterpret_cast<unsigned long*>(data)) == pid &&
                    XGetWindowAttributes(dpy, kids[i], &wa) && !windowGone && wa.map_state == IsViewable) {
                    std::printf("%lu\n", kids[i]);
                    XFree(data);
                    XFree(kids);
                    return 0;
                }
                if (data) XFree(data);
            }
            if (kids) XFree(kids);
        }
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: no viewable window of process %ld within %.0f s\n", pid, timeout);
            return 1;
        }
        usleep(20000);
    }
}

// Waits for the first frame, then judges it: white glyphs only inside the help text's box,
// spread along its whole length, and every other pixel of the window black.
int cmdHelpText(Window win, double timeout) {
    const auto t0 = Clock::now();
    Image img;
    while (true) {
        if (!grab(win, img)) return 3;
        bool drawn = false;
        for (size_t i = 0; i < img.rgb.size() && !drawn; ++i) drawn = img.rgb[i] != 0;
        if (drawn) break;
        if (secondsSince(t0) > timeout) {
            std::fprintf(stderr, "probe: the window stayed black for %.0f s\n", timeout);
            return 1;
        }
        usleep(20000);
    }
    // 40 glyphs of 8 units from x = 20; the baseline at y = 20 puts the glyph cells in 8..24.
    const int bx0 = 20, bx1 = 20 + 40 * 8, by0 = 8, by1 = 24;
    long white = 0, strayOutside = 0, otherInside = 0;
    int minX = img.w, maxX = -1, minY = img.h, maxY = -1;
    int sx = -1, sy = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const unsigned char* p = img.at(x, y);
            const bool black = !p[0] && !p[1] && !p[2];
            if (black) continue;
            const bool inBox = x >= bx0 && x < bx1 && y >= by0 && y < by1;
            if (!inBox) {
                if (!strayOutside++) sx = x, sy = y;
                continue;
            }
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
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
                 "       close WIN\n");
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
        rc = cmdHelpText(win, num(3));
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
