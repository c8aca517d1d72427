// Drawing one band of rows: the background, then every shape that touches the band in list
// order. Written once over a span-kernel struct of raster_spans.h and compiled once per
// instruction set (raster_band_plain.cpp, _sse2.cpp, _avx2.cpp, _avx512.cpp); internal linkage
// throughout, as there.
//
// A disc's scanline is a fully covered span, blended with one alpha, and a fringe on either
// side whose coverage is the GL program's: half a pixel plus the pixel centre's distance
// inside the nearest edge, clamped to [0, 1]. A line's pixels get the strip coverage, the
// overlap along the segment times the overlap across it. A glyph is its bitmap.
//
// Row bounds are worked out kLanes rows at a time. The plain path then draws pixel by pixel,
// finding each fringe pixel's nearest edge by a climb from the last one's. The wider paths
// set a disc's fringe pixels aside and take their coverage kLanes pixels at a time whatever
// rows they lie on, the nearest edge read from the pixel's angle; a line's rows they draw
// as tiles, each short row's run in a window of four pixels where it lies, kLanes / 4 rows
// a register, and a longer run kLanes pixels at a time along its row. Both give the same
// float for every pixel, so every path draws the same pixels.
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
template <int N>
struct Constant {
    static constexpr int value = N;
};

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

// Pixels of one shape waiting for their coverage, taken kLanes at a time whatever rows they
// lie on: a disc's fringe is a pixel or two a row, and row by row each would pay a
// register's set-up for them. A word a pixel, its column and, in the top bits,
// its row within the band: one store each as they are set aside. Images whose rows lie
// kWidestLanesStride pixels apart or more take the plain path (raster.cpp).
struct Pending {
    static constexpr int kCapacity = 512, kSlack = 16, kRowShift = 27;
    static constexpr uint32_t kColumns = (1u << kRowShift) - 1;
    static_assert(kBandRows <= (1 << (32 - kRowShift)) && raster::kWidestLanesStride <= kColumns,
                  "a band's rows fit above the column");
    int count = 0;
    alignas(64) uint32_t at[kCapacity + kSlack];

    // The pixels [from, to) of the band's row `row`; `flush(*this)` empties the list when it
    // is full.
    template <class Flush>
    KIT_ROW_INLINE void add(int from, int to, int row, Flush&& flush) {
        const uint32_t first = uint32_t(from) | uint32_t(row) << kRowShift;
        if (to - from <= 4 && count <= kCapacity - 4) {  // a fringe's run, without a loop
            for (int j = 0; j < 4; ++j) at[count + j] = first + uint32_t(j);
            count += greater(to - from, 0);
            return;
        }
        addMany(first, to - from, flush);
    }

    template <class Flush>
    KIT_OUT_OF_LINE void addMany(uint32_t first, int n, Flush& flush) {
        for (uint32_t next = first, end = first + uint32_t(n); next < end;) {
            if (count == kCapacity) flush(*this);
            const int here = lesser(int(end - next), kCapacity - count);
            for (int j = 0; j < here; ++j) at[count + j] = next + uint32_t(j);
            count += here, next += uint32_t(here);
        }
    }

    // Lanes past the count read a real pixel (the first) and write nothing.
    KIT_ROW_INLINE void pad(int lanes) {
        for (int j = count; j < count + lanes; ++j) at[j] = at[0];
    }
};

// Where a band's pending pixels are: its first pixel, its first row, its stride.
struct BandRows {
    uint32_t* base;
    int first, stride;
};

template <class S>
struct BandPath {
    using F = typename S::F;
    using M = typename S::M;
    static constexpr int W = S::kLanes;

    // ---- coverage -------------------------------------------------------------------------

    // A disc pixel's coverage from p . n of its nearest edge, `best`, or from its distance to
    // the centre where the fringe follows a circle, `edge` then the circle's radius.
    static KIT_ROW_INLINE F discCoverage(F best, F edge) {
        return S::min(S::sub(S::splat(0.5f), S::sub(best, edge)), S::splat(1));
    }
    static KIT_ROW_INLINE F roundReach(F px, F dy) { return S::sqrt(S::add(S::mul(px, px), S::mul(dy, dy))); }

