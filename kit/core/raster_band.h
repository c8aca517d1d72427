// Drawing one band of rows: the background, then every shape that touches the band in list
// order, row by row. Written once over a span-kernel struct of raster_spans.h and compiled
// once per instruction set (raster_band_plain.cpp, _sse2.cpp, _avx2.cpp); internal linkage
// throughout, as there.
//
// A disc's scanline is a fully covered span, blended with one alpha, and a fringe on either
// side whose coverage is the GL program's: half a pixel plus the pixel centre's distance
// inside the nearest edge, clamped to [0, 1]. A line's pixels get the strip coverage, the
// overlap along the segment times the overlap across it. A glyph is its bitmap.
#pragma once

#include <math.h>
#include <stdint.h>

#include "core/font.h"
#include "core/raster_frame.h"
#include "core/raster_spans.h"

namespace kit {
namespace {

using raster::Bands;
using raster::Item;

// Own helpers rather than std's: an out-of-line copy of a std template made in the AVX2
// file could be the one the linker keeps for the whole program.
KIT_ROW_INLINE int lesser(int a, int b) { return a < b ? a : b; }
KIT_ROW_INLINE int greater(int a, int b) { return a > b ? a : b; }
KIT_ROW_INLINE int clampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Pixel bounds from bounds on pixel centres, clamped to the row first (NaN to its start) so
// that any float, however far out, converts.
KIT_ROW_INLINE float clampedBound(float centreBound, int width) {
    const float v = centreBound - 0.5f;
    return v < float(width) ? (v > -1.0f ? v : -1.0f) : float(width);
}
KIT_ROW_INLINE int pixelFrom(float centreBound, int width) {  // first pixel whose centre is at or after
    const float v = clampedBound(centreBound, width);
    const int i = static_cast<int>(v);  // toward zero, then up to the ceiling
    return greater(i + (float(i) < v), 0);
}
KIT_ROW_INLINE int pixelUntil(float centreBound,
                              int width) {  // one past the last whose centre is at or before
    const float v = clampedBound(centreBound, width);
    const int i = static_cast<int>(v);
    return clampTo(i - (float(i) > v) + 1, 0, width);
}

// The nearest edge to a point: the edge whose normal gives the greatest p . n, as the GL
// program finds it through the angle. Over the edges p . n rises to one peak, so the climb
// from a nearby edge ends there.
KIT_ROW_INLINE float nearestEdge(const float* normals, int n, float dx, float dy, int& k) {
    auto reach = [&](int e) { return dx * normals[2 * e] + dy * normals[2 * e + 1]; };
    float best = reach(k);
    for (;;) {
        const int up = k + 1 == n ? 0 : k + 1;
        const float v = reach(up);
        if (!(v > best)) break;
        k = up, best = v;
    }
    for (;;) {
        const int down = k == 0 ? n - 1 : k - 1;
        const float v = reach(down);
        if (!(v > best)) break;
        k = down, best = v;
    }
    return best;
}

// The one-lane kernels under a path: the plain path's own, or the tails of a wider one.
template <class S, bool = (S::kLanes == 1)>
struct OneLaneOf {
    using T = S;
};
template <class S>
struct OneLaneOf<S, false> {
    using T = typename OneLaneOf<typename S::Narrow>::T;
};

// Runs of at most this many pixels take one lane at a time: a group's set-up costs more
// than its pixels there.
constexpr int kOneLaneRun = 1;

template <class S>
struct BandPath {
    using F = typename S::F;
    using M = typename S::M;
    static constexpr int W = S::kLanes;

