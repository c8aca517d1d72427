// Frame cost of the renderers, side by side in one run, on the real sketch's frames.
//
// For each circle count the sketch is stepped once per frame (seeded, circles spread over
// the window). Its update is timed on its own; then every renderer in turn, rotating the
// order, does the kit's work of that frame: the draw list recorded afresh, then drawn.
//   cpu           the kit's CPU rasterizer, on a band pool of as many threads as this process
//                 may run on (so `taskset -c 0,1` makes it 2), into the image of an X11
//                 presenter, then put to a visible window of its own as the program does;
//                 the present, to the server's reply, is part of the frame and shown apart
//   coverage      the kit's GL renderer: quads with per-pixel coverage
//   tessellated   the reference: fixed-function triangle fans, single-sampled
//   tess-msaa4x   the reference into a real 4x multisampled framebuffer, resolved
//   fill-floor    the same number of covered pixels as a few large blended quads: what
//                 llvmpipe's blending alone costs, the floor for any GL renderer of the frame
// GL renderers draw into offscreen framebuffers, finished with glFinish. Once the GL
// renderers' time budget is spent the CPU renderer goes on alone over the following frames,
// so that its median and 95th percentile rest on a whole pulse of the circles; its ratios to
// the others are taken over the frames they all drew ("cpu, shared").
// Then the contact rule's cost per pair, the memory held per circle and the allocations of
// a steady frame.
//
// Run under an X server; llvmpipe's thread count comes from LP_NUM_THREADS.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <thread>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/band_pool.h"
#include "core/context.h"
#include "core/coverage_mesh.h"
#include "core/font.h"
#include "core/raster.h"
#include "desktop/cores.h"
#include "ofApp.h"
#include "offscreen.h"
#include "desktop/platform.h"
#include "desktop/present_x11.h"
#include "gl/render_gl2.h"
#include "tessellate.h"
#include "tessellated_gl.h"