    // A line pixel's coverage across the strip from its offset (px, py) from the line's start.
    static KIT_ROW_INLINE F acrossCoverage(const Item& it, F px, F py) {
        const F across = S::add(S::mul(px, S::splat(-it.line.uy)), S::mul(py, S::splat(it.line.ux)));
        return S::min(S::max(S::sub(S::splat(it.line.reach), S::abs(across)), S::splat(0)), S::splat(it.line.cover));
    }

    // A line pixel's coverage: across the strip, times the part of the pixel's width along it
    // that lies within the line's length. That part is 1 exactly wherever the pixel's centre
    // lies half a pixel or more inside both ends (along + 1/2 >= 1 and (length + 1/2) - along
    // >= 1 in floats), so that rows there may skip it and draw the same pixels.
    static KIT_ROW_INLINE F lineCoverage(const Item& it, F px, F py) {
        const F along = S::add(S::mul(px, S::splat(it.line.ux)), S::mul(py, S::splat(it.line.uy)));
        const F inLength = S::min(S::min(S::add(along, S::splat(0.5f)), S::sub(S::splat(it.line.beyond), along)),
                                  S::splat(it.line.most));
        return S::mul(S::max(inLength, S::splat(0)), acrossCoverage(it, px, py));
    }

    // The level a pixel is blended at: 0, left as it is, where the shape does not reach it.
    static KIT_ROW_INLINE F levelsOf(F coverage, F alpha) {
        return S::where(S::greater(coverage, S::splat(0)), S::mul(S::mul(alpha, coverage), S::splat(255.0f)));
    }

    // ---- one lane: pixel by pixel along each row --------------------------------------------

    // The fringe of one disc scanline, [from, to), each pixel's nearest edge climbed to from
    // the last one's (`edge` carries the climb's start from row to row), or its distance to
    // the centre where the fringe follows a circle.
    static KIT_ROW_INLINE void fringeRun(const Item& it, const float* normals, uint32_t* row, int from,
                                         int to, float dy, int& edge) {
        const bool round = it.disc.round > 0;
        const F alpha = it.alpha01, bound = round ? it.disc.round : it.disc.apothem;
        for (int i = from; i < to; ++i) {
            const float px = i + 0.5f - it.x;
            const F best = round ? roundReach(px, dy) : nearestEdge(normals, it.disc.sides, px, dy, edge);
            S::blendLevels(row + i, levelsOf(discCoverage(best, bound), alpha), it.source);
        }
    }

    // ---- many lanes: a shape's pending pixels, whatever their rows --------------------------

    // A polygon's edges a radian and their count, in lanes: made once a shape, as the
    // compiler may otherwise redo the conversion and the division for every register.
    struct EdgeScale {
        F perRadian, sides;
        bool few;  // edges wide enough for the short estimate of the angle
        explicit EdgeScale(int n)
            : perRadian(S::splat(float(n / 6.283185307179586))), sides(S::splat(float(n))), few(n <= 256) {}
    };

