// Every renderer on the real sketch's frames, side by side in one run.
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
//   limit-sse2    the frame's covered pixels, each shape's own count, blended with the
//                 rasterizer's SSE2 span arithmetic on the same band pool (blend_limit.h)
//   limit-<best>  the same with the widest instructions this CPU has
// Every row shows its ratio to both limits. GL renderers draw into offscreen framebuffers,
// finished with glFinish. Once the GL renderers' time budget is spent the CPU renderer and the
// limits go on alone over the following frames, so that their medians and 95th percentiles
// rest on a whole pulse of the circles; the CPU renderer's ratios to the GL renderers are
// taken over the frames they all drew ("cpu, shared").
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "benches.h"
#include "blend_limit.h"
#include "core/context.h"
#include "core/font.h"
#include "gl/render_gl2.h"
#include "offscreen.h"
#include "sketch_frames.h"
#include "stats.h"
#include "tessellated_gl.h"
#include "x_presenter.h"

namespace bench {

namespace {

enum Technique { kCpu, kCoverage, kTessellated, kFillFloor, kLimitSse2, kLimitBest };

// Pixels the frame's shapes cover, by area: what the fill floor blends.
double coveredArea(const kit::DrawList& list) {
    double area = 0;
    for (const kit::Shape& s : list.shapes) {
        switch (s.kind) {
            case kit::ShapeKind::Disc: {
                const double n = s.resolution, r = s.radius;
                area += 0.5 * n * r * r * std::sin(2 * M_PI / n);
                break;
            }
            case kit::ShapeKind::Line: area += std::hypot(s.to.x - s.at.x, s.to.y - s.at.y); break;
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
    std::string name;
    offscreen::Target* target;  // GL renderers only
    Technique technique;
    std::vector<Sample> samples;
    bool cpuSide() const { return technique == kCpu || technique == kLimitSse2 || technique == kLimitBest; }
};

// The kit's work for one frame: the draw list recorded, then drawn.
void drawWith(Renderer& r, ofApp& app, CpuTarget& cpu, const CoveredPixels& covered) {
    recordFrame(app);
    const kit::DrawList& list = kit::context().frame;
    switch (r.technique) {
        case kCpu: drawCpuFrame(cpu, list); return;
        case kLimitSse2:
        case kLimitBest:
            blendCovered(r.technique == kLimitSse2 ? LimitIsa::Sse2 : widestLimit(), covered, cpu.pixels,
                         kWidth, kHeight, cpu.stride, cpu.pool);
            return;
        default: break;
    }
    r.target->bind();
    if (r.technique == kFillFloor) {
        drawFillFloor(list, coveredArea(list));
    } else if (r.technique == kTessellated) {
        reference::drawTessellated(list, kWidth, kHeight, kWidth, kHeight);
    } else {
        kit::gl2::drawFrame(list, kWidth, kHeight, kWidth, kHeight);
    }
    r.target->resolve();
    r.target->unbind();
    glFinish();
}

}  // namespace

RendererTargets benchRenderers(int n, double budgetMs, offscreen::Target& single, offscreen::Target& multi,
                               CpuTarget& cpu) {
    std::vector<Renderer> renderers = {
        {"cpu", nullptr, kCpu, {}},
        {"coverage", &single, kCoverage, {}},
        {"tessellated", &single, kTessellated, {}},
        {"tess-msaa4x", &multi, kTessellated, {}},
        {"fill-floor", &single, kFillFloor, {}},
        {"limit-sse2", nullptr, kLimitSse2, {}},
        {std::string("limit-") + limitName(widestLimit()), nullptr, kLimitBest, {}},
    };
    ofApp app;
    startSketch(app, 1234 + n, n);
    std::vector<Sample> update;
    CoveredPixels covered;
    std::vector<double> coveredCounts;
    Renderer* cpuRenderer = &renderers[0];

    const int kGlFrames = 60, kCpuFrames = 200;
    const double start = wallMs();
    bool glDone = false;
    for (int frame = 0; frame <= kCpuFrames; ++frame) {  // frame 0 warms up
        double w0 = wallMs(), c0 = cpuMs();
        app.update();
        if (frame > 0) update.push_back({wallMs() - w0, cpuMs() - c0, 0});
        recordFrame(app);
        countCovered(kit::context().frame, kWidth, kHeight, covered);
        coveredCounts.push_back(covered.total);
        for (size_t k = 0; k < renderers.size(); ++k) {
            Renderer& r = renderers[(k + frame) % renderers.size()];
            if (glDone && !r.cpuSide()) continue;
            glFinish();
            w0 = wallMs(), c0 = cpuMs();
            drawWith(r, app, cpu, covered);
            if (frame > 0)
                r.samples.push_back({wallMs() - w0, cpuMs() - c0, &r == cpuRenderer ? cpu.presentMs : 0});
        }
        glDone = glDone || frame >= kGlFrames || (frame >= 5 && wallMs() - start > budgetMs);
        if (glDone && wallMs() - start > 2 * budgetMs && frame >= 60) break;
    }
    kit::context().app = nullptr;

    Stats floor, coverage, limitSse2, limitBest;
    for (Renderer& r : renderers) {
        if (r.technique == kFillFloor) floor = summarise(r.samples);
        if (r.technique == kCoverage) coverage = summarise(r.samples);
        if (r.technique == kLimitSse2) limitSse2 = summarise(r.samples);
        if (r.technique == kLimitBest) limitBest = summarise(r.samples);
    }
    const Stats cpuAll = summarise(cpuRenderer->samples);
    const Stats cpuShared = summarise(std::vector<Sample>(
        cpuRenderer->samples.begin(),
        cpuRenderer->samples.begin() + std::min(cpuRenderer->samples.size(), floor.frames)));
    std::printf("\n  n = %d circles, %.2f M covered pixels a frame (median)\n", n,
                percentile(coveredCounts, 50) * 1e-6);
    std::printf("  %-13s %7s %10s %10s %10s %9s %11s %9s %9s\n", "renderer", "frames", "median ms", "p95 ms",
                "cpu ms", "x floor", "x coverage", "x l-sse2", "x l-best");
    auto row = [&](const std::string& name, const Stats& s) {
        std::printf("  %-13s %7zu %10.2f %10.2f %10.2f %9.3f %11.3f %9.2f %9.2f\n", name.c_str(), s.frames,
                    s.median, s.p95, s.cpuMedian, s.median / floor.median, s.median / coverage.median,
                    s.median / limitSse2.median, s.median / limitBest.median);
    };
    row("cpu", cpuAll);
    std::printf("  %-13s %7zu %10.2f %10.2f %10s   (within cpu: the image put to the window)\n", "  present",
                cpuAll.frames, cpuAll.presentMedian, cpuAll.presentP95, "");
    row("cpu, shared", cpuShared);  // the frames the GL renderers drew
    for (Renderer& r : renderers)
        if (&r != cpuRenderer) row(r.name, summarise(r.samples));
    const Stats u = summarise(update);
    std::printf("  %-13s %7zu %10.2f %10.2f %10.2f   (the sketch's update, beside the frame)\n", "update",
                u.frames, u.median, u.p95, u.cpuMedian);
    return {cpuAll.median,
            cpuAll.p95,
            cpuShared.median / floor.median,
            coverage.median / cpuShared.median,
            cpuShared.median / coverage.median,
            cpuAll.cpuMedian,
            cpuAll.presentMedian};
}

}  // namespace bench
