// One frame's drawing, as data: the background it is cleared to and the shapes in call
// order. The renderers turn it into pixels; tests read it directly.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct Rgba8 {
    uint8_t r, g, b, a;
    friend bool operator==(Rgba8 p, Rgba8 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
    friend bool operator!=(Rgba8 p, Rgba8 q) { return !(p == q); }
};

enum class ShapeKind : uint8_t { Disc, Line, Glyph };

struct Shape {
    ShapeKind kind;
    Rgba8 color;
    uint16_t resolution;  // Disc: polygon sides
    char glyph;           // Glyph: the character
    // Disc: centre (x0, y0), radius x1. Line: from (x0, y0) to (x1, y1).
    // Glyph: top-left corner of its cell (x0, y0).
    float x0, y0, x1, y1;
};

struct DrawList {
    Rgba8 background{0, 0, 0, 255};
    std::vector<Shape> shapes;
};

}  // namespace kit