    // The two edges each lane's pixel lies nearest, the first's index plus one: from the pixel's angle
    // about the centre in edges. The nearest edge is the one whose span holds the angle, or,
    // within a float's rounding of the boundary, its neighbour there; an estimate within a
    // quarter edge of the angle has both on the same side of its nearer half, so any such
    // estimate gives the same pixels. The long one is good to 1e-5 radians, a quarter of an
    // edge of 2 pi / 4096; the short one, from a ratio good to 12 bits, to 0.0038, a sixth of
    // one of 2 pi / 256.
    static KIT_ROW_INLINE auto nearestTwo(F px, F dy, const EdgeScale& e) {
        const F ax = S::abs(px), ay = S::abs(dy);
        const F low = S::min(ax, ay), high = S::max(S::max(ax, ay), S::splat(1e-30f));
        F t;  // atan(a), a = low / high in [0, 1]
        if (e.few) {
            const F a = S::roughDiv(low, high);
            t = S::mul(a, S::sub(S::splat(1.0547f), S::mul(a, S::splat(0.2660f))));
        } else {
            const F a = S::div(low, high), s = S::mul(a, a);
            t = S::add(S::mul(s, S::splat(0.0208351f)), S::splat(-0.0851330f));
            t = S::add(S::mul(s, t), S::splat(0.1801410f));
            t = S::add(S::mul(s, t), S::splat(-0.3302995f));
            t = S::add(S::mul(s, t), S::splat(0.9998660f));
            t = S::mul(a, t);
        }
        t = S::select(S::greater(ay, ax), S::sub(S::splat(1.5707963f), t), t);
        t = S::select(S::less(px, S::splat(0)), S::sub(S::splat(3.1415927f), t), t);
        t = S::select(S::less(dy, S::splat(0)), S::sub(S::splat(6.2831853f), t), t);
        t = S::min(S::max(S::mul(t, e.perRadian), S::splat(0)), e.sides);
        // Edges floor(t - 1/2) and the next; the table holds edge -1 before the first and
        // edge `sides` after the last.
        return S::truncated(S::add(t, S::splat(0.5f)));
    }

    // Blends the lanes' pixels; those of lanes past `lanes` are left as they are.
    static KIT_ROW_INLINE void blendPending(uint32_t* base, const int32_t* offsets, F levels, uint32_t source,
                                            int lanes) {
        alignas(64) uint32_t out[W];
        S::store(out, S::blendLevels(S::gather(base, offsets), levels, source));
        if (lanes == W) {  // a count the compiler can unroll
            for (int j = 0; j < W; ++j) base[offsets[j]] = out[j];
            return;
        }
        for (int j = 0; j < lanes; ++j) base[offsets[j]] = out[j];
    }

    // The nearest edge's p . n for each lane: the greater of the two nearest the pixel's
    // angle, the same float as the climb's. `normals` as Item's, with edge -1 before them.
    static KIT_ROW_INLINE F nearestReach(const float* normals, const EdgeScale& e, F px, F dy) {
        F n[4];
        S::pairsFrom(normals - 2, nearestTwo(px, dy, e), n);
        return S::max(S::add(S::mul(px, n[0]), S::mul(dy, n[1])), S::add(S::mul(px, n[2]), S::mul(dy, n[3])));
    }
    static KIT_ROW_INLINE F nearestReach(const float* normals, int sides, F px, F dy) {
        return nearestReach(normals, EdgeScale(sides), px, dy);
    }

    // Each lane's pixel of a pending word: its offset from the band's first pixel, and its
    // centre less the shape's origin.
    struct Lane {
        alignas(64) int32_t offsets[W];
        F px, dy;
    };

    static KIT_ROW_INLINE void lanesAt(const uint32_t* words, const BandRows& rows, float ox, float oy,
                                       Lane& l) {
        const auto word = S::loadInts(words);
        const auto x = S::andInts(word, S::splatInt(int(Pending::kColumns)));
        const auto row = S::template rightShift<Pending::kRowShift>(word);
        const F half = S::splat(0.5f);
        l.px = S::sub(S::add(S::fromInts(x), half), S::splat(ox));
        l.dy = S::sub(S::add(S::fromInts(S::addInts(row, S::splatInt(rows.first))), half), S::splat(oy));
        S::storeInts(l.offsets, S::addInts(x, S::mulInts(row, rows.stride)));
    }

