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

struct Point {
    float x, y;
};

struct Shape {
    ShapeKind kind;
    Rgba8 color;
    uint16_t resolution;  // Disc: polygon sides
    char glyph;           // Glyph: the character
    Point at;             // Disc: centre. Line: start. Glyph: top-left corner of its cell.
    union {               // the one of `kind`
        float radius;     // Disc
        Point to;         // Line: end
    };

    static Shape disc(Rgba8 color, int resolution, float x, float y, float radius) {
        Shape s{ShapeKind::Disc, color, static_cast<uint16_t>(resolution), 0, {x, y}, {0}};
        s.radius = radius;
        return s;
    }
    static Shape line(Rgba8 color, float x0, float y0, float x1, float y1) {
        Shape s{ShapeKind::Line, color, 0, 0, {x0, y0}, {0}};
        s.to = {x1, y1};
        return s;
    }
    static Shape text(Rgba8 color, char glyph, float x, float y) {
        return {ShapeKind::Glyph, color, 0, glyph, {x, y}, {0}};
    }

    // The two values of what a shape of this kind holds beside its point: a disc's radius and
    // 0, a line's end, a glyph's nothing (0, 0). A list written out as text and read back uses
    // them (the browser tests'), and so do comparisons.
    Point second() const {
        switch (kind) {
            case ShapeKind::Disc: return {radius, 0};
            case ShapeKind::Line: return to;
            case ShapeKind::Glyph: break;
        }
        return {0, 0};
    }
    void setSecond(Point p) {
        if (kind == ShapeKind::Disc) radius = p.x;
        if (kind == ShapeKind::Line) to = p;
    }

    friend bool operator==(const Shape& p, const Shape& q) {
        const Point a = p.second(), b = q.second();
        return p.kind == q.kind && p.color == q.color && p.resolution == q.resolution && p.glyph == q.glyph &&
               p.at.x == q.at.x && p.at.y == q.at.y && a.x == b.x && a.y == b.y;
    }
};

struct DrawList {
    Rgba8 background{0, 0, 0, 255};
    std::vector<Shape> shapes;
};

}  // namespace kit
