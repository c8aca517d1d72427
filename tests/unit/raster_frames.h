// Frames that reach every branch of the rasterizer's row code: discs from a third of a pixel
// to past the image at resolutions from 3 up, drawn round and by their edges, cores over
// their discs, lines at slopes all the way round and on exact pixel centres, glyphs, and
// images narrower than a register. Built from integer arithmetic alone (the coordinates are
// exact binary fractions), so every architecture makes the same lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/draw_list.h"

namespace raster_frames {

struct Frame {
    std::string name;
    kit::DrawList list;
    int width, height;
};

// A small linear congruential generator: the same numbers everywhere.
class Numbers {
public:
    explicit Numbers(uint32_t seed) : state_(seed) {}
    uint32_t next() { return state_ = state_ * 1664525u + 1013904223u; }
    // A multiple of 1/256 in [lo, hi): no product to round, so no fused multiply-add to
    // round it differently.
    float between(float lo, float hi) {
        return lo + float((next() >> 8) % uint32_t((hi - lo) * 256)) / 256.0f;
    }
    kit::Rgba8 colour() {
        const uint32_t v = next();
        return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v | 1)};
    }

private:
    uint32_t state_;
};

inline kit::Shape disc(float x, float y, float r, int sides, kit::Rgba8 c) {
    return kit::Shape::disc(c, sides, x, y, r);
}
inline kit::Shape line(float x0, float y0, float x1, float y1, kit::Rgba8 c) {
    return kit::Shape::line(c, x0, y0, x1, y1);
}
inline kit::Shape glyph(char ch, float x, float y, kit::Rgba8 c) { return kit::Shape::text(c, ch, x, y); }

// Each number drawn in its own statement: the order of a call's arguments is the compiler's.
inline kit::Shape randomDisc(Numbers& r, float x0, float x1, float y0, float y1, float r0, float r1,
                             int sides) {
    const float x = r.between(x0, x1), y = r.between(y0, y1), radius = r.between(r0, r1);
    return disc(x, y, radius, sides, r.colour());
}
inline kit::Shape randomLine(Numbers& r, float x0, float x1, float y0, float y1, float reach) {
    const float x = r.between(x0, x1), y = r.between(y0, y1), dx = r.between(-reach, reach),
                dy = r.between(-reach, reach);
    return line(x, y, x + dx, y + dy, r.colour());
}

inline std::vector<Frame> frames() {
    std::vector<Frame> out;
    Numbers r(20240611);
    for (int sides : {3, 4, 5, 7, 20, 64, 100, 256, 300, 1000, 4096}) {
        Frame f{"discs-" + std::to_string(sides), {}, 640, 480};
        f.list.background = {20, 40, 60, 255};
        for (int k = 0; k < 40; ++k)
            f.list.shapes.push_back(randomDisc(r, -40, 680, -40, 520, 0.3f, 200, sides));
        for (int k = 0; k < 40; ++k) f.list.shapes.push_back(randomDisc(r, -4, 644, -4, 484, 0.1f, 5, sides));
        for (int k = 0; k < 15; ++k) {  // a core over its disc, as the sketch draws them
            const kit::Shape under = randomDisc(r, 0, 640, 0, 480, 20, 90, sides);
            const float shrink = r.between(0.2f, 0.98f);
            f.list.shapes.push_back(under);
            f.list.shapes.push_back(disc(under.at.x, under.at.y, under.radius * shrink, sides, r.colour()));
        }
        if (sides >= 100) {
            // Too large to draw round: the polygon's own edges, the rim across the image on
            // the axes and the diagonals, where the angle's estimate is at its worst.
            const int big = sides * sides / 40, q = big * 181 / 256;  // q / big ~ 1 / sqrt 2
            const int at[8][2] = {{-big, 0}, {big, 0}, {0, -big}, {0, big}, {-q, -q}, {q, -q}, {-q, q}, {q, q}};
            for (const auto& a : at) {
                const float dx = r.between(-150, 150), dy = r.between(-150, 150);
                f.list.shapes.push_back(disc(320 + float(a[0]) + dx, 240 + float(a[1]) + dy, float(big), sides,
                                             r.colour()));
            }
        }
        out.push_back(f);
    }
    {
        Frame f{"lines", {}, 640, 480};
        f.list.background = {0, 0, 0, 255};
        for (int k = 0; k < 400; ++k) f.list.shapes.push_back(randomLine(r, -60, 700, -60, 540, 500));
        for (int k = 0; k < 100; ++k) f.list.shapes.push_back(randomLine(r, 0, 640, 0, 480, 3));
        for (int k = 0; k < 60; ++k) {  // level, upright and diagonal, on pixel centres and between
            const float x = float((r.next() >> 8) % 640) + 0.25f * float(k % 4);
            const float y = float((r.next() >> 8) % 480) + 0.5f * float(k % 3);
            const float d = r.between(-300, 300);
            f.list.shapes.push_back(line(x, y, x + d, y, r.colour()));
            f.list.shapes.push_back(line(x, y, x, y + d, r.colour()));
            f.list.shapes.push_back(line(x, y, x + d, k % 2 ? y + d : y - d, r.colour()));
        }
        out.push_back(f);
    }
    {
        Frame f{"glyphs", {}, 640, 480};
        f.list.background = {9, 8, 7, 255};
        for (int k = 0; k < 800; ++k) {
            const char c = char(32 + (r.next() >> 8) % 95);
            const float x = r.between(-10, 650), y = r.between(-16, 490);
            f.list.shapes.push_back(glyph(c, x, y, r.colour()));
        }
        out.push_back(f);
    }
    for (int width : {1, 2, 3, 5, 7, 9, 17}) {
        Frame f{"narrow-" + std::to_string(width), {}, width, 64};
        f.list.background = {1, 2, 3, 255};
        const float w = float(width);
        for (int k = 0; k < 30; ++k) {
            const int sides = 3 + int((r.next() >> 8) % 60);
            f.list.shapes.push_back(randomDisc(r, -10, w + 10, -10, 74, 0.3f, 30, sides));
        }
        for (int k = 0; k < 30; ++k) f.list.shapes.push_back(randomLine(r, -10, w + 10, -10, 74, 20));
        const float x = r.between(-8, w), y = r.between(-8, 60);
        f.list.shapes.push_back(glyph('#', x, y, r.colour()));
        out.push_back(f);
    }
    return out;
}

}  // namespace raster_frames