    // Each lane's coverage from p . n of its nearest edge, or where the fringe follows a
    // circle, from its distance to the centre.
    static KIT_OUT_OF_LINE void flushFringe(const Item& it, const float* normals, Pending& p,
                                            const BandRows& rows) {
        if (p.count == 0) return;
        p.pad(W);
        const bool round = it.disc.round > 0;
        const F edge = S::splat(round ? it.disc.round : it.disc.apothem), alpha = S::splat(it.alpha01);
        const EdgeScale edges(it.disc.sides);
        int i = 0;
        // Two registers at a time, their chains side by side (no two pending pixels are the
        // same). A round disc's chain, one square root, gains little from it, and one loop
        // the fewer keeps the page's module small.
        for (; !round && i + 2 * W <= p.count; i += 2 * W) {
            Lane a, b;
            lanesAt(p.at + i, rows, it.x, it.y, a);
            lanesAt(p.at + i + W, rows, it.x, it.y, b);
            const F bestA = nearestReach(normals, edges, a.px, a.dy),
                    bestB = nearestReach(normals, edges, b.px, b.dy);
            const auto pixelsA = S::gather(rows.base, a.offsets), pixelsB = S::gather(rows.base, b.offsets);
            const auto outA = S::blendLevels(pixelsA, levelsOf(discCoverage(bestA, edge), alpha), it.source),
                       outB = S::blendLevels(pixelsB, levelsOf(discCoverage(bestB, edge), alpha), it.source);
            alignas(64) uint32_t out[2 * W];
            S::store(out, outA);
            S::store(out + W, outB);
            for (int j = 0; j < W; ++j) rows.base[a.offsets[j]] = out[j];
            for (int j = 0; j < W; ++j) rows.base[b.offsets[j]] = out[W + j];
        }
        for (; i < p.count; i += W) {
            Lane l;
            lanesAt(p.at + i, rows, it.x, it.y, l);
            const F best = round ? roundReach(l.px, l.dy) : nearestReach(normals, edges, l.px, l.dy);
            blendPending(rows.base, l.offsets, levelsOf(discCoverage(best, edge), alpha), it.source,
                         lesser(W, p.count - i));
        }
        p.count = 0;
    }

    // Runs of kLanes rows, lane j the row y + j: [from, to) and each row's centre less the
    // shape's, all as floats.
    struct Runs {
        F from, to, dy;
    };

    // The runs of rows [0, rowsHere) from `rows` (row 0's first pixel) no longer than four
    // pixels, each in a window of four placed within the image, kLanes / 4 rows a register;
    // a window's lanes beyond its run are left as they are. `levels` gives each lane's
    // level from its column and its row's dy.
    template <class Levels>
    static KIT_ROW_INLINE void tiles(uint32_t* rows, size_t stride, int rowsHere, const Runs& r, int width,
                                     uint32_t source, Levels&& levels) {
        constexpr int R = W / 4;  // rows a register
        const F start = S::min(r.from, S::splat(float(width - 4)));
        const F to = S::select(S::greater(S::sub(r.to, r.from), S::splat(4)), r.from, r.to);
        alignas(64) int32_t at[W], from[W], until[W];
        S::storeInts(at, S::truncated(start));
        S::storeInts(from, S::truncated(r.from));
        S::storeInts(until, S::truncated(to));
        alignas(16) uint32_t spare[4];  // what the windows of rows with nothing to draw read and write
        // Register p by register, p a constant in each copy so that a lane's row is a shuffle.
        auto tile = [&](auto p) {
            constexpr int P = decltype(p)::value;
            uint32_t* window[R];
            bool any = false;
            for (int i = 0; i < R; ++i) {
                const int j = P * R + i;
                const bool here = j < rowsHere && from[j] < until[j];
                any = any || here;
                window[i] = here ? rows + size_t(j) * stride + at[j] : spare;
            }
            if (!any) return;
            const F column = S::add(S::template spread<P>(start), S::windowLanes());
            const M in = S::both(S::atLeast(column, S::template spread<P>(r.from)),
                                 S::less(column, S::template spread<P>(to)));
            const auto pixels = S::loadWindows(window);
            S::storeWindows(window,
                            S::blendLevels(pixels, S::where(in, levels(column, S::template spread<P>(r.dy))), source));
        };
        tile(Constant<0>()), tile(Constant<1>()), tile(Constant<2>()), tile(Constant<3>());
    }

