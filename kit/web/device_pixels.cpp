#include "web/device_pixels.h"

#include <cmath>

#include "core/font.h"

namespace kit::web {

namespace {

void glyphRuns(const Shape& s, float k, std::vector<Shape>& out) {
    const float left = std::ceil(s.x0 - 0.5f), top = std::ceil(s.y0 - 0.5f);
    const uint8_t* rows = kFont.rows[glyphIndex(s.glyph)];
    for (int r = 0; r < kFont.height; ++r)
        for (int b = 0; b < kFont.width;) {
            if (!(rows[r] & (0x80 >> b))) {
                ++b;
                continue;
            }
            const int begin = b;
            while (b < kFont.width && (rows[r] & (0x80 >> b))) ++b;
            const float y = (top + r + 0.5f) * k;
            out.push_back({ShapeKind::Line, s.color, 0, 0, (left + begin) * k, y, (left + b) * k, y});
        }
}

}  // namespace

void toDevicePixels(const DrawList& window, float k, DrawList& device) {
    device.background = window.background;
    device.shapes.clear();
    if (k == 1.0f) {
        device.shapes = window.shapes;
        return;
    }
    for (Shape s : window.shapes) {
        switch (s.kind) {
            case ShapeKind::Disc:
                s.x0 *= k, s.y0 *= k, s.x1 *= k;
                device.shapes.push_back(s);
                break;
            case ShapeKind::Line:
                s.x0 *= k, s.y0 *= k, s.x1 *= k, s.y1 *= k;
                device.shapes.push_back(s);
                break;
            case ShapeKind::Glyph: glyphRuns(s, k, device.shapes); break;
        }
    }
}

}  // namespace kit::web