    // The fringe of one disc scanline, [from, to), kLanes pixels at a time. A horizontal
    // line's angle from the centre only turns one way, so the nearest edges of a group lie
    // between those of its first and last pixels (one more each way for rounding at a
    // corner): the greatest p . n over those edges is the same float as the climb's for every
    // pixel. `edge` carries the climb's start from group to group and row to row. Pixels of a
    // group outside [from, to) are blended at alpha 0, which leaves them as they are. Most
    // rows' fringes are a pixel or two: on the widest path they take the narrower lanes.
    static KIT_ROW_INLINE void discFringe(const Item& it, const float* normals, uint32_t* row, int from,
                                          int to, int width, float dy, int& edge) {
        if (from >= to) return;
        if constexpr (W > 1)
            if (to - from <= kOneLaneRun) {
                BandPath<typename OneLaneOf<S>::T>::discFringe(it, normals, row, from, to, width, dy, edge);
                return;
            }
        if constexpr (W > 1)
            if (width < W || (S::kNarrowRuns && to - from <= S::Narrow::kLanes)) {
                BandPath<typename S::Narrow>::discFringe(it, normals, row, from, to, width, dy, edge);
                return;
            }
        // Locals: stores to the row could otherwise alias them, as far as the compiler knows.
        const int n = it.sides;
        const float x = it.x, apothem = it.apothem;
        const uint32_t source = it.source;
        const F half = S::splat(0.5f), one = S::splat(1), zero = S::splat(0), alpha = S::splat(it.alpha01),
                levels = S::splat(255.0f), dyv = S::splat(dy), apothemv = S::splat(apothem), xv = S::splat(x);
        int k = edge;
        for (int i = from; i < to; i += W) {
            const int at = lesser(i, width - W), last = lesser(i + W - 1, to - 1);
            F best;
            if constexpr (W == 1) {
                best = S::splat(nearestEdge(normals, n, at + 0.5f - x, dy, k));
            } else {
                int kFirst = k;
                nearestEdge(normals, n, i + 0.5f - x, dy, kFirst);
                k = kFirst;
                nearestEdge(normals, n, last + 0.5f - x, dy, k);
                // The shorter way round from kFirst to k.
                int span = k - kFirst, dir = 1;
                if (span < 0) span += n;
                if (2 * span > n) span = n - span, dir = -1;
                const F px = S::sub(S::add(S::lanesFrom(at), half), xv);  // the climb's dx, to the bit
                int e = kFirst - dir;
                e = e < 0 ? e + n : e >= n ? e - n : e;
                best = S::splat(-1e30f);
                for (int c = 0; c < span + 3; ++c) {
                    best = S::max(best, S::add(S::mul(px, S::splat(normals[2 * e])),
                                               S::mul(dyv, S::splat(normals[2 * e + 1]))));
                    e += dir;
                    e = e < 0 ? e + n : e >= n ? e - n : e;
                }
            }
            const F coverage = S::min(S::sub(half, S::sub(best, apothemv)), one);
            const F index = S::lanesFrom(at);
            const M drawn =
                S::both(S::both(S::atLeast(index, S::splat(float(i))), S::less(index, S::splat(float(to)))),
                        S::greater(coverage, zero));
            S::blendLevels(row + at, S::where(drawn, S::mul(S::mul(alpha, coverage), levels)), source);
        }
        edge = k;
    }

    // A disc's scanline: pixels it reaches, [from, to), and those it covers fully, [fullFrom, fullTo).
    struct DiscRow {
        int from, to, fullFrom, fullTo;
    };

    static KIT_ROW_INLINE DiscRow discRow(const Item& it, float dy2, int width) {
        const float reach = sqrtf(it.outer2 - dy2);
        DiscRow r;
        r.from = pixelFrom(it.x - reach, width);
        r.to = pixelUntil(it.x + reach, width);
        r.fullFrom = r.fullTo = r.from;
        if (dy2 < it.inner2) {
            const float full = sqrtf(it.inner2 - dy2);
            r.fullFrom = clampTo(pixelFrom(it.x - full, width), r.from, r.to);
            r.fullTo = clampTo(pixelUntil(it.x + full, width), r.fullFrom, r.to);
        }
        return r;
    }

    static void drawDisc(const Item& it, const Item* core, const Bands& b, int y0, int y1) {
        const float* normals = b.normals + it.normals;
        const float* coreNormals = core ? b.normals + core->normals : nullptr;
        const Layer disc[1] = {{it.solid, it.alpha}};
        const Layer both[2] = {disc[0], {core ? core->solid : 0, core ? core->alpha : 0}};
        const float coreOuter2 = core ? core->outer2 : -1;
        const int width = b.width;
        // Start each side's climb at the edge facing that way.
        int kLeft = it.sides / 2, kRight = 0, kCoreLeft = core ? core->sides / 2 : 0, kCoreRight = 0;
        for (int y = greater(y0, it.top), end = lesser(y1, it.bottom); y < end; ++y) {
            const float dy = y + 0.5f - it.y, dy2 = dy * dy;
            if (dy2 >= it.outer2) continue;
            const DiscRow r = discRow(it, dy2, width);
            uint32_t* pixels = b.pixels + size_t(y) * b.stride;
            discFringe(it, normals, pixels, r.from, r.fullFrom, width, dy, kLeft);
            discFringe(it, normals, pixels, r.fullTo, r.to, width, dy, kRight);
            if (dy2 < coreOuter2) {
                // The core's reach lies within the disc's full span; its own full span takes
                // both layers in one pass, its fringe goes over the disc's layer.
                const DiscRow c = discRow(*core, dy2, width);
                S::blendSolid(pixels + r.fullFrom, c.fullFrom - r.fullFrom, disc);
                S::blendSolid(pixels + c.fullFrom, c.fullTo - c.fullFrom, both);
                S::blendSolid(pixels + c.fullTo, r.fullTo - c.fullTo, disc);
                discFringe(*core, coreNormals, pixels, c.from, c.fullFrom, width, dy, kCoreLeft);
                discFringe(*core, coreNormals, pixels, c.fullTo, c.to, width, dy, kCoreRight);
            } else {
                S::blendSolid(pixels + r.fullFrom, r.fullTo - r.fullFrom, disc);
            }
        }
    }