    // A run along one row, [from, to), kLanes pixels at a time, the last block moved back to
    // end at the image's edge (at least kLanes wide): pixels of a block outside the run are
    // blended at level 0 and left as they are.
    template <class Levels>
    static void along(uint32_t* row, int from, int to, int width, float dy, uint32_t source, Levels&& levels) {
        const F dyv = S::splat(dy), end = S::splat(float(to));
        for (int i = from; i < to; i += W) {
            const int at = lesser(i, width - W);
            const F column = S::lanesFrom(at);
            const M in = S::both(S::atLeast(column, S::splat(float(i))), S::less(column, end));
            S::storePixels(row + at, S::blendLevels(S::loadInts(row + at), S::where(in, levels(column, dyv)), source));
        }
    }

    // Both: the short runs as tiles, the rest along their rows.
    template <class Levels>
    static KIT_ROW_INLINE void runs(uint32_t* rows, size_t stride, int rowsHere, const Runs& r, int width,
                                    uint32_t source, Levels&& levels) {
        tiles(rows, stride, rowsHere, r, width, source, levels);
        unsigned long long longer = S::bits(S::greater(S::sub(r.to, r.from), S::splat(4)));
        if (!longer) return;  // a steep line's rows, and most fringes
        alignas(64) int32_t from[W], to[W];
        alignas(64) float dy[W];
        S::storeInts(from, S::truncated(r.from));
        S::storeInts(to, S::truncated(r.to));
        S::storeFloats(dy, r.dy);
        for (int j = 0; j < rowsHere; ++j, longer >>= 1)
            if (longer & 1) along(rows + size_t(j) * stride, from[j], to[j], width, dy[j], source, levels);
    }

    // pixelFrom and pixelUntil a lane a row, in floats: every bound is a whole number no
    // further out than the image's edge.
    static KIT_ROW_INLINE F clampedLanes(F centreBound, F width) {
        // A lane the shape misses may bring a NaN: it comes out -1 on every path alike (min
        // and max give their second operand there), and its row is emptied after.
        return S::min(S::max(S::sub(centreBound, S::splat(0.5f)), S::splat(-1.0f)), width);
    }
    static KIT_ROW_INLINE F pixelsFrom(F centreBound, F width) {
        const F v = clampedLanes(centreBound, width), i = S::towardZero(v);
        return S::max(S::add(i, S::where(S::less(i, v), S::splat(1))), S::splat(0));
    }
    static KIT_ROW_INLINE F pixelsUntil(F centreBound, F width) {
        const F v = clampedLanes(centreBound, width), i = S::towardZero(v);
        const F next = S::add(S::sub(i, S::where(S::greater(i, v), S::splat(1))), S::splat(1));
        return S::min(S::max(next, S::splat(0)), width);
    }

    // ---- shapes -------------------------------------------------------------------------

    // The pixels each of kLanes rows from y reaches, [from, to), and those it covers fully,
    // [fullFrom, fullTo); rows the disc misses are empty.
    struct DiscRows {
        alignas(64) int32_t from[W], to[W], fullFrom[W], fullTo[W];
    };

    // Inline although it serves many pixels: its two calls a block of rows cost more out of
    // line than their copies do.
    static KIT_ROW_INLINE void discRows(const Item& it, int y, int width, DiscRows& r) {
        const F dy = S::sub(S::add(S::lanesFrom(y), S::splat(0.5f)), S::splat(it.y)), dy2 = S::mul(dy, dy);
        const F w = S::splat(float(width)), x = S::splat(it.x);
        const F reach = S::sqrt(S::sub(S::splat(it.disc.outer2), dy2));
        const M inside = S::less(dy2, S::splat(it.disc.outer2));
        const F from = S::where(inside, pixelsFrom(S::sub(x, reach), w)),
                to = S::where(inside, pixelsUntil(S::add(x, reach), w));
        const F full = S::sqrt(S::sub(S::splat(it.disc.inner2), dy2));
        const M covered = S::less(dy2, S::splat(it.disc.inner2));
        const F fullFrom = S::min(S::max(pixelsFrom(S::sub(x, full), w), from), to);
        const F fullTo = S::min(S::max(pixelsUntil(S::add(x, full), w), fullFrom), to);
        S::storeInts(r.from, S::truncated(from));
        S::storeInts(r.to, S::truncated(to));
        S::storeInts(r.fullFrom, S::truncated(S::select(covered, fullFrom, from)));
        S::storeInts(r.fullTo, S::truncated(S::select(covered, fullTo, from)));
    }

