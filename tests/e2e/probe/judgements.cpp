// The commands that judge the sketch from screenshots of its window: the help text, the
// circles' cores and their count, where a new circle started, where to press, how a circle
// moves and whether it stays in. A command that waits takes screenshot after screenshot until
// one settles the question or its time is up (wait_for_shot.h).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capture.h"
#include "commands.h"
#include "cores.h"
#include "help_text_verdict.h"
#include "probe_status.h"
#include "wait_for_shot.h"

namespace probe {
namespace {

// Screenshots of the window, into img, until settles() is true; PROBE_HELD then, PROBE_GONE
// if the window went away, and PROBE_FAILED when the time was up.
template <typename Settles>
int waitForShot(Window win, double timeout, Image& img, Settles settles, useconds_t pauseUs = 5000) {
    switch (::waitForShot(timeout, [&] { return grab(win, img); }, settles, pauseUs)) {
        case Waited::settled:
            return PROBE_HELD;
        case Waited::noShot:
            return PROBE_GONE;
        case Waited::timedOut:
            break;
    }
    return PROBE_FAILED;
}

}  // namespace

// Waits for the first frame, then judges it: white glyphs only inside the help text's box,
// spread along its whole length, and every other pixel of the window black. Among circles
// only the strip the text sits in is judged, and the text may be the white at alpha 200 that
// the last circle leaves as the colour.
int cmdHelpText(Window win, double timeout, bool amongCircles) {
    const int stripRows = help_text::kY1 + 16;
    // Among circles, a screenshot where none crosses the text's strip.
    auto stripClear = [&](const Image& img) {
        for (int y = 0; y < std::min(img.h, stripRows); ++y)
            for (int x = 0; x < img.w; ++x) {
                const unsigned char* p = img.at(x, y);
                if ((p[0] || p[1] || p[2]) && !help_text::inBox(x, y)) return false;
            }
        return true;
    };
    Image img;
    bool drawn = false;
    const int rc = waitForShot(
        win, timeout, img,
        [&] {
            drawn = std::any_of(img.rgb.begin(), img.rgb.end(), [](unsigned char c) { return c != 0; });
            return drawn && (!amongCircles || stripClear(img));
        },
        20000);
    if (rc == PROBE_FAILED)
        std::fprintf(stderr, "probe: %s for %.0f s\n",
                     drawn ? "circles crossed the help text's strip in every screenshot" : "the window stayed black",
                     timeout);
    if (rc != PROBE_HELD) return rc;
    std::printf("window %dx%d; ", img.w, img.h);
    const int rows = amongCircles ? std::min(img.h, stripRows) : img.h;
    const uint32_t white200 = amongCircles ? 0xc8c8c8 : 0;
    const bool ok = help_text::judge(img.w, rows, white200, [&](int x, int y) {
        const unsigned char* p = img.at(x, y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    });
    return ok ? PROBE_HELD : PROBE_FAILED;
}

int cmdCircles(Window win) {
    Image img;
    if (!grab(win, img)) return PROBE_GONE;
    printCores(stdout, findCores(img));
    return PROBE_HELD;
}

int cmdWaitCount(Window win, size_t want, double timeout) {
    const auto t0 = Clock::now();
    Image img;
    Cores last;
    int shots = 0, ambiguous = 0;
    const int rc = waitForShot(win, timeout, img, [&] {
        ++shots;
        last = findCores(img);
        ambiguous += !last.clear();
        return last.clear() && last.blobs.size() == want;
    });
    if (rc == PROBE_HELD)
        std::printf("%zu cores after %d screenshots (%d ambiguous), %.2f s\n", want, shots, ambiguous,
                    secondsSince(t0));
    if (rc == PROBE_FAILED) {
        std::fprintf(stderr,
                     "probe: no screenshot showed exactly %zu cores in %.0f s (%d taken, %d ambiguous); last:\n",
                     want, timeout, shots, ambiguous);
        printCores(stderr, last);
    }
    return rc;
}

// Where a circle started, in a window that showed none before the press, however late the
// screenshots come: it moves in a straight line at a constant velocity until it first
// crosses an edge, so its path, seen in two screenshots, extended back must pass through
// the press, which lies behind the first. A circle made anywhere else moves on another line.
// Status 4: undecided, because the circle may have met an edge before it was seen.
int cmdFirstCircle(Window win, double px, double py, double timeout) {
    Image img;
    Cores cores;
    const Blob* b = nullptr;
    const int rc = waitForShot(win, timeout, img, [&] {
        cores = findCores(img);
        return (b = soleCore(cores)) != nullptr;
    });
    if (rc == PROBE_FAILED) {
        std::fprintf(stderr, "probe: no single whole core appeared in %.0f s; last screenshot:\n", timeout);
        printCores(stderr, cores);
    }
    if (rc != PROBE_HELD) return rc;
    const double x1 = b->cx, y1 = b->cy;
    const long long firstSeen = img.takenNs;
    // The press's distance to the nearest edge: the path is straight until the centre has
    // gone that far.
    const double straight = std::min({px, py, img.w - px, img.h - py});

    // Then until it has moved far enough to give a direction, or for a few seconds if it is
    // one of the rare near-still circles.
    double x2 = x1, y2 = y1;
    const int followed = waitForShot(win, 3, img, [&] {
        cores = findCores(img);
        if (const Blob* c = soleCore(cores)) x2 = c->cx, y2 = c->cy;
        return std::hypot(x2 - x1, y2 - y1) >= 30;
    });
    if (followed == PROBE_GONE) return PROBE_GONE;
    const double seen = std::hypot(x1 - px, y1 - py), moved = std::hypot(x2 - x1, y2 - y1);
    std::printf("first seen at (%.1f, %.1f), %.1f px from the press; screenshot at %lld\n", x1, y1, seen,
                firstSeen);
    if (std::hypot(x2 - px, y2 - py) >= straight - 5) {
        std::fprintf(
            stderr,
            "probe: undecided: the circle was seen at (%.1f, %.1f), farther from (%.0f, %.0f) than a circle "
            "from there goes before it meets an edge: seen late, or made elsewhere\n",
            x2, y2, px, py);
        return PROBE_UNDECIDED;
    }
    if (moved < 10) {
        // Barely moving: then it cannot have gone far either, and the press lies in its core.
        if (std::hypot(x2 - px, y2 - py) <= kCoreRadius) return PROBE_HELD;
        std::fprintf(stderr, "probe: a near-still core at (%.1f, %.1f), not over (%.0f, %.0f)\n", x2, y2, px,
                     py);
        return PROBE_FAILED;
    }
    const double ux = (x2 - x1) / moved, uy = (y2 - y1) / moved;
    const double behind = (x1 - px) * ux + (y1 - py) * uy;  // how far the press lies back along the path
    const double aside = std::abs((x1 - px) * uy - (y1 - py) * ux);  // and off it
    // A centre is found to a fraction of a pixel; extending the path back scales that.
    const double tolerance = 2 + seen / moved;
    std::printf("its path passes %.1f px from the press\n", aside);
    if (aside <= tolerance && behind >= -tolerance) return PROBE_HELD;
    std::fprintf(
        stderr,
        "probe: the circle's path from (%.1f, %.1f) to (%.1f, %.1f) does not come from (%.0f, %.0f)\n", x1,
        y1, x2, y2, px, py);
    return PROBE_FAILED;
}

// A place to press that is far from every circle now shown, so that the new circle neither
// lands on another (two made closer than the contact distance hold each other in place) nor
// starts under a disc.
int cmdFreeSpot(Window win) {
    Image img;
    if (!grab(win, img)) return PROBE_GONE;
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
        return PROBE_FAILED;
    }
    std::printf("%.0f %.0f\n", bestX, bestY);
    return PROBE_HELD;
}

// The one core shown, followed until it has moved far enough to give a direction.
int cmdMotion(Window win, double timeout) {
    Image img;
    Cores cores;
    double x1 = 0, y1 = 0;
    long long t1 = 0;
    bool seen = false;
    const int rc = waitForShot(win, timeout, img, [&] {
        cores = findCores(img);
        const Blob* b = soleCore(cores);
        if (!b) return false;
        if (!seen) {
            seen = true;
            x1 = b->cx, y1 = b->cy, t1 = img.takenNs;
            return false;
        }
        if (std::hypot(b->cx - x1, b->cy - y1) < 30) return false;
        const double dt = (img.takenNs - t1) * 1e-9;
        std::printf("%.0f %.0f %.0f %.0f\n", b->cx, b->cy, (b->cx - x1) / dt, (b->cy - y1) / dt);
        return true;
    });
    if (rc == PROBE_FAILED) {
        std::fprintf(stderr, "probe: no single core moved 30 px in %.0f s; last screenshot:\n", timeout);
        printCores(stderr, cores);
    }
    return rc;
}

// Waits for a screenshot that shows the core outside: the condition holds when none has come
// by the end.
int cmdStaysIn(Window win, double seconds) {
    const auto t0 = Clock::now();
    Image img;
    Cores cores;
    int shots = 0;
    const int rc = waitForShot(win, seconds, img, [&] {
        ++shots;
        cores = findCores(img);
        // A core of radius 35 whose centre is at most 5 px past an edge still shows 30 px of
        // itself across that edge.
        return std::none_of(cores.blobs.begin(), cores.blobs.end(),
                            [](const Blob& b) { return b.width() >= 28 && b.height() >= 28; });
    });
    if (rc == PROBE_GONE) return rc;
    if (rc == PROBE_HELD) {
        std::fprintf(stderr, "probe: screenshot %d after %.2f s shows no core inside the %dx%d window:\n", shots,
                     secondsSince(t0), img.w, img.h);
        printCores(stderr, cores);
        return PROBE_FAILED;
    }
    std::printf("a core inside in all %d screenshots over %.1f s\n", shots, seconds);
    return PROBE_HELD;
}

int cmdWaitPast(Window win, char axis, double limit, double timeout) {
    if (axis != 'x' && axis != 'y') {
        std::fprintf(stderr, "probe: wait-past takes x or y, not '%c'\n", axis);
        return PROBE_USAGE;
    }
    const auto t0 = Clock::now();
    Image img;
    Cores cores;
    const int rc = waitForShot(win, timeout, img, [&] {
        cores = findCores(img);
        for (const Blob& b : cores.blobs)
            if (b.whole && (axis == 'x' ? b.cx : b.cy) > limit) {
                std::printf("a core at (%.1f, %.1f) after %.2f s\n", b.cx, b.cy, secondsSince(t0));
                return true;
            }
        return false;
    });
    if (rc == PROBE_FAILED) {
        std::fprintf(stderr, "probe: no whole core with %c past %.0f in %.0f s; last screenshot:\n", axis, limit,
                     timeout);
        printCores(stderr, cores);
    }
    return rc;
}

}  // namespace probe
