// probe: what the Wayland scenarios need from weston that its own tools do not give: the
// whole output, read through weston's screenshooter (weston must run with --debug for a
// client to be let use it), and the sketch's window found and judged in it.
//
//   probe desktop SECONDS             wait until the shell has drawn its background
//   probe window SECONDS              wait for the window's first frame; prints "X Y W H", its
//                                     place on the output and its size
//   probe no-window SECONDS           wait until no window is shown
//   probe help-text SECONDS           that frame judged: the help text white on black
//   probe circle X Y SINCE_MS SECONDS  wait for one whole circle; its core and disc in their
//                                     colours, no farther from (X, Y) (window units) than a
//                                     circle made there at SINCE_MS (wall clock) can have gone
//   probe count N SECONDS             wait for a screenshot with exactly N whole cores
//
// Status (probe_status.h): PROBE_HELD, the condition held; PROBE_FAILED, it did not (with the
// reason on stderr); PROBE_USAGE, usage or a compositor that cannot be asked; PROBE_UNDECIDED,
// the screenshots cannot tell (circle: seen too late to place it).
//
// The scenario gives the shell a background of one colour and no panel, so the output holds
// only that colour, the window's decoration (GLFW draws its own on weston: plain grey bars),
// the window's pixels and, where there is a pointer, its sprite. The capture's alpha byte is
// the output's padding, not the window's alpha: what the window's pixels are made of the
// scenarios read from the buffers it asked for, in weston's protocol log.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core_finder.h"
#include "help_text_verdict.h"
#include "probe_status.h"
#include "wait_for_shot.h"

namespace {

// weston_screenshooter, version 1, as weston offers it: shoot(output, buffer) fills an shm
// buffer of the output's size with what the output shows, then sends done.
const wl_interface* const kShootTypes[] = {&wl_output_interface, &wl_buffer_interface};
const wl_message kShooterRequests[] = {{"shoot", "oo", const_cast<const wl_interface**>(kShootTypes)}};
const wl_message kShooterEvents[] = {{"done", "", nullptr}};
const wl_interface kScreenshooterInterface = {"weston_screenshooter", 1, 1,
                                              kShooterRequests,       1, kShooterEvents};
struct ShooterListener {
    void (*done)(void* data, wl_proxy* shooter);
};

// The scenario's weston.ini paints the background this, and GLFW's decoration is this grey.
constexpr uint32_t kBackground = 0x00ff00;
constexpr uint32_t kDecoration = 0xe0e0e0;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

long long realtimeMs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

struct Output {
    wl_display* display = nullptr;
    wl_shm* shm = nullptr;
    wl_output* output = nullptr;
    wl_proxy* shooter = nullptr;
    int width = 0, height = 0;
    bool shot = false;
};

struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xAARRGGBB, row by row
    long long takenMs = 0;
    uint32_t rgb(int x, int y) const { return px[size_t(y) * w + x] & 0xffffff; }
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    Output& o = *static_cast<Output*>(data);
    if (!std::strcmp(interface, "wl_shm"))
        o.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, "wl_output") && !o.output)
        o.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (!std::strcmp(interface, "weston_screenshooter"))
        o.shooter = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kScreenshooterInterface, 1));
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

void onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t) {}
void onMode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t) {
    Output& o = *static_cast<Output*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) o.width = w, o.height = h;
}
void onDone(void*, wl_output*) {}
void onScale(void*, wl_output*, int32_t) {}
void onName(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {onGeometry, onMode, onDone, onScale, onName, onName};

void onShot(void* data, wl_proxy*) { static_cast<Output*>(data)->shot = true; }
const ShooterListener kShooterListener = {onShot};

bool connect(Output& o) {
    o.display = wl_display_connect(nullptr);
    if (!o.display) {
        std::fprintf(stderr, "probe: no Wayland display '%s'\n",
                     std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "");
        return false;
    }
    wl_registry* registry = wl_display_get_registry(o.display);
    wl_registry_add_listener(registry, &kRegistryListener, &o);
    wl_display_roundtrip(o.display);
    if (!o.shm || !o.output || !o.shooter) {
        std::fprintf(stderr, "probe: the compositor offers no %s\n",
                     !o.shooter ? "weston_screenshooter (is weston running with --debug?)"
                     : !o.shm   ? "wl_shm"
                                : "wl_output");
        return false;
    }
    wl_output_add_listener(o.output, &kOutputListener, &o);
    wl_proxy_add_listener(
        o.shooter, reinterpret_cast<void (**)(void)>(const_cast<ShooterListener*>(&kShooterListener)), &o);
    wl_display_roundtrip(o.display);
    if (o.width <= 0 || o.height <= 0) {
        std::fprintf(stderr, "probe: the output has no current mode\n");
        return false;
    }
    return true;
}

bool shoot(Output& o, Shot& s) {
    const int stride = o.width * 4;
    const size_t bytes = size_t(stride) * o.height;
    const int fd = memfd_create("probe-shot", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(o.shm, fd, int32_t(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, o.width, o.height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    o.shot = false;
    wl_proxy_marshal(o.shooter, 0, o.output, buffer);
    while (!o.shot && wl_display_dispatch(o.display) >= 0) {
    }
    const bool ok = o.shot;
    if (ok) {
        s.w = o.width;
        s.h = o.height;
        s.px.assign(static_cast<const uint32_t*>(map),
                    static_cast<const uint32_t*>(map) + size_t(o.width) * o.height);
        s.takenMs = realtimeMs();
    }
    wl_buffer_destroy(buffer);
    munmap(map, bytes);
    return ok;
}

// ---- the window in a screenshot ----------------------------------------------------------

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// The rows and columns that the window crosses: each holds a run of its pixels as long as
// the window, where a row through the pointer's sprite alone holds a few dozen.
Rect findWindow(const Shot& s) {
    constexpr int kLeast = 64;
    std::vector<int> perRow(s.h), perColumn(s.w);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const uint32_t c = s.rgb(x, y);
            if (c == kBackground || c == kDecoration) continue;
            ++perRow[y];
            ++perColumn[x];
        }
    auto span = [&](const std::vector<int>& counts, int& first, int& last) {
        first = -1, last = -1;
        for (int i = 0; i < int(counts.size()); ++i)
            if (counts[i] > kLeast) last = i, first = first < 0 ? i : first;
        return first >= 0;
    };
    int x0, x1, y0, y1;
    if (!span(perColumn, x0, x1) || !span(perRow, y0, y1)) return Rect{};
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool anyWhite(const Shot& s, const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (s.rgb(x, y) == 0xffffff) return true;
    return false;
}

std::string colour(uint32_t c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u, %u, %u)", (c >> 16) & 255, (c >> 8) & 255, c & 255);
    return text;
}

// The commonest colours other than black in the window, for a failure to say what it saw.
std::string commonColours(const Shot& s, const Rect& r) {
    std::map<uint32_t, long> counts;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (const uint32_t c = s.rgb(x, y)) ++counts[c];
    std::vector<std::pair<long, uint32_t>> byCount;
    for (const auto& [c, n] : counts) byCount.push_back({n, c});
    std::sort(byCount.rbegin(), byCount.rend());
    std::string text;
    for (size_t i = 0; i < byCount.size() && i < 4; ++i)
        text += (i ? ", " : "") + colour(byCount[i].second) + " " + std::to_string(byCount[i].first) + " px";
    return text.empty() ? "only black" : text;
}

// Screenshots of the output, into s, until settles() is true: PROBE_HELD then, PROBE_USAGE if
// the compositor gave none, PROBE_FAILED when the time was up.
template <typename Settles>
int waitForShot(Output& o, double timeout, Shot& s, Settles settles, useconds_t pauseUs) {
    switch (::waitForShot(timeout, [&] { return shoot(o, s); }, settles, pauseUs)) {
        case Waited::settled:
            return PROBE_HELD;
        case Waited::noShot:
            std::fprintf(stderr, "probe: the screenshot failed\n");
            return PROBE_USAGE;
        case Waited::timedOut:
            break;
    }
    return PROBE_FAILED;
}

// Waits for a screenshot in which the window shows its first frame: the help text is drawn.
bool waitForWindow(Output& o, double timeout, Shot& s, Rect& r) {
    const int rc = waitForShot(
        o, timeout, s,
        [&] {
            r = findWindow(s);
            return !r.empty() && anyWhite(s, r);
        },
        20000);
    if (rc == PROBE_FAILED) std::fprintf(stderr, "probe: no window with a drawn frame within %.0f s\n", timeout);
    return rc == PROBE_HELD;
}

// ---- commands ----------------------------------------------------------------------------

// The background at the output's corners: three of them at least, as the pointer's sprite
// may hide one.
int cmdDesktop(Output& o, double timeout) {
    const auto t0 = Clock::now();
    Shot s;
    uint32_t corners[4] = {};
    const int rc = waitForShot(
        o, timeout, s,
        [&] {
            const uint32_t seen[4] = {s.rgb(0, 0), s.rgb(s.w - 1, 0), s.rgb(0, s.h - 1), s.rgb(s.w - 1, s.h - 1)};
            std::copy(std::begin(seen), std::end(seen), corners);
            return std::count(std::begin(corners), std::end(corners), kBackground) >= 3;
        },
        20000);
    if (rc == PROBE_HELD) std::printf("output %dx%d, background drawn after %.2f s\n", s.w, s.h, secondsSince(t0));
    if (rc == PROBE_FAILED)
        std::fprintf(stderr, "probe: the output's corners are %s, %s, %s, %s, not the background, after %.0f s\n",
                     colour(corners[0]).c_str(), colour(corners[1]).c_str(), colour(corners[2]).c_str(),
                     colour(corners[3]).c_str(), timeout);
    return rc;
}

// After a sketch has ended: until its window is gone from the output, a screenshot would
// still show it to whatever looks for the next one.
int cmdNoWindow(Output& o, double timeout) {
    Shot s;
    const int rc = waitForShot(o, timeout, s, [&] { return findWindow(s).empty(); }, 20000);
    if (rc == PROBE_FAILED) std::fprintf(stderr, "probe: a window was still shown %.0f s later\n", timeout);
    return rc;
}

int cmdWindow(Output& o, double timeout) {
    Shot s;
    Rect r;
    if (!waitForWindow(o, timeout, s, r)) return PROBE_FAILED;
    std::printf("%d %d %d %d\n", r.x, r.y, r.w, r.h);
    return PROBE_HELD;
}

// The help text judged in the window's first frame.
int cmdHelpText(Output& o, double timeout) {
    Shot s;
    Rect r;
    if (!waitForWindow(o, timeout, s, r)) return PROBE_FAILED;
    std::printf("window %dx%d at (%d, %d); ", r.w, r.h, r.x, r.y);
    return help_text::judge(r.w, r.h, 0, [&](int x, int y) { return s.rgb(r.x + x, r.y + y); }) ? PROBE_HELD
                                                                                                 : PROBE_FAILED;
}

// ---- circles -----------------------------------------------------------------------------

// White at alpha 200 over violet at alpha 100 over black; the violet alone over black.
constexpr uint32_t kCore = 0xd3c8de;  // (211, 200, 222)
constexpr uint32_t kDisc = 0x320064;  // (50, 0, 100)

using core_finder::Blob;
using core_finder::Cores;

// The cores in the window (tests/support/core_finder.h), in window units: the output's
// XRGB8888 shows the core's colour as drawn.
Cores findCores(const Shot& s, const Rect& r) {
    std::vector<unsigned char> mask(size_t(r.w) * r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const uint32_t c = s.rgb(r.x + x, r.y + y);
            const int shown[3] = {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)};
            mask[size_t(y) * r.w + x] = core_finder::nearColour(shown, core_finder::kCoreDrawn);
        }
    return core_finder::findCores(std::move(mask), r.w, r.h);
}

// The one core in view, whole, with no other region of its colour.
const Blob* onlyCore(const Cores& cores) {
    return cores.blobs.size() == 1 && cores.blobs[0].whole ? &cores.blobs[0] : nullptr;
}

// The ring just outside the core: the disc's violet once its radius has pulsed past it,
// black while it is smaller. Returns the count of each, and of anything else.
struct Ring {
    long disc = 0, black = 0, other = 0;
    uint32_t otherColour = 0;
};
Ring ringAround(const Shot& s, const Rect& r, const Blob& c) {
    Ring ring;
    for (int y = int(c.cy) - 42; y <= int(c.cy) + 42; ++y)
        for (int x = int(c.cx) - 42; x <= int(c.cx) + 42; ++x) {
            const double d = std::hypot(x + 0.5 - c.cx, y + 0.5 - c.cy);
            if (d < 38 || d > 40 || x < 0 || y < 0 || x >= r.w || y >= r.h) continue;
            const uint32_t p = s.rgb(r.x + x, r.y + y);
            if (p == kDisc)
                ++ring.disc;
            else if (!p)
                ++ring.black;
            else if (!ring.other++)
                ring.otherColour = p;
        }
    return ring;
}

// A circle moves at most 5 units a frame on each axis, and frames come at most some 60 a
// second (70 allowed): from SINCE_MS to the screenshot it can have gone only so far.
double farthestTravel(long long elapsedMs) { return 5 * std::sqrt(2.0) * (elapsedMs * 0.07 + 2); }

int cmdCircle(Output& o, double px, double py, long long sinceMs, double timeout) {
    const auto t0 = Clock::now();
    Shot s;
    Rect r;
    if (!waitForWindow(o, timeout, s, r)) return PROBE_FAILED;
    bool placed = false;
    int decided = PROBE_FAILED;
    // Whether this screenshot settles it, and how (decided).
    auto judge = [&] {
        const Cores cores = findCores(s, r);
        const Blob* c = onlyCore(cores);
        if (!c) return false;
        const double off = std::hypot(c->cx - px, c->cy - py);
        const double reach = farthestTravel(s.takenMs - sinceMs);
        if (!placed) {
            std::printf("a circle at (%.1f, %.1f), %.1f from the press, %lld ms after it (it can have gone %.0f)\n",
                        c->cx, c->cy, off, s.takenMs - sinceMs, reach);
            if (reach > 250) {
                std::fprintf(stderr, "probe: undecided: the circle was first seen %lld ms after the press\n",
                             s.takenMs - sinceMs);
                decided = PROBE_UNDECIDED;
                return true;
            }
            if (off > reach) {
                std::fprintf(stderr,
                             "probe: the circle is %.1f from the press at (%.0f, %.0f); it can have gone %.0f\n", off,
                             px, py, reach);
                decided = PROBE_FAILED;
                return true;
            }
            placed = true;
        }
        const Ring ring = ringAround(s, r, *c);
        if (ring.other > ring.disc / 10 + 2) {
            std::fprintf(stderr, "probe: around the core, %ld pixels of %s where the disc %s or black should be\n",
                         ring.other, colour(ring.otherColour).c_str(), colour(kDisc).c_str());
            decided = PROBE_FAILED;
            return true;
        }
        // The disc once it reaches past the ring all round; a circle partly cut off by an edge
        // shows less.
        if (ring.disc <= 300) return false;
        const uint32_t centre = s.rgb(r.x + int(c->cx), r.y + int(c->cy));
        std::printf("core %s, disc %s\n", colour(centre).c_str(), colour(kDisc).c_str());
        decided = centre == kCore ? PROBE_HELD : PROBE_FAILED;
        if (decided != PROBE_HELD)
            std::fprintf(stderr, "probe: the core's centre is %s, not %s\n", colour(centre).c_str(),
                         colour(kCore).c_str());
        return true;
    };
    // The window's first frame may settle it already.
    if (judge()) return decided;
    const int rc = waitForShot(
        o, timeout - secondsSince(t0), s,
        [&] {
            r = findWindow(s);
            return judge();
        },
        10000);
    if (rc == PROBE_HELD) return decided;
    if (rc == PROBE_FAILED)
        std::fprintf(stderr, "probe: no single whole circle with its disc showing within %.0f s; colours: %s\n",
                     timeout, commonColours(s, r).c_str());
    return rc;
}

int cmdCount(Output& o, size_t want, double timeout) {
    const auto t0 = Clock::now();
    Shot s;
    Rect r;
    if (!waitForWindow(o, timeout, s, r)) return PROBE_FAILED;
    Cores cores;
    auto counted = [&] {
        cores = findCores(s, r);
        return cores.clear() && cores.blobs.size() == want;
    };
    int rc = PROBE_HELD;
    if (!counted())
        rc = waitForShot(
            o, timeout - secondsSince(t0), s,
            [&] {
                r = findWindow(s);
                return counted();
            },
            10000);
    if (rc == PROBE_HELD) std::printf("%zu cores after %.2f s\n", want, secondsSince(t0));
    if (rc == PROBE_FAILED)
        std::fprintf(stderr,
                     "probe: no screenshot showed exactly %zu whole cores in %.0f s; the last %zu regions of core "
                     "colour\n",
                     want, timeout, cores.blobs.size());
    return rc;
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: probe desktop SECONDS | window SECONDS | no-window SECONDS | help-text SECONDS |\n"
                 "       circle X Y SINCE_MS SECONDS | count N SECONDS\n");
    std::exit(PROBE_USAGE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) usage();
    const std::string cmd = argv[1];
    auto num = [&](int i) {
        if (i >= argc) usage();
        return std::strtod(argv[i], nullptr);
    };
    Output o;
    if (!connect(o)) return PROBE_USAGE;
    int rc;
    if (cmd == "desktop")
        rc = cmdDesktop(o, num(2));
    else if (cmd == "window")
        rc = cmdWindow(o, num(2));
    else if (cmd == "no-window")
        rc = cmdNoWindow(o, num(2));
    else if (cmd == "help-text")
        rc = cmdHelpText(o, num(2));
    else if (cmd == "circle")
        rc = cmdCircle(o, num(2), num(3), std::strtoll(argc > 4 ? argv[4] : "0", nullptr, 10), num(5));
    else if (cmd == "count")
        rc = cmdCount(o, static_cast<size_t>(num(2)), num(3));
    else
        usage();
    wl_display_disconnect(o.display);
    return rc;
}