    // Row by row, the fully covered spans are blended at once and the fringes drawn (one
    // lane) or set aside for their coverage in lanes (wider paths). A core's fringe goes over
    // the disc's span, so it is drawn after it either way; no two fringe pixels are the same.
    static void drawDisc(const Item& it, const Item* core, const Bands& b, int y0, int y1) {
        const float* normals = b.normals + it.disc.normals;
        const float* coreNormals = core ? b.normals + core->disc.normals : nullptr;
        const Layer disc[1] = {{it.solid, it.alpha}};
        const Layer both[2] = {disc[0], {core ? core->solid : 0, core ? core->alpha : 0}};
        const float coreOuter2 = core ? core->disc.outer2 : -1;
        const int width = b.width, first = greater(y0, it.top), end = lesser(y1, it.bottom);
        uint32_t* base = b.pixels + size_t(y0) * b.stride;
        Pending fringe, coreFringe;
        const BandRows band{base, y0, b.stride};
        auto flush = [&](auto& p) { flushFringe(it, normals, p, band); };
        auto flushCore = [&](auto& p) { flushFringe(*core, coreNormals, p, band); };
        // One lane: start each side's climb at the edge facing that way.
        int kLeft = it.disc.sides / 2, kRight = 0, kCoreLeft = core ? core->disc.sides / 2 : 0,
            kCoreRight = 0;
        for (int y = first; y < end; y += W) {
            DiscRows rows, coreRows;
            discRows(it, y, width, rows);
            discRows(core ? *core : it, y, width, coreRows);  // read only where there is a core
            const int rowsHere = lesser(W, end - y);
            for (int j = 0; j < rowsHere; ++j) {
                const float dy = (y + j) + 0.5f - it.y;
                const int from = rows.from[j], to = rows.to[j], fullFrom = rows.fullFrom[j],
                          fullTo = rows.fullTo[j];
                uint32_t* pixels = base + size_t(y + j - y0) * b.stride;
                if constexpr (W == 1) {
                    fringeRun(it, normals, pixels, from, fullFrom, dy, kLeft);
                    fringeRun(it, normals, pixels, fullTo, to, dy, kRight);
                } else {
                    fringe.add(from, fullFrom, y + j - y0, flush);
                    fringe.add(fullTo, to, y + j - y0, flush);
                }
                if (dy * dy < coreOuter2) {
                    // The core's reach lies within the disc's full span; its own full span
                    // takes both layers in one pass, its fringe goes over the disc's layer.
                    const int cFrom = coreRows.from[j], cTo = coreRows.to[j],
                              cFullFrom = coreRows.fullFrom[j], cFullTo = coreRows.fullTo[j];
                    S::blendSolid(pixels + fullFrom, cFullFrom - fullFrom, disc);
                    S::blendSolid(pixels + cFullFrom, cFullTo - cFullFrom, both);
                    S::blendSolid(pixels + cFullTo, fullTo - cFullTo, disc);
                    if constexpr (W == 1) {
                        fringeRun(*core, coreNormals, pixels, cFrom, cFullFrom, dy, kCoreLeft);
                        fringeRun(*core, coreNormals, pixels, cFullTo, cTo, dy, kCoreRight);
                    } else {
                        coreFringe.add(cFrom, cFullFrom, y + j - y0, flushCore);
                        coreFringe.add(cFullTo, cTo, y + j - y0, flushCore);
                    }
                } else {
                    S::blendSolid(pixels + fullFrom, fullTo - fullFrom, disc);
                }
            }
        }
        if constexpr (W > 1) {
            flush(fringe);
            if (core) flushCore(coreFringe);
        }
    }

