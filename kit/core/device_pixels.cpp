/*
 * Scales frames from window units to framebuffer pixels and converts lengths and positions between
 * the two. rasterizeAtDensity finds the ratio, draws the list directly when it is exactly 1, and
 * otherwise scales it into scratch and hands the ratio to rasterize as well.
 */
#include "core/device_pixels.h"

#include <algorithm>
#include <cmath>

#include "core/context.h"
#include "core/font.h"
#include "core/raster.h"

namespace kit {

namespace {

void appendGlyphRuns(const Shape& s, float k, std::vector<Shape>& out) {
    for (const GlyphRun& r : glyphRuns(s.glyph)) out.push_back(glyphRunLine(s, r, k));
}

}  // namespace

float pixelsPerUnit(int framebufferWidth, int framebufferHeight, int windowWidth, int windowHeight) {
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return 1.0f;
    return 0.5f *
           (float(framebufferWidth) / float(windowWidth) + float(framebufferHeight) / float(windowHeight));
}

void toDevicePixels(const DrawList& window, float k, DrawList& device) {
    device.background = window.background;
    // device must not be the same list as window, whose shapes would be lost here.
    device.shapes.clear();
    if (k == 1.0f) {
        device.shapes = window.shapes;
        return;
    }
    // Taken by value, so scaling leaves the window's list unchanged.
    for (Shape s : window.shapes) {
        switch (s.kind) {
            case ShapeKind::Disc:
                s.at.x *= k, s.at.y *= k, s.radius *= k;
                device.shapes.push_back(s);
                break;
            case ShapeKind::Line:
                s.at.x *= k, s.at.y *= k, s.to.x *= k, s.to.y *= k;
                device.shapes.push_back(s);
                break;
            // The glyph is passed unscaled, because glyphRunLine is given k itself.
            case ShapeKind::Glyph: appendGlyphRuns(s, k, device.shapes); break;
        }
    }
}

int unitsFromPixels(int pixels, float k) {
    if (pixels <= 0) return 0;
    // At 1.5, 100 pixels are 66.7 and give 67 units; at 4, one pixel rounds to 0 and is raised to
    // 1.
    return std::max(1, static_cast<int>(std::lround(pixels / double(k))));
}

int pixelsFromUnits(int units, float k) { return static_cast<int>(std::lround(units * double(k))); }

// At 1.5 the centres of pixels 0, 1 and 2 fall at 0.33, 1 and 1.67, so they land in units 0, 1 and
// 1.
int unitAtPixel(int pixel, float k) { return toWindowUnit((pixel + 0.5) / double(k)); }

void rasterizeAtDensity(const DrawList& list, int windowWidth, int windowHeight, uint32_t* pixels,
                        int framebufferWidth, int framebufferHeight, int stride, BandPool& pool,
                        DrawList& scratch) {
    const float k = pixelsPerUnit(framebufferWidth, framebufferHeight, windowWidth, windowHeight);
    if (k == 1.0f) {
        rasterize(list, pixels, framebufferWidth, framebufferHeight, stride, pool);
        return;
    }
    toDevicePixels(list, k, scratch);
    rasterize(scratch, pixels, framebufferWidth, framebufferHeight, stride, pool, k);
}

}  // namespace kit