// Every operator new of the process, counted, so that a steady frame can show it makes none.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// GCC takes free() inside a replaced operator delete for a mismatch with new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kWidth = 1024, kHeight = 768;
enum Technique { kCpu, kCoverage, kTessellated, kFillFloor };

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuMs() {  // the whole process: llvmpipe's and the band pool's threads included
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

struct Sample {
    double wall, cpu, present;  // present: the CPU frame's own, within wall
};

struct Stats {
    double median = 0, p95 = 0, cpuMedian = 0, presentMedian = 0, presentP95 = 0;
    size_t frames = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    if (p == 50) {
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    const size_t rank = size_t(std::ceil(p / 100 * v.size()));  // nearest rank
    return v[std::max<size_t>(rank, 1) - 1];
}

Stats summarise(const std::vector<Sample>& s) {
    std::vector<double> w, c, p;
    for (const Sample& x : s) {
        w.push_back(x.wall);
        c.push_back(x.cpu);
        p.push_back(x.present);
    }
    return {percentile(w, 50), percentile(w, 95), percentile(c, 50),
            percentile(p, 50), percentile(p, 95), s.size()};
}

// Pixels the frame's shapes cover, by area.
double coveredPixels(const kit::DrawList& list) {
    double area = 0;
    for (const kit::Shape& s : list.shapes) {
        switch (s.kind) {
            case kit::ShapeKind::Disc: {
                const double n = s.resolution, r = s.x1;
                area += 0.5 * n * r * r * std::sin(2 * M_PI / n);
                break;
            }
            case kit::ShapeKind::Line: area += std::hypot(s.x1 - s.x0, s.y1 - s.y0); break;
            case kit::ShapeKind::Glyph: area += kit::kFont.width * kit::kFont.height; break;
        }
    }
    return area;
}

// Blends `pixels` pixels as whole-window quads and one partial one.
void drawFillFloor(const kit::DrawList& list, double pixels) {
    const kit::Rgba8 bg = list.background;
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(127, 0, 255, 100);
    glBegin(GL_QUADS);
    for (double left = pixels; left > 0; left -= double(kWidth) * kHeight) {
        const float h = float(std::min(1.0, left / (double(kWidth) * kHeight)) * kHeight);
        glVertex2f(0, 0);
        glVertex2f(kWidth, 0);
        glVertex2f(kWidth, h);
        glVertex2f(0, h);
    }
    glEnd();
}

// What the CPU renderer draws into, as on the program's CPU path: the image of an X11
// presenter on a visible window of its own with no client API, put to that window each frame.
struct CpuTarget {
    GLFWwindow* window = nullptr;
    kit::x11::Presenter presenter;
    kit::BandPool pool{kit::desktop::coresAvailable()};
    uint32_t* pixels = nullptr;
    int stride = 0;
    double presentMs = 0;  // the last frame's present, to the server's reply

    bool open(std::string& why) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window = glfwCreateWindow(kWidth, kHeight, "cpu frames", nullptr, nullptr);
        if (!window) {
            why = "no window for the cpu renderer";
            return false;
        }
        if (!presenter.open(window, why)) return false;
        pixels = presenter.frame(kWidth, kHeight, stride);
        if (!pixels) why = "the presenter gave no image";
        return pixels != nullptr;
    }
    // Before GLFW ends, which takes the display with it.
    void close() {
        presenter.close();
        if (window) glfwDestroyWindow(window);
        window = nullptr;
    }
    ~CpuTarget() { close(); }
};

// The present returns once the server has copied the image (XSync after XShmPutImage), so
// its copy counts in the frame even though the server's CPU time does not show in ours.
void presentCpuFrame(CpuTarget& cpu) {
    const double t0 = wallMs();
    cpu.presenter.present();
    cpu.presentMs = wallMs() - t0;
}

void drawCpuFrame(CpuTarget& cpu, const kit::DrawList& list) {
    cpu.pixels = cpu.presenter.frame(kWidth, kHeight, cpu.stride);
    kit::rasterize(list, cpu.pixels, kWidth, kHeight, cpu.stride, cpu.pool);
    presentCpuFrame(cpu);
}

struct Renderer {
    const char* name;
    offscreen::Target* target;  // GL renderers only
    Technique technique;
    std::vector<Sample> samples;
};

// The kit's work for one frame: the draw list recorded, then drawn.
void drawWith(Renderer& r, ofApp& app, CpuTarget& cpu) {
    kit::beginFrame();
    app.draw();
    const kit::DrawList& list = kit::context().frame;
    if (r.technique == kCpu) {
        drawCpuFrame(cpu, list);
        return;
    }
    r.target->bind();
    if (r.technique == kFillFloor) {
        drawFillFloor(list, coveredPixels(list));
    } else if (r.technique == kTessellated) {
        reference::drawTessellated(list, kWidth, kHeight, kWidth, kHeight);
    } else {
        kit::gl2::drawFrame(list, kWidth, kHeight, kWidth, kHeight);
    }
    r.target->resolve();
    r.target->unbind();
    glFinish();
}

void addCircles(ofApp& app, int n) {
    for (int i = 0; i < n; ++i) {
        const int x = int((ofRandomf() + 1) * 0.5f * kWidth), y = int((ofRandomf() + 1) * 0.5f * kHeight);
        app.mousePressed(x, y, 0);
    }
}

void startSketch(ofApp& app, unsigned seed, int circles) {
    kit::resetContext();
    kit::context().windowWidth = kWidth;
    kit::context().windowHeight = kHeight;
    kit::seedRandom(seed);
    kit::context().app = &app;
    app.setup();
    addCircles(app, circles);
}

struct Targets {
    double cpuMedian = 0, cpuP95 = 0, cpuOverFloor = 0, coverageOverCpu = 0, cpuOverCoverage = 0,
           cpuCpuMs = 0, presentMedian = 0;
};

Targets benchFrames(int n, double budgetMs, std::vector<Renderer>& renderers, CpuTarget& cpu) {
    ofApp app;
    startSketch(app, 1234 + n, n);
    for (Renderer& r : renderers) r.samples.clear();
    std::vector<Sample> update;
    Renderer* cpuRenderer = nullptr;
    for (Renderer& r : renderers)
        if (r.technique == kCpu) cpuRenderer = &r;

    const int kGlFrames = 60, kCpuFrames = 200;
    const double start = wallMs();
    bool glDone = false;
    for (int frame = 0; frame <= kCpuFrames; ++frame) {  // frame 0 warms up
        double w0 = wallMs(), c0 = cpuMs();
        app.update();
        if (frame > 0) update.push_back({wallMs() - w0, cpuMs() - c0, 0});
        for (size_t k = 0; k < renderers.size(); ++k) {
            Renderer& r = renderers[(k + frame) % renderers.size()];
            if (glDone && &r != cpuRenderer) continue;
            glFinish();
            w0 = wallMs(), c0 = cpuMs();
            drawWith(r, app, cpu);
            if (frame > 0)
                r.samples.push_back({wallMs() - w0, cpuMs() - c0, &r == cpuRenderer ? cpu.presentMs : 0});
        }
        glDone = glDone || frame >= kGlFrames || (frame >= 5 && wallMs() - start > budgetMs);
        if (glDone && wallMs() - start > 2 * budgetMs && frame >= 60) break;
    }
    kit::context().app = nullptr;

    // Ratios on the same frames: the CPU renderer's first ones, those the GL renderers drew too.
    Stats floor, coverage, cpuAll, cpuShared;
    for (Renderer& r : renderers) {
        if (r.technique == kFillFloor) floor = summarise(r.samples);
        if (r.technique == kCoverage) coverage = summarise(r.samples);
    }
    cpuAll = summarise(cpuRenderer->samples);
    cpuShared = summarise(std::vector<Sample>(
        cpuRenderer->samples.begin(),
        cpuRenderer->samples.begin() + std::min(cpuRenderer->samples.size(), floor.frames)));
    std::printf("\n  n = %d circles\n", n);
    std::printf("  %-12s %7s %10s %10s %10s %9s %11s\n", "renderer", "frames", "median ms", "p95 ms",
                "cpu ms", "x floor", "x coverage");
    auto row = [&](const char* name, const Stats& s) {
        std::printf("  %-12s %7zu %10.2f %10.2f %10.2f %9.3f %11.3f\n", name, s.frames, s.median, s.p95,
                    s.cpuMedian, s.median / floor.median, s.median / coverage.median);
    };
    row("cpu", cpuAll);
    std::printf("  %-12s %7zu %10.2f %10.2f %10s   (within cpu: the image put to the window)\n", "  present",
                cpuAll.frames, cpuAll.presentMedian, cpuAll.presentP95, "");
    row("cpu, shared", cpuShared);  // the frames the GL renderers drew
    for (Renderer& r : renderers)
        if (&r != cpuRenderer) row(r.name, summarise(r.samples));
    const Stats u = summarise(update);
    std::printf("  %-12s %7zu %10.2f %10.2f %10.2f   (the sketch's update, beside the frame)\n", "update",
                u.frames, u.median, u.p95, u.cpuMedian);
    return {cpuAll.median,
            cpuAll.p95,
            cpuShared.median / floor.median,
            coverage.median / cpuShared.median,
            cpuShared.median / coverage.median,
            cpuAll.cpuMedian,
            cpuAll.presentMedian};
}

void benchContactRule() {
    std::printf("\n  contact rule (ofApp::update, all pairs)\n");
    for (int n : {1000, 10000}) {
        kit::resetContext();
        kit::context().windowWidth = kWidth;
        kit::context().windowHeight = kHeight;
        kit::seedRandom(99);
        ofApp app;
        addCircles(app, n);
        const int frames = n >= 10000 ? 5 : 50;
        std::vector<double> ms;
        for (int f = 0; f < frames; ++f) {
            const double t0 = wallMs();
            app.update();
            ms.push_back(wallMs() - t0);
        }
        std::sort(ms.begin(), ms.end());
        const double pairs = double(n) * (n - 1) / 2, median = ms[ms.size() / 2];
        std::printf("  n = %5d: %8.3f ms a frame, %6.2f ns a pair\n", n, median, median * 1e6 / pairs);
    }
}

void benchMemory(CpuTarget& cpu) {
    const int n = 1000;
    ofApp app;
    startSketch(app, 7, n);
    app.update();
    kit::beginFrame();
    app.draw();
    const kit::DrawList& list = kit::context().frame;
    // On a thread of its own, whose storage has seen no larger frame.
    size_t rasterBytes = 0;
    std::thread([&] {
        kit::rasterize(list, cpu.pixels, kWidth, kHeight, cpu.stride, cpu.pool);
        rasterBytes = kit::rasterStorageBytes();
    }).join();
    kit::CoverageMesh mesh;
    kit::buildCoverageMesh(list, mesh);
    std::vector<kit::Vertex> triangles;
    kit::tessellate(list, triangles);
    auto perCircle = [n](size_t bytes) { return double(bytes) / n; };
    std::printf("\n  bytes per circle (n = %d)\n", n);
    std::printf("  held by the sketch      %7.1f  (sizeof(MyCircle) = %zu, list capacity %zu)\n",
                perCircle(app.circles.capacity() * sizeof(MyCircle)), sizeof(MyCircle),
                app.circles.capacity());
    std::printf("  frame's draw list       %7.1f\n", perCircle(list.shapes.capacity() * sizeof(kit::Shape)));
    std::printf("  cpu renderer's storage  %7.1f  (besides the %d x %d image, %zu bytes)\n",
                perCircle(rasterBytes), kWidth, kHeight, size_t(cpu.stride) * kHeight * sizeof(uint32_t));
    std::printf("  coverage vertex data    %7.1f\n",
                perCircle(mesh.vertices.size() * sizeof(kit::CoverageVertex) + mesh.indices.size() * 4));
    std::printf("  tessellated vertex data %7.1f\n", perCircle(triangles.size() * sizeof(kit::Vertex)));
    kit::context().app = nullptr;
}

// operator new calls over steady frames of the sketch (circle count unchanged), after a few
// frames that let every buffer reach its size: the sketch's update and draw list, then each
// kit renderer.
void benchAllocations(CpuTarget& cpu, offscreen::Target& gl) {
    const int n = 1000, warm = 3, frames = 100;
    ofApp app;
    startSketch(app, 11, n);
    long sketch = 0, cpuRender = 0, glRender = 0;
    for (int f = 0; f < warm + frames; ++f) {
        const bool counted = f >= warm;
        long before = allocations.load();
        app.update();
        kit::beginFrame();
        app.draw();
        if (counted) sketch += allocations.load() - before;
        const kit::DrawList& list = kit::context().frame;
        before = allocations.load();
        drawCpuFrame(cpu, list);
        if (counted) cpuRender += allocations.load() - before;
        gl.bind();
        before = allocations.load();
        kit::gl2::drawFrame(list, kWidth, kHeight, kWidth, kHeight);
        glFinish();
        if (counted) glRender += allocations.load() - before;
        gl.unbind();
    }
    kit::context().app = nullptr;
    std::printf("\n  operator new calls per steady frame (n = %d, %d frames)\n", n, frames);
    std::printf("  update and draw list     %6.2f\n", double(sketch) / frames);
    std::printf("  cpu renderer             %6.2f\n", double(cpuRender) / frames);
    std::printf("  coverage renderer        %6.2f  (the kit's side; the GL driver is C)\n",
                double(glRender) / frames);
}

void report(const char* what, double value, const char* unit, bool met) {
    std::printf("  %-52s %8.3f %-3s %s\n", what, value, unit, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    double budgetMs = 4000;
    std::vector<int> counts = {0, 100, 1000, 5000};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            budgetMs = 500;
            counts = {0, 100, 1000};
        }
    }
    std::string why;
    if (!kit::desktop::openWindow(kWidth, kHeight, false, why)) {
        std::fprintf(stderr, "sketch_bench: cannot open a window: %s\n", why.c_str());
        return 1;
    }
    kit::desktop::setPacing(false);
    CpuTarget cpu;
    if (!cpu.open(why)) {
        std::fprintf(stderr, "sketch_bench: %s\n", why.c_str());
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf(
        "renderer: %s; LP_NUM_THREADS=%s; cpu renderer threads %d (cores available), presented by %s; "
        "%dx%d\n",
        glGetString(GL_RENDERER), threads ? threads : "(default)", cpu.pool.threads(),
        cpu.presenter.sharedMemory() ? "XShmPutImage" : "XPutImage", kWidth, kHeight);

    offscreen::Target single(kWidth, kHeight, 0), multi(kWidth, kHeight, 4);
    if (!single.ok() || !multi.ok()) {
        std::fprintf(stderr, "sketch_bench: no framebuffer objects\n");
        return 1;
    }
    std::printf("multisampled reference: %d samples granted\n", multi.samples());
    std::vector<Renderer> renderers = {
        {"cpu", nullptr, kCpu, {}},
        {"coverage", &single, kCoverage, {}},
        {"tessellated", &single, kTessellated, {}},
        {"tess-msaa4x", &multi, kTessellated, {}},
        {"fill-floor", &single, kFillFloor, {}},
    };
    std::vector<std::pair<int, Targets>> results;
    for (int n : counts) results.push_back({n, benchFrames(n, budgetMs, renderers, cpu)});
    benchContactRule();
    benchMemory(cpu);
    benchAllocations(cpu, single);

    std::printf(
        "\n  cpu renderer against its targets, on %d threads (the targets are set for 2 cores: the\n"
        "  benchmark and X server under taskset -c 0,1, LP_NUM_THREADS=2)\n",
        cpu.pool.threads());
    for (const auto& [n, t] : results) {
        char what[80];
        if (n == 0) {
            report("idle (text only): cpu time a frame <= 1 ms", t.cpuCpuMs, "ms", t.cpuCpuMs <= 1);
        } else if (n == 100) {
            report("n = 100: frame <= 0.5 x coverage renderer's", t.cpuOverCoverage, "x",
                   t.cpuOverCoverage <= 0.5);
        } else if (n == 1000) {
            report("n = 1000: median <= 15 ms", t.cpuMedian, "ms", t.cpuMedian <= 15);
            report("n = 1000: 95th percentile <= 16.7 ms", t.cpuP95, "ms", t.cpuP95 <= 16.7);
            report("n = 1000: <= 0.4 x fill floor", t.cpuOverFloor, "x", t.cpuOverFloor <= 0.4);
            report("n = 1000: >= 5 x faster than coverage renderer", t.coverageOverCpu, "x",
                   t.coverageOverCpu >= 5);
        } else if (n == 5000) {
            report("n = 5000: <= 0.4 x fill floor", t.cpuOverFloor, "x", t.cpuOverFloor <= 0.4);
        } else {
            std::snprintf(what, sizeof what, "n = %d: x fill floor", n);
            report(what, t.cpuOverFloor, "x", true);
        }
    }
    cpu.close();
    kit::desktop::closeWindow();
    return 0;
}