    // Each row is cut to where the strip reaches (|across| < reach, along within half a pixel
    // of the ends), so a steep line costs a few pixels a row: between the bounds of two slabs,
    // a < x slope + offset < b, with x relative to the start's.
    struct Reach {
        F lo, hi;
    };

    static KIT_ROW_INLINE void slab(Reach& r, float slope, float inverse, F offset, float a, float b) {
        if (slope == 0) {  // the whole row or none of it
            const M in = S::both(S::greater(offset, S::splat(a)), S::less(offset, S::splat(b)));
            r.lo = S::select(in, r.lo, S::splat(1)), r.hi = S::select(in, r.hi, S::splat(0));
            return;
        }
        const F u = S::mul(S::sub(S::splat(a), offset), S::splat(inverse)),
                v = S::mul(S::sub(S::splat(b), offset), S::splat(inverse));
        const M swap = S::greater(u, v);
        r.lo = S::max(r.lo, S::select(swap, v, u)), r.hi = S::min(r.hi, S::select(swap, u, v));
    }

    static void drawLine(const Item& it, const Bands& b, int y0, int y1) {
        const float ux = it.line.ux, uy = it.line.uy, nx = -uy, ny = ux, len = it.line.length, x0 = it.x;
        const int width = b.width, first = greater(y0, it.top), end = lesser(y1, it.bottom);
        const float invUx = ux != 0 ? 1 / ux : 0, invNx = nx != 0 ? 1 / nx : 0;
        uint32_t* base = b.pixels + size_t(y0) * b.stride;
        const F half = S::splat(0.5f), start = S::splat(x0), alpha = S::splat(it.alpha01);
        bool within = false;  // every pixel of these rows inside both ends: no length term
        auto levels = [&](F column, F py) {
            const F px = S::sub(S::add(column, half), start);
            return levelsOf(within ? acrossCoverage(it, px, py) : lineCoverage(it, px, py), alpha);
        };
        // Along the line, the centres a float's error (a few units in the last place of the
        // coordinates) short of where its length term would be 1: a margin well beyond that.
        const float margin =
            (fabsf(x0) + fabsf(it.y) + len + float(width) + float(b.height)) * (1.0f / 65536) + (1.0f / 256);
        const float innerFrom = 0.5f + margin, innerTo = (it.line.beyond - 1.0f) - margin;
        for (int y = first; y < end; y += W) {
            const F py = S::sub(S::add(S::lanesFrom(y), half), S::splat(it.y));
            Reach r{S::splat(-1e30f), S::splat(1e30f)};
            slab(r, ux, invUx, S::mul(py, S::splat(uy)), -0.5f, len + 0.5f);
            slab(r, nx, invNx, S::mul(py, S::splat(ny)), -it.line.reach, it.line.reach);
            const M some = S::less(r.lo, r.hi);
            const F w = S::splat(float(width));
            const F from = S::where(some, pixelsFrom(S::add(start, r.lo), w)),
                    to = S::where(some, pixelsUntil(S::add(start, r.hi), w));
            const int rowsHere = lesser(W, end - y);
            uint32_t* rows = base + size_t(y - y0) * b.stride;
            if constexpr (W == 1) {
                for (int i = int(from); i < int(to); ++i)
                    S::blendLevels(rows + i, levels(float(i), py), it.source);
            } else {
                Reach inner{S::splat(-1e30f), S::splat(1e30f)};
                within = innerFrom < innerTo;
                if (within) {
                    slab(inner, ux, invUx, S::mul(py, S::splat(uy)), innerFrom, innerTo);
                    // Every row's run [from, to) has its pixels' centres within (lo, hi), or none.
                    const F firstPx = S::sub(S::add(from, half), start), lastPx = S::sub(S::sub(to, half), start);
                    const M ok = S::both(S::less(inner.lo, firstPx), S::less(lastPx, inner.hi));
                    const M empty = S::atLeast(from, to);
                    within = (S::bits(ok) | S::bits(empty)) == (1ull << W) - 1;
                }
                runs(rows, b.stride, rowsHere, {from, to, py}, width, it.source, levels);
            }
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
