// A long, seeded stream of input and frames through the kit's event entry points, without a
// window: presses anywhere (inside, on the edges, outside, far away), Backspace releases
// alone and in bursts of thousands, other keys and mouse events, resizes down to 1x1 and
// 0x0. After every event the circles are checked against the model, and after every frame
// bit for bit against the frame rule, and the frame's draw list against the circles.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <random>

#include "circle_model.h"
#include "core/context.h"
#include "core/coverage_mesh.h"
#include "core/events.h"
#include "core/font.h"
#include "ofApp.h"

namespace {

const std::string kHelp = "Click to add, pres 'backspace' to delete";

struct Figures {
    long long frames = 0, events = 0, presses = 0, deletions = 0, resizes = 0, pairs = 0;
    size_t peak = 0;
};

// The frame's draw list: the help text, then for each circle the line to the one before
// it, its violet disc and its white core, all where the circles are now.
::testing::AssertionResult drawListMatches(const kit::DrawList& list, const std::vector<MyCircle>& cs,
                                           kit::Rgba8 textColour) {
    using kit::ShapeKind;
    size_t glyphs = 0;
    for (char ch : kHelp) glyphs += ch != ' ';
    const size_t n = cs.size();
    const size_t expected = glyphs + 2 * n + (n ? n - 1 : 0);
    if (list.shapes.size() != expected)
        return ::testing::AssertionFailure() << list.shapes.size() << " shapes, expected " << expected;
    for (size_t k = 0; k < glyphs; ++k)
        if (list.shapes[k].kind != ShapeKind::Glyph || list.shapes[k].color != textColour)
            return ::testing::AssertionFailure() << "shape " << k << " is not help text in its colour";
    const kit::Rgba8 violet{127, 0, 255, 100}, white{255, 255, 255, 200};
    size_t k = glyphs;
    for (size_t i = 0; i < n; ++i) {
        const MyCircle& c = cs[i];
        if (i > 0) {
            const kit::Shape& l = list.shapes[k++];
            if (l.kind != ShapeKind::Line || l.color != white || l.at.x != c.x || l.at.y != c.y ||
                l.to.x != cs[i - 1].x || l.to.y != cs[i - 1].y)
                return ::testing::AssertionFailure() << "line to circle " << i << " is wrong";
        }
        const kit::Shape& ring = list.shapes[k++];
        const kit::Shape& core = list.shapes[k++];
        if (ring.kind != ShapeKind::Disc || ring.color != violet || ring.resolution != 100 ||
            ring.at.x != c.x || ring.at.y != c.y || ring.radius != c.radius)
            return ::testing::AssertionFailure() << "violet disc of circle " << i << " is wrong";
        if (core.kind != ShapeKind::Disc || core.color != white || core.resolution != 100 ||
            core.at.x != c.x || core.at.y != c.y || core.radius != 35)
            return ::testing::AssertionFailure() << "core of circle " << i << " is wrong";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult meshFinite(const kit::CoverageMesh& mesh) {
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const kit::CoverageVertex& v = mesh.vertices[i];
        for (float f : {v.x, v.y, v.localX, v.localY, v.size})
            if (!std::isfinite(f)) return ::testing::AssertionFailure() << "vertex " << i << " not finite";
    }
    return ::testing::AssertionSuccess();
}

class EventStream : public ::testing::Test {
protected:
    void SetUp() override {
        kit::resetContext();
        kit::seedRandom(20240607);
        kit::events::windowResized(1024, 768);
        kit::context().app = &app;
        app.setup();
    }
    void TearDown() override { kit::context().app = nullptr; }

    // The size last sent: the model follows it on its own, not through the kit.
    int width() const { return sentWidth; }
    int height() const { return sentHeight; }

    // A press position: mostly inside, often exactly on an edge or just beyond it, sometimes
    // far outside.
    std::pair<int, int> pressPosition() {
        const int w = width(), h = height();
        auto inside = [&](int extent) {
            return std::uniform_int_distribution<int>(0, std::max(extent, 0))(rng);
        };
        auto edgeOf = [&](int extent) {
            const int choices[] = {0, extent, -1, extent + 1, -5, extent + 5};
            return choices[rng() % 6];
        };
        auto far = [&] {
            const int choices[] = {INT_MIN, INT_MAX, -(1 << 30), 1 << 30, -100000, 100000};
            return choices[rng() % 6];
        };
        switch (rng() % 10) {
            case 0: return {edgeOf(w), inside(h)};
            case 1: return {inside(w), edgeOf(h)};
            case 2: return {edgeOf(w), edgeOf(h)};
            case 3: return {inside(w) - w / 2 - 200, inside(h) + h / 2 + 100};
            case 4: return {far(), rng() % 2 ? far() : inside(h)};
            default: return {inside(w), inside(h)};
        }
    }

    ::testing::AssertionResult press() {
        const auto [x, y] = pressPosition();
        kit::events::mousePressed(x, y, static_cast<int>(rng() % 3));
        if (app.circles.size() != m.circles.size() + 1)
            return ::testing::AssertionFailure() << "press at " << x << ", " << y << " made "
                                                 << app.circles.size() - m.circles.size() << " circles";
        const MyCircle& c = app.circles.back();
        if (!(c.speedX >= -5 && c.speedX < 5 && c.speedY >= -5 && c.speedY < 5))
            return ::testing::AssertionFailure()
                   << "speed " << c.speedX << ", " << c.speedY << " out of range";
        m.press(x, y, c.speedX, c.speedY);
        ++figures.presses;
        return ::testing::AssertionSuccess();
    }

    void backspace() {
        kit::events::keyReleased(OF_KEY_BACKSPACE);
        if (!m.circles.empty()) ++figures.deletions;
        m.backspace();
    }

    // Input the sketch must ignore.
    void noise() {
        static const int keys[] = {'a',        'Z',           ' ',        '0',       OF_KEY_DEL,
                                   OF_KEY_TAB, OF_KEY_RETURN, OF_KEY_ESC, 256 + 290, 256 + 265};
        const int key = keys[rng() % (sizeof keys / sizeof *keys)];
        const auto [x, y] = pressPosition();
        switch (rng() % 8) {
            case 0: kit::events::keyPressed(key); break;
            case 1: kit::events::keyReleased(key); break;
            case 2: kit::events::keyPressed(OF_KEY_BACKSPACE); break;  // only its release deletes
            case 3: kit::events::mouseMoved(x, y); break;
            case 4: kit::events::mouseDragged(x, y, 0); break;
            case 5: kit::events::mouseReleased(x, y, 0); break;
            case 6: kit::events::mouseEntered(x, y); break;
            default: kit::events::mouseExited(x, y); break;
        }
    }

    void resize() {
        struct Size {
            int w, h;
        };
        static const Size sizes[] = {{1024, 768}, {600, 400}, {1, 1},   {0, 0},
                                     {1, 768},    {1024, 1},  {0, 500}, {2560, 1440}};
        Size s = sizes[rng() % (sizeof sizes / sizeof *sizes)];
        if (rng() % 3 == 0) s = {static_cast<int>(rng() % 1500), static_cast<int>(rng() % 1500)};
        kit::events::windowResized(s.w, s.h);
        sentWidth = s.w;
        sentHeight = s.h;
        ++figures.resizes;
    }

    ::testing::AssertionResult frame() {
        kit::advanceFrame(app);
        figures.pairs += m.frame(width(), height());
        ++figures.frames;
        ::testing::AssertionResult same = model::sameCircles(app.circles, m);
        if (!same) return same;
        const kit::Rgba8 text = anyDrawn ? kit::Rgba8{255, 255, 255, 200} : kit::Rgba8{255, 255, 255, 255};
        ::testing::AssertionResult drawn = drawListMatches(kit::context().frame, app.circles, text);
        if (!drawn) return drawn;
        anyDrawn = anyDrawn || !app.circles.empty();
        kit::buildCoverageMesh(kit::context().frame, mesh);
        return meshFinite(mesh);
    }

    ofApp app;
    model::Sketch m;
    std::mt19937 rng{7};
    Figures figures;
    kit::CoverageMesh mesh;
    bool anyDrawn = false;
    int sentWidth = 1024, sentHeight = 768;
};

// The count rises and falls through these, with thousands at the peak; some are reached
// in one burst between two frames.
struct Tide {
    size_t target;
    bool oneBurst;
    int holdFrames;
};

TEST_F(EventStream, SurvivesALongRandomStreamAndMatchesTheFrameRule) {
    const Tide tides[] = {{40, false, 200}, {600, false, 150}, {3000, false, 8},  {2950, false, 4},
                          {0, true, 30},    {1500, true, 10},  {200, false, 120}, {2500, false, 5},
                          {100, true, 60},  {0, false, 40}};
    const auto start = std::chrono::steady_clock::now();
    auto event = [&](bool growing) -> ::testing::AssertionResult {
        ++figures.events;
        const unsigned roll = rng() % 100;
        if (roll < 3) {
            resize();
            return model::sameCircles(app.circles, m);
        }
        if (roll < 18) {
            noise();
            return model::sameCircles(app.circles, m);
        }
        if ((roll < 88) == growing) {
            ::testing::AssertionResult made = press();
            if (!made) return made;
        } else {
            backspace();
        }
        return model::sameCircles(app.circles, m);
    };
    for (const Tide& t : tides) {
        if (t.oneBurst) {
            // All of it between two frames: thousands of presses or of Backspace releases,
            // and on the way to none, a quarter as many again that must do nothing.
            const bool growing = app.circles.size() < t.target;
            size_t count = growing ? t.target - app.circles.size() : app.circles.size() - t.target;
            if (t.target == 0) count += count / 4;
            for (size_t i = 0; i < count; ++i) {
                ++figures.events;
                if (growing) {
                    ASSERT_TRUE(press()) << "event " << figures.events;
                } else {
                    backspace();
                }
                ASSERT_TRUE(model::sameCircles(app.circles, m)) << "event " << figures.events;
            }
            ASSERT_EQ(app.circles.size(), t.target);
        }
        // Toward the target: a few events a frame, or dozens, or a third of the way at once.
        while (app.circles.size() != t.target) {
            const bool growing = app.circles.size() < t.target;
            const size_t gap = growing ? t.target - app.circles.size() : app.circles.size() - t.target;
            const size_t most = rng() % 4 ? gap / 3 + 8 : 8;
            const size_t burst = 1 + rng() % most;
            for (size_t i = 0; i < burst && app.circles.size() != t.target; ++i)
                ASSERT_TRUE(event(growing)) << "event " << figures.events << ", frame " << figures.frames;
            figures.peak = std::max(figures.peak, app.circles.size());
            ASSERT_TRUE(frame()) << "frame " << figures.frames;
        }
        // Holding near it: light, balanced input.
        for (int f = 0; f < t.holdFrames; ++f) {
            for (unsigned i = rng() % 4; i > 0; --i)
                ASSERT_TRUE(event(rng() % 2 == 0))
                    << "event " << figures.events << ", frame " << figures.frames;
            figures.peak = std::max(figures.peak, app.circles.size());
            ASSERT_TRUE(frame()) << "frame " << figures.frames;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(figures.peak, 3000u);
    EXPECT_GT(figures.resizes, 10);
    EXPECT_GT(m.contacts, 1000);
    std::printf(
        "stream: %lld frames, %lld events (%lld presses, %lld deletions, %lld resizes), peak %zu circles, "
        "%lld pairs checked, %lld contacts, %.2f s\n",
        figures.frames, figures.events, figures.presses, figures.deletions, figures.resizes, figures.peak,
        figures.pairs, m.contacts, seconds);
}

}  // namespace
