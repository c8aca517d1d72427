/*
 * Splits a frame into edge and interior pixels from the geometry of its draw list, then measures
 * two images under that split. The mask comes from signed distances to each disc or line, and the
 * marks of all shapes add up, so an outline hidden by a later shape still counts as edge. The
 * comparison walks the mask, which must match both images in size.
 */
#include "frame_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace frame_compare {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEdgeReach = 0.75;
constexpr long kFirstFew = 3;

// Signed distance to the outline, negative inside.
double discDistance(const kit::Shape& s, double px, double py) {
    const double x = px - s.at.x, y = py - s.at.y, n = s.resolution, apothem = s.radius * std::cos(kPi / n);
    double d = -1e9;
    // The largest distance over the sides' half-planes. Side normals lie midway between vertices:
    // with n = 4 and radius 10 the apothem is 7.07, and the vertex (10, 0) gives 0.
    for (int k = 0; k < s.resolution; ++k) {
        const double a = (k + 0.5) * 2 * kPi / n;
        d = std::max(d, x * std::cos(a) + y * std::sin(a) - apothem);
    }
    return d;
}

double lineDistance(const kit::Shape& s, double px, double py) {
    const double dx = s.to.x - s.at.x, dy = s.to.y - s.at.y, len = std::hypot(dx, dy);
    // Without a direction the division by len would fail, so a point counts as a disc of radius
    // 0.5.
    if (len == 0) return std::hypot(px - s.at.x, py - s.at.y) - 0.5;
    const double along = ((px - s.at.x) * dx + (py - s.at.y) * dy) / len;
    const double across = std::fabs((px - s.at.x) * -dy + (py - s.at.y) * dx) / len;
    // Never below -0.5 inside the strip, so every pixel centred in a line is an edge pixel.
    return std::max({across - 0.5, -along, along - len});
}

}  // namespace

std::vector<uint8_t> edgeMask(const kit::DrawList& list, int width, int height) {
    std::vector<uint8_t> edge(size_t(width) * height, 0);
    for (const kit::Shape& s : list.shapes) {
        const bool disc = s.kind == kit::ShapeKind::Disc;
        if (s.kind == kit::ShapeKind::Glyph || (disc && s.resolution < 3)) continue;
        const double x0 = disc ? s.at.x - s.radius : std::min(s.at.x, s.to.x),
                     x1 = disc ? s.at.x + s.radius : std::max(s.at.x, s.to.x);
        const double y0 = disc ? s.at.y - s.radius : std::min(s.at.y, s.to.y),
                     y1 = disc ? s.at.y + s.radius : std::max(s.at.y, s.to.y);
        // Converting NaN or infinity to int is undefined.
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) continue;
        // The margin of 2 exceeds kEdgeReach, and the clamps keep mask indexes inside the frame.
        const int top = int(std::max(0.0, std::floor(y0) - 2)), bottom = int(std::min(height - 1.0, y1 + 2));
        const int left = int(std::max(0.0, std::floor(x0) - 2)), right = int(std::min(width - 1.0, x1 + 2));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const double d = disc ? discDistance(s, x + 0.5, y + 0.5) : lineDistance(s, x + 0.5, y + 0.5);
                if (std::fabs(d) < kEdgeReach) edge[size_t(y) * width + x] = 255;
            }
    }
    return edge;
}

Comparison compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                   const std::vector<uint8_t>& edge, int width) {
    Comparison c;
    double edgeSum = 0;
    for (size_t i = 0; i < edge.size(); ++i) {
        const uint8_t *p = &a[i * 4], *q = &b[i * 4];
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(p[ch] - q[ch]));
        if (edge[i]) {
            ++c.edge;
            edgeSum += worst;
            c.worstEdge = std::max(c.worstEdge, worst);
        } else {
            ++c.interior;
            // Counts each differing pixel but describes only the first three; the count is already
            // raised when the separator is chosen.
            if (worst && c.interiorDiffering++ < kFirstFew) {
                char buf[80];
                std::snprintf(buf, sizeof buf, "%s(%zu, %zu) %d,%d,%d vs %d,%d,%d",
                              c.interiorDiffering > 1 ? "; " : "", i % width, i / width, p[0], p[1], p[2],
                              q[0], q[1], q[2]);
                c.firstInteriorDifferences += buf;
            }
        }
    }
    c.meanEdge = c.edge ? edgeSum / c.edge : 0;
    return c;
}

}  // namespace frame_compare
