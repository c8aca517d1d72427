// Frame cost of the renderers, side by side in one run, on the real sketch's frames.
//
// For each circle count the sketch is stepped once per frame (seeded, circles spread over
// the window) and that frame's draw list is drawn by every renderer in turn, rotating the
// order, each into its own offscreen framebuffer and finished with glFinish:
//   coverage      the kit's renderer: quads with per-pixel coverage
//   tessellated   the reference: fixed-function triangle fans, single-sampled
//   tess-msaa4x   the reference into a real 4x multisampled framebuffer, resolved
//   fill-floor    the same number of covered pixels as a few large blended quads: what
//                 blending alone costs, the floor for any renderer of this frame
// Then the contact rule's cost per pair and the memory held per circle.
//
// Run under an X server; llvmpipe's thread count comes from LP_NUM_THREADS.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/coverage_mesh.h"
#include "core/font.h"
#include "ofApp.h"
#include "offscreen.h"
#include "platform_glfw.h"
#include "render_gl2.h"
#include "tessellate.h"
#include "tessellated_gl.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
enum { kCoverage, kTessellated, kFillFloor };

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuMs() {  // the whole process: llvmpipe's rasterizer threads included
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

struct Sample {
    double wall, cpu;
};

struct Stats {
    double median, min, max, cpuMedian;
};

Stats summarise(std::vector<Sample> s) {
    std::vector<double> w, c;
    for (const Sample& x : s) {
        w.push_back(x.wall);
        c.push_back(x.cpu);
    }
    std::sort(w.begin(), w.end());
    std::sort(c.begin(), c.end());
    auto median = [](const std::vector<double>& v) {
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    return {median(w), w.front(), w.back(), median(c)};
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

struct Renderer {
    const char* name;
    offscreen::Target* target;
    int technique;  // kCoverage, kTessellated or kFillFloor
    std::vector<Sample> samples;
};

void drawWith(Renderer& r, const kit::DrawList& list, double pixels) {
    r.target->bind();
    if (r.technique == kFillFloor) {
        drawFillFloor(list, pixels);
    } else if (r.technique == kTessellated) {
        reference::drawTessellated(list, kWidth, kHeight, kWidth, kHeight);
    } else {
        kit::gl2::drawFrame(list, kWidth, kHeight, kWidth, kHeight);
    }
    r.target->resolve();
    r.target->unbind();
}

void addCircles(ofApp& app, int n) {
    for (int i = 0; i < n; ++i) {
        const int x = int((ofRandomf() + 1) * 0.5f * kWidth), y = int((ofRandomf() + 1) * 0.5f * kHeight);
        app.mousePressed(x, y, 0);
    }
}

void benchFrames(int n, double budgetMs, std::vector<Renderer>& renderers) {
    kit::resetContext();
    kit::context().windowWidth = kWidth;
    kit::context().windowHeight = kHeight;
    kit::seedRandom(1234 + n);
    ofApp app;
    kit::context().app = &app;
    app.setup();
    addCircles(app, n);
    for (Renderer& r : renderers) r.samples.clear();

    const double start = wallMs();
    for (int frame = 0;; ++frame) {
        app.update();
        kit::beginFrame();
        app.draw();
        const kit::DrawList& list = kit::context().frame;
        const double pixels = coveredPixels(list);
        for (size_t k = 0; k < renderers.size(); ++k) {
            Renderer& r = renderers[(k + frame) % renderers.size()];
            glFinish();
            const double w0 = wallMs(), c0 = cpuMs();
            drawWith(r, list, pixels);
            glFinish();
            if (frame > 0) r.samples.push_back({wallMs() - w0, cpuMs() - c0});  // frame 0 warms up
        }
        const int measured = frame;
        if (measured >= 60 || (measured >= 5 && wallMs() - start > budgetMs)) break;
    }
    kit::context().app = nullptr;

    const Stats floor = summarise(renderers[3].samples), reference = summarise(renderers[1].samples);
    std::printf("\n  n = %d circles, %zu frames\n", n, renderers[0].samples.size());
    std::printf("  %-12s %10s %17s %10s %9s %12s\n", "renderer", "median ms", "min-max ms", "cpu ms",
                "x floor", "x reference");
    for (Renderer& r : renderers) {
        const Stats s = summarise(r.samples);
        std::printf("  %-12s %10.2f %8.2f-%-8.2f %10.2f %9.2f %12.2f\n", r.name, s.median, s.min, s.max,
                    s.cpuMedian, s.median / floor.median, s.median / reference.median);
    }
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

void benchMemory() {
    kit::resetContext();
    kit::context().windowWidth = kWidth;
    kit::context().windowHeight = kHeight;
    ofApp app;
    app.setup();
    const int n = 1000;
    addCircles(app, n);
    app.update();
    kit::beginFrame();
    app.draw();
    const kit::DrawList& list = kit::context().frame;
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
    std::printf("  coverage vertex data    %7.1f\n",
                perCircle(mesh.vertices.size() * sizeof(kit::CoverageVertex) + mesh.indices.size() * 4));
    std::printf("  tessellated vertex data %7.1f\n", perCircle(triangles.size() * sizeof(kit::Vertex)));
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
    if (!kit::glfw::openWindow(kWidth, kHeight, false, why)) {
        std::fprintf(stderr, "sketch_bench: cannot open a window: %s\n", why.c_str());
        return 1;
    }
    kit::glfw::setPacing(false);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("renderer: %s; LP_NUM_THREADS=%s; %dx%d\n", glGetString(GL_RENDERER),
                threads ? threads : "(default)", kWidth, kHeight);

    offscreen::Target single(kWidth, kHeight, 0), multi(kWidth, kHeight, 4);
    if (!single.ok() || !multi.ok()) {
        std::fprintf(stderr, "sketch_bench: no framebuffer objects\n");
        return 1;
    }
    std::printf("multisampled reference: %d samples granted\n", multi.samples());
    std::vector<Renderer> renderers = {
        {"coverage", &single, kCoverage, {}},
        {"tessellated", &single, kTessellated, {}},
        {"tess-msaa4x", &multi, kTessellated, {}},
        {"fill-floor", &single, kFillFloor, {}},
    };
    for (int n : counts) benchFrames(n, budgetMs, renderers);
    benchContactRule();
    benchMemory();
    kit::glfw::closeWindow();
    return 0;
}