    // Each row is cut to where the strip reaches (|across| < reach, along within half a pixel of
    // the ends), so a steep line costs a few pixels a row; within that, kLanes pixels at a
    // time, those beyond the reach at coverage 0 and left as they are.
    static KIT_ROW_INLINE void lineRow(const Item& it, uint32_t* row, int i, int to, int width, float py) {
        if constexpr (W > 1)
            if (to - i <= kOneLaneRun) {
                BandPath<typename OneLaneOf<S>::T>::lineRow(it, row, i, to, width, py);
                return;
            }
        if constexpr (W > 1)
            if (width < W || (S::kNarrowRuns && to - i <= S::Narrow::kLanes)) {
                BandPath<typename S::Narrow>::lineRow(it, row, i, to, width, py);
                return;
            }
        const float ux = it.ux, uy = it.uy, nx = -uy, ny = ux;
        const uint32_t source = it.source;
        const F zero = S::splat(0), one = S::splat(1), halfPixel = S::splat(0.5f),
                length = S::splat(it.length), x0 = S::splat(it.x), uxv = S::splat(ux), nxv = S::splat(nx),
                alongY = S::splat(py * uy), acrossY = S::splat(py * ny), alpha = S::splat(it.alpha01),
                levels = S::splat(255.0f), end = S::splat(float(to)), reach = S::splat(it.reach),
                cover = S::splat(it.cover);
        for (; i < to; i += W) {
            const int at = lesser(i, width - W);
            const F index = S::lanesFrom(at);
            const F px = S::sub(S::add(index, halfPixel), x0);
            const F along = S::add(S::mul(px, uxv), alongY), across = S::add(S::mul(px, nxv), acrossY);
            const F inLength =
                S::sub(S::min(S::add(along, halfPixel), length), S::max(S::sub(along, halfPixel), zero));
            const F a = S::min(S::max(inLength, zero), one);
            const F c = S::min(S::max(S::sub(reach, S::abs(across)), zero), cover);
            const F coverage = S::mul(a, c);
            const M drawn = S::both(S::both(S::atLeast(index, S::splat(float(i))), S::less(index, end)),
                                    S::greater(coverage, zero));
            S::blendLevels(row + at, S::where(drawn, S::mul(S::mul(alpha, coverage), levels)), source);
        }
    }

    static void drawLine(const Item& it, const Bands& b, int y0, int y1) {
        const float ux = it.ux, uy = it.uy, nx = -uy, ny = ux, len = it.length, x0 = it.x;
        const int width = b.width;
        const float invUx = ux != 0 ? 1 / ux : 0, invNx = nx != 0 ? 1 / nx : 0;
        for (int y = greater(y0, it.top), end = lesser(y1, it.bottom); y < end; ++y) {
            const float py = y + 0.5f - it.y;
            float lo = -1e30f, hi = 1e30f;  // the row's reach, relative to the start's x
            auto slab = [&](float slope, float inverse, float offset, float a, float b) {
                // a < x slope + offset < b
                if (slope == 0) {
                    if (!(offset > a && offset < b)) lo = 1, hi = 0;
                    return;
                }
                float u = (a - offset) * inverse, v = (b - offset) * inverse;
                if (u > v) {
                    const float t = u;
                    u = v, v = t;
                }
                lo = lo > u ? lo : u, hi = hi < v ? hi : v;
            };
            slab(ux, invUx, py * uy, -0.5f, len + 0.5f);
            slab(nx, invNx, py * ny, -it.reach, it.reach);
            if (!(lo < hi)) continue;
            lineRow(it, b.pixels + size_t(y) * b.stride, pixelFrom(x0 + lo, width),
                    pixelUntil(x0 + hi, width), width, py);
        }
    }

    static void drawGlyph(const Item& it, const Bands& b, int y0, int y1) {
        const int left = static_cast<int>(it.x), top = static_cast<int>(it.y);
        for (int y = greater(y0, it.top), end = lesser(y1, it.bottom); y < end; ++y) {
            const uint8_t bits = kFont.rows[it.glyph][y - top];
            uint32_t* row = b.pixels + size_t(y) * b.stride;
            for (int c = 0; c < kFont.width; ++c) {
                const int x = left + c;
                if ((bits & (0x80 >> c)) && x >= 0 && x < b.width)
                    row[x] = blendPixel(row[x], it.source, it.alpha);
            }
        }
    }

    static void drawBand(const Bands& b, int band) {
        const int y0 = band * kBandRows, y1 = lesser(b.height, y0 + kBandRows);
        for (int y = y0; y < y1; ++y) S::fill(b.pixels + size_t(y) * b.stride, b.width, b.background);
        for (uint32_t k = b.bandStart[band]; k < b.bandStart[band + 1]; ++k) {
            const uint32_t index = b.bandItems[k];
            const Item& it = b.items[index];
            switch (it.kind) {
                case ShapeKind::Disc:
                    if (!it.drawnWithDisc)
                        drawDisc(it, it.coreFollows ? &b.items[index + 1] : nullptr, b, y0, y1);
                    break;
                case ShapeKind::Line: drawLine(it, b, y0, y1); break;
                case ShapeKind::Glyph: drawGlyph(it, b, y0, y1); break;
            }
        }
    }
};

}  // namespace
}  // namespace kit
