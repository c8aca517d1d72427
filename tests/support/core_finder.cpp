/*
 * Turns a mask of marked pixels into a list of regions, each measured and judged whole or not. The
 * mask is smoothed by two pairs of morphology passes, then a flood fill collects each connected
 * region's bounds, area and centre. Size and roundness tests against a disc of radius 35 set the
 * whole flag, which the printing and selecting functions then rely on.
 */
#include "core_finder.h"

#include <algorithm>
#include <cmath>

namespace core_finder {
namespace {

constexpr double kPi = 3.14159265358979323846;

using Mask = std::vector<unsigned char>;

// Square structuring element of side 2r+1, one separable pass per axis over running counts.
// Outside the image counts as empty, so a core clipped by the window's edge stays clipped.
Mask morph(const Mask& in, int w, int h, int r, bool dilate) {
    Mask tmp(in.size()), out(in.size());
    const int full = 2 * r + 1;
    auto pass = [&](const Mask& src, Mask& dst, int n, int lines, size_t step, size_t lineStep) {
        std::vector<int> sum(n + 1);
        for (int l = 0; l < lines; ++l) {
            const size_t base = size_t(l) * lineStep;
            // sum[i] counts the set pixels before i, so one subtraction gives any window's count
            // whatever r is; sum[0] stays 0 for each line.
            for (int i = 0; i < n; ++i) sum[i + 1] = sum[i] + (src[base + i * step] ? 1 : 0);
            for (int i = 0; i < n; ++i) {
                const int lo = std::max(0, i - r), hi = std::min(n, i + r + 1);
                const int c = sum[hi] - sum[lo];
                // At a border the window is cut short: with r = 2 and i = 0 it holds at most 3
                // pixels, never the full 5, so erosion clears it.
                dst[base + i * step] = dilate ? c > 0 : c == full;
            }
        }
    };
    pass(in, tmp, w, h, 1, w);
    pass(tmp, out, h, w, w, 1);
    return out;
}

}  // namespace

Cores findCores(Mask m, int w, int h) {
    // Closing mends the thin gaps that later lines cut through a core; opening then drops
    // thin strokes of core colour, which a line blended over a violet disc also makes.
    m = morph(morph(m, w, h, 2, true), w, h, 2, false);
    // With r = 2, whatever cannot hold a 5 x 5 square disappears here.
    m = morph(morph(m, w, h, 2, false), w, h, 2, true);

    Cores cores;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (m[start] != 1) continue;
        Blob b{w, h, -1, -1, 0, 0, 0, false};
        double sx = 0, sy = 0;
        stack.push_back(start);
        // Marked 2 when pushed, not when popped, so no pixel is stacked or counted twice.
        m[start] = 2;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            ++b.area;
            sx += x;
            sy += y;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto& n : nb)
                if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && m[size_t(n[1]) * w + n[0]] == 1) {
                    m[size_t(n[1]) * w + n[0]] = 2;
                    stack.push_back(n[1] * w + n[0]);
                }
        }
        // The half moves from pixel indices to window coordinates: columns 10..79 average 44.5,
        // and their middle is 45.
        b.cx = sx / b.area + 0.5;
        b.cy = sy / b.area + 0.5;
        const double d = 2 * kCoreRadius;
        const bool sized = std::abs(b.width() - d) <= 6 && std::abs(b.height() - d) <= 6;
        const double ellipse = kPi / 4 * b.width() * b.height();
        // A 70 x 70 box gives an ellipse of about 3848, so areas from about 3695 to 4002 pass; a
        // filled square, 4900, fails.
        const bool round = b.area >= 0.96 * ellipse && b.area <= 1.04 * ellipse;
        const bool inside = b.x0 > 0 && b.y0 > 0 && b.x1 < w - 1 && b.y1 < h - 1;
        b.whole = sized && round && inside;
        cores.blobs.push_back(b);
    }
    return cores;
}

void printCores(FILE* f, const Cores& c) {
    std::fprintf(f, "%s %zu\n", c.clear() ? "clear" : "ambiguous", c.blobs.size());
    for (const Blob& b : c.blobs)
        std::fprintf(f, "  core at (%.1f, %.1f) %dx%d area %ld%s\n", b.cx, b.cy, b.width(), b.height(),
                     b.area, b.whole ? "" : " (not whole)");
}

// Regions that are not whole are passed over, so a result does not imply clear(). The pointer is
// into cores.blobs and lasts only as long as that vector is unchanged.
const Blob* soleCore(const Cores& cores) {
    const Blob* found = nullptr;
    for (const Blob& b : cores.blobs) {
        if (!b.whole) continue;
        if (found) return nullptr;
        found = &b;
    }
    return found;
}

}  // namespace core_finder
