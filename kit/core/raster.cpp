#include "core/raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
#include <emmintrin.h>
#endif

#include "core/band_pool.h"
#include "core/font.h"

namespace kit {

namespace {

// The per-row helpers run a few hundred thousand times a frame on a pixel or two each: a call
// apiece would cost as much as their work.
#if defined(__GNUC__)
#define KIT_ROW_INLINE __attribute__((always_inline)) inline
#else
#define KIT_ROW_INLINE inline
#endif

// ---- blending ---------------------------------------------------------------------------

// Each 8-bit channel of p times k / 255, rounded as llvmpipe's blend rounds: two channels
// at a time in 16-bit lanes, which never carry into each other (x y + (x y >> 8) + 128 is
// at most 65407).
inline uint32_t mulChannels(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00FF00FFu) * k, ag = ((p >> 8) & 0x00FF00FFu) * k;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The two products never sum past 255 in any channel, so plain addition is exact.
inline uint32_t blend(uint32_t destination, uint32_t source, uint32_t alpha) {
    return mulChannels(source, alpha) + mulChannels(destination, 255 - alpha);
}

// What one shape adds where it covers a pixel fully: mulChannels(source, alpha) and alpha.
struct Layer {
    uint32_t solid, alpha;
};

// A run of pixels under one layer or more, blended in turn: a core drawn over the disc under
// it takes one pass over their shared pixels.
template <int Layers>
KIT_ROW_INLINE void blendSpan(uint32_t* p, int n, const Layer (&layers)[Layers]) {
    int i = 0;
#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
    // The layer's solid channel rides above the rounding half, 256 solid + 128, and comes out
    // of the shift as an addition would: no lane passes 65408, as solid <= alpha.
    const __m128i zero = _mm_setzero_si128();
    __m128i keep[Layers], bias[Layers];
    for (int l = 0; l < Layers; ++l) {
        keep[l] = _mm_set1_epi16(short(255 - layers[l].alpha));
        const __m128i solid = _mm_unpacklo_epi8(_mm_set1_epi32(int(layers[l].solid)), zero);
        bias[l] = _mm_add_epi16(_mm_slli_epi16(solid, 8), _mm_set1_epi16(128));
    }
    auto blend = [&](__m128i v) {  // two pixels in 16-bit lanes
        for (int l = 0; l < Layers; ++l) {
            v = _mm_mullo_epi16(v, keep[l]);
            v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, bias[l]), _mm_srli_epi16(v, 8)), 8);
        }
        return v;
    };
    for (; i + 8 <= n; i += 8) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1);
        _mm_storeu_si128(
            q, _mm_packus_epi16(blend(_mm_unpacklo_epi8(a, zero)), blend(_mm_unpackhi_epi8(a, zero))));
        _mm_storeu_si128(
            q + 1, _mm_packus_epi16(blend(_mm_unpacklo_epi8(b, zero)), blend(_mm_unpackhi_epi8(b, zero))));
    }
    // The last few too: spans are short (a disc under a core leaves three a row), and pixel by
    // pixel their ends would cost as much as their middles.
    if (i + 4 <= n) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i a = _mm_loadu_si128(q);
        _mm_storeu_si128(
            q, _mm_packus_epi16(blend(_mm_unpacklo_epi8(a, zero)), blend(_mm_unpackhi_epi8(a, zero))));
        i += 4;
    }
    if (i + 2 <= n) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i v = blend(_mm_unpacklo_epi8(_mm_loadl_epi64(q), zero));
        _mm_storel_epi64(q, _mm_packus_epi16(v, v));
        i += 2;
    }
    if (i < n) {
        const __m128i v = blend(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p[i])), zero));
        p[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        return;
    }
#endif
    for (; i < n; ++i)
        for (const Layer& l : layers) p[i] = l.solid + mulChannels(p[i], 255 - l.alpha);
}

// The GL program's alpha for a partly covered pixel: the colour's alpha (a normalised
// attribute) times coverage, converted back to 8 bits to the nearest, halves to even.
inline uint32_t partialAlpha(float alpha01, float coverage) {
    const float level = alpha01 * coverage * 255.0f;
#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
    return static_cast<uint32_t>(_mm_cvtss_si32(_mm_set_ss(level)));  // the current rounding: to even
#else
    return static_cast<uint32_t>(std::nearbyint(level));
#endif
}

inline uint32_t packed(Rgba8 c) {
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// ---- shapes, prepared once a frame --------------------------------------------------------

struct Item {
    ShapeKind kind;
    int top, bottom;  // rows touched, [top, bottom), within the image
    uint32_t source, solid, alpha;
    float alpha01;
    // Disc: centre (x, y), apothem, inner2 (squared radius within which every pixel
    // is fully covered, or -1), outer2 (squared radius from which none is), `sides` edges
    // whose unit normals start at normals[normals].
    // Line: start (x, y), unit direction (ux, uy), length.
    // Glyph: left and top of the snapped cell in x, y; `glyph` its index in the font.
    float x, y;
    float apothem, inner2, outer2;
    float ux, uy, length;
    int sides, normals, glyph;
    // A disc whose next item is a core at the same centre, wholly within this disc's fully
    // covered part, is drawn with it row by row; the core then draws nothing of its own.
    bool coreFollows, drawnWithDisc;
};

struct Target {
    uint32_t* pixels;
    int width, height, stride;
    float lineReach, lineCover;  // a line's half width plus half a pixel; its widest coverage
    uint32_t* row(int y) const { return pixels + size_t(y) * stride; }
};

struct Storage {
    std::vector<Item> items;
    std::vector<float> normals;               // (nx, ny) pairs, one table for each resolution in the frame
    std::vector<std::pair<int, int>> tables;  // resolution, offset into normals
    std::vector<uint32_t> bandStart, bandItems;
};

int clampedRow(double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, double(limit))); }

// Edge normals of the polygon with vertices at angles 2 pi k / sides: the middle of edge k.
int normalTable(Storage& s, int sides) {
    for (const auto& t : s.tables)
        if (t.first == sides) return t.second;
    const int offset = static_cast<int>(s.normals.size());
    const double pi = 3.141592653589793;
    for (int k = 0; k < sides; ++k) {
        const double a = (k + 0.5) * 2 * pi / sides;
        s.normals.push_back(static_cast<float>(std::cos(a)));
        s.normals.push_back(static_cast<float>(std::sin(a)));
    }
    s.tables.push_back({sides, offset});
    return offset;
}

bool finite(const Shape& s) {
    return std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1);
}

void colour(Item& it, Rgba8 c) {
    it.source = packed(c);
    it.alpha = c.a;
    it.alpha01 = c.a / 255.0f;
    it.solid = mulChannels(it.source, it.alpha);
}

bool prepareDisc(const Shape& s, Storage& st, const Target& t, Item& it) {
    if (s.resolution < 3) return false;
    const double r = std::fabs(s.x1), pi = 3.141592653589793;
    it.x = s.x0;
    it.y = s.y0;
    it.apothem = static_cast<float>(r * std::cos(pi / s.resolution));
    const double inner = double(it.apothem) - 0.5, outer = r + 0.5;
    it.inner2 = inner > 0 ? float(inner * inner) : -1.0f;
    it.outer2 = float(outer * outer);
    if (s.x0 + outer <= 0 || s.x0 - outer >= t.width) return false;
    it.top = clampedRow(std::ceil(s.y0 - outer - 0.5), t.height);
    it.bottom = clampedRow(std::floor(s.y0 + outer - 0.5) + 1, t.height);
    it.sides = s.resolution;
    it.normals = normalTable(st, s.resolution);
    return true;
}

bool prepareLine(const Shape& s, const Target& t, Item& it) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0 || !std::isfinite(length)) return false;  // ends so far apart their distance overflows
    it.x = s.x0;
    it.y = s.y0;
    it.ux = dx / length;
    it.uy = dy / length;
    it.length = length;
    // The strip's reach: half a pixel beyond each end, a unit either side.
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (double along : {-0.5, double(length) + 0.5})
        for (double across : {-double(t.lineReach), double(t.lineReach)}) {
            const double x = s.x0 + it.ux * along - it.uy * across, y = s.y0 + it.uy * along + it.ux * across;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 <= 0 || x0 >= t.width) return false;
    it.top = clampedRow(std::ceil(y0 - 0.5), t.height);
    it.bottom = clampedRow(std::floor(y1 - 0.5) + 1, t.height);
    return true;
}

// The cell snaps as a textured quad sampled nearest does: to the first pixel whose centre
// lies on or after its edge.
bool prepareGlyph(const Shape& s, const Target& t, Item& it) {
    const float left = std::ceil(s.x0 - 0.5f), top = std::ceil(s.y0 - 0.5f);
    if (left + kFont.width <= 0 || left >= t.width) return false;
    it.x = left;
    it.y = top;
    it.glyph = glyphIndex(s.glyph);
    it.top = clampedRow(top, t.height);
    it.bottom = clampedRow(double(top) + kFont.height, t.height);
    return true;
}

// ---- drawing one band ---------------------------------------------------------------------

// Pixel bounds from bounds on pixel centres, clamped to the row first (NaN to its start) so
// that any float, however far out, converts.
inline float clampedBound(float centreBound, int width) {
    const float v = centreBound - 0.5f;
    return v < float(width) ? (v > -1.0f ? v : -1.0f) : float(width);
}
inline int pixelFrom(float centreBound, int width) {  // first pixel whose centre is at or after
    const float v = clampedBound(centreBound, width);
    const int i = static_cast<int>(v);  // toward zero, then up to the ceiling
    return std::max(i + (float(i) < v), 0);
}
inline int pixelUntil(float centreBound, int width) {  // one past the last whose centre is at or before
    const float v = clampedBound(centreBound, width);
    const int i = static_cast<int>(v);
    return std::clamp(i - (float(i) > v) + 1, 0, width);
}

#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
// Four pixels blended each at its own alpha, `levels` in 8-bit units before rounding.
inline void blend4(uint32_t* p, __m128 levels, uint32_t source) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i a = _mm_cvtps_epi32(levels);  // the current rounding: to even
    const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(a, a), _mm_packs_epi32(a, a));
    const __m128i alo = _mm_unpacklo_epi32(pairs, pairs), ahi = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(int(source)), zero);
    auto scale = [&](__m128i v, __m128i k) {
        v = _mm_mullo_epi16(v, k);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half), 8);
    };
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo =
        _mm_add_epi16(scale(src, alo), scale(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo)));
    const __m128i hi =
        _mm_add_epi16(scale(src, ahi), scale(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
}
#endif

// The nearest edge to a point: the edge whose normal gives the greatest p . n, as the GL
// program finds it through the angle. Over the edges p . n rises to one peak, so the climb
// from a nearby edge ends there.
inline float nearestEdge(const float* normals, int n, float dx, float dy, int& k) {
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

// The fringe of one disc scanline, [from, to): each pixel's coverage from its nearest edge's
// signed distance. Along a scanline the nearest edge moves a step at a time, so `edge` climbs
// from where the last pixel left it.
KIT_ROW_INLINE void discFringe(const Item& it, const float* normals, uint32_t* row, int from, int to,
                               [[maybe_unused]] int width, float dy, int& edge) {
    // Locals: stores to the row could otherwise alias them, as far as the compiler knows.
    const int n = it.sides;
    const float x = it.x, apothem = it.apothem, alpha01 = it.alpha01;
    const uint32_t source = it.source;
    int k = edge;
    int i = from;
#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
    // Four pixels at a time. A horizontal line's angle from the centre only turns one way, so
    // the nearest edges of a group lie between those of the pixel before it and of its last
    // pixel (one more each way for rounding at a corner): the greatest p . n over those edges
    // is the same float as the climb's for every pixel. Pixels of a group outside [from, to)
    // are blended at alpha 0, which leaves them as they are.
    if (to - from >= 3 && width >= 4) {  // most rows' fringes are a pixel or two: cheaper one by one
        const __m128 step = _mm_set_ps(3, 2, 1, 0), half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1),
                     zero = _mm_setzero_ps(), alpha = _mm_set1_ps(alpha01), levels = _mm_set1_ps(255.0f),
                     dyv = _mm_set1_ps(dy), apothemv = _mm_set1_ps(apothem);
        int kBefore = k;
        nearestEdge(normals, n, i + 0.5f - x, dy, kBefore);
        for (; i < to; i += 4) {
            const int at = std::min(i, width - 4), last = std::min(i + 3, to - 1);
            int kLast = kBefore;
            nearestEdge(normals, n, last + 0.5f - x, dy, kLast);
            // The shorter way round from kBefore to kLast.
            int span = kLast - kBefore, dir = 1;
            if (span < 0) span += n;
            if (2 * span > n) span = n - span, dir = -1;
            const __m128 index = _mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(at)), step);
            const __m128 px =
                _mm_sub_ps(_mm_add_ps(index, half), _mm_set1_ps(x));  // the scalar dx, to the bit
            int e = kBefore - dir;
            e = e < 0 ? e + n : e >= n ? e - n : e;
            __m128 best = _mm_set1_ps(-1e30f);
            for (int c = 0; c < span + 3; ++c) {
                const __m128 v = _mm_add_ps(_mm_mul_ps(px, _mm_set1_ps(normals[2 * e])),
                                            _mm_mul_ps(dyv, _mm_set1_ps(normals[2 * e + 1])));
                best = _mm_max_ps(best, v);
                e += dir;
                e = e < 0 ? e + n : e >= n ? e - n : e;
            }
            const __m128 coverage = _mm_min_ps(_mm_sub_ps(half, _mm_sub_ps(best, apothemv)), one);
            const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(index, _mm_set1_ps(float(i))),
                                                        _mm_cmplt_ps(index, _mm_set1_ps(float(to)))),
                                             _mm_cmpgt_ps(coverage, zero));
            blend4(row + at, _mm_and_ps(_mm_mul_ps(_mm_mul_ps(alpha, coverage), levels), inside), source);
            kBefore = kLast;
        }
        edge = kBefore;
        return;
    }
#endif
    for (; i < to; ++i) {
        const float dx = i + 0.5f - x;  // within radius + 0.5, where the GL program cuts off
        const float best = nearestEdge(normals, n, dx, dy, k);
        const float coverage = std::min(0.5f - (best - apothem), 1.0f);
        if (coverage <= 0) continue;
        row[i] = blend(row[i], source, partialAlpha(alpha01, coverage));
    }
    edge = k;
}

// A disc's scanline: pixels it reaches, [from, to), and those it covers fully, [fullFrom, fullTo).
struct DiscRow {
    int from, to, fullFrom, fullTo;
};

KIT_ROW_INLINE DiscRow discRow(const Item& it, float dy2, int width) {
    const float reach = std::sqrt(it.outer2 - dy2);
    DiscRow r;
    r.from = pixelFrom(it.x - reach, width);
    r.to = pixelUntil(it.x + reach, width);
    r.fullFrom = r.fullTo = r.from;
    if (dy2 < it.inner2) {
        const float full = std::sqrt(it.inner2 - dy2);
        r.fullFrom = std::clamp(pixelFrom(it.x - full, width), r.from, r.to);
        r.fullTo = std::clamp(pixelUntil(it.x + full, width), r.fullFrom, r.to);
    }
    return r;
}

void drawDisc(const Item& it, const Item* core, const Storage& st, const Target& t, int y0, int y1) {
    const float* normals = &st.normals[it.normals];
    const float* coreNormals = core ? &st.normals[core->normals] : nullptr;
    const Layer disc[1] = {{it.solid, it.alpha}};
    const Layer both[2] = {disc[0], {core ? core->solid : 0, core ? core->alpha : 0}};
    const float coreOuter2 = core ? core->outer2 : -1;
    // Start each side's climb at the edge facing that way.
    int kLeft = it.sides / 2, kRight = 0, kCoreLeft = core ? core->sides / 2 : 0, kCoreRight = 0;
    for (int y = std::max(y0, it.top), end = std::min(y1, it.bottom); y < end; ++y) {
        const float dy = y + 0.5f - it.y, dy2 = dy * dy;
        if (dy2 >= it.outer2) continue;
        const DiscRow r = discRow(it, dy2, t.width);
        uint32_t* pixels = t.row(y);
        discFringe(it, normals, pixels, r.from, r.fullFrom, t.width, dy, kLeft);
        discFringe(it, normals, pixels, r.fullTo, r.to, t.width, dy, kRight);
        if (dy2 < coreOuter2) {
            // The core's reach lies within the disc's full span; its own full span takes
            // both layers in one pass, its fringe goes over the disc's layer.
            const DiscRow c = discRow(*core, dy2, t.width);
            blendSpan(pixels + r.fullFrom, c.fullFrom - r.fullFrom, disc);
            blendSpan(pixels + c.fullFrom, c.fullTo - c.fullFrom, both);
            blendSpan(pixels + c.fullTo, r.fullTo - c.fullTo, disc);
            discFringe(*core, coreNormals, pixels, c.from, c.fullFrom, t.width, dy, kCoreLeft);
            discFringe(*core, coreNormals, pixels, c.fullTo, c.to, t.width, dy, kCoreRight);
        } else {
            blendSpan(pixels + r.fullFrom, r.fullTo - r.fullFrom, disc);
        }
    }
}

// The GL program's strip coverage: the pixel's overlap along the segment times its overlap
// across it. Each row is cut to where the strip reaches (|across| < 1, along within half a
// pixel of the ends), so a steep line costs a few pixels a row. Pixels go four at a time;
// those of a group that lie beyond the reach have coverage 0 and are left as they are.
void drawLine(const Item& it, const Target& t, int y0, int y1) {
    // Locals: stores to the rows could otherwise alias them, as far as the compiler knows.
    const float ux = it.ux, uy = it.uy, nx = -uy, ny = ux, len = it.length, x0 = it.x, alpha01 = it.alpha01;
    const float reach = t.lineReach, cover = t.lineCover;
    const uint32_t source = it.source;
    const int width = t.width;
    const float invUx = ux != 0 ? 1 / ux : 0, invNx = nx != 0 ? 1 / nx : 0;
    for (int y = std::max(y0, it.top), end = std::min(y1, it.bottom); y < end; ++y) {
        const float py = y + 0.5f - it.y;
        float lo = -1e30f, hi = 1e30f;  // the row's reach, relative to the start's x
        auto slab = [&](float slope, float inverse, float offset, float a, float b) {
            // a < x slope + offset < b
            if (slope == 0) {
                if (!(offset > a && offset < b)) lo = 1, hi = 0;
                return;
            }
            float u = (a - offset) * inverse, v = (b - offset) * inverse;
            if (u > v) std::swap(u, v);
            lo = std::max(lo, u), hi = std::min(hi, v);
        };
        slab(ux, invUx, py * uy, -0.5f, len + 0.5f);
        slab(nx, invNx, py * ny, -reach, reach);
        if (!(lo < hi)) continue;
        int i = pixelFrom(x0 + lo, width);
        const int to = pixelUntil(x0 + hi, width);
        uint32_t* row = t.row(y);
#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
        if (width >= 4) {
            const __m128 step = _mm_set_ps(3, 2, 1, 0), sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps(),
                         one = _mm_set1_ps(1), halfPixel = _mm_set1_ps(0.5f), length = _mm_set1_ps(len);
            const __m128 alongY = _mm_set1_ps(py * uy), acrossY = _mm_set1_ps(py * ny);
            for (; i < to; i += 4) {
                const int at = std::min(i, width - 4);
                const __m128 px = _mm_add_ps(_mm_set1_ps(at + 0.5f - x0), step);
                const __m128 along = _mm_add_ps(_mm_mul_ps(px, _mm_set1_ps(ux)), alongY);
                const __m128 across = _mm_add_ps(_mm_mul_ps(px, _mm_set1_ps(nx)), acrossY);
                const __m128 inLength = _mm_sub_ps(_mm_min_ps(_mm_add_ps(along, halfPixel), length),
                                                   _mm_max_ps(_mm_sub_ps(along, halfPixel), zero));
                const __m128 a = _mm_min_ps(_mm_max_ps(inLength, zero), one);
                const __m128 b =
                    _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_set1_ps(reach), _mm_andnot_ps(sign, across)), zero),
                               _mm_set1_ps(cover));
                __m128 level =
                    _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(alpha01), _mm_mul_ps(a, b)), _mm_set1_ps(255.0f));
                if (at != i) {  // the last group, moved back inside the row: skip what is drawn
                    const __m128 fresh =
                        _mm_cmpge_ps(_mm_add_ps(_mm_set1_ps(float(at)), step), _mm_set1_ps(float(i)));
                    blend4(row + at, _mm_and_ps(level, fresh), source);
                    break;
                }
                blend4(row + at, level, source);
            }
            continue;
        }
#endif
        for (; i < to; ++i) {
            const float px = i + 0.5f - x0;
            const float along = px * ux + py * uy, across = px * nx + py * ny;
            const float a =
                std::clamp(std::min(along + 0.5f, len) - std::max(along - 0.5f, 0.0f), 0.0f, 1.0f);
            const float coverage = a * std::clamp(reach - std::fabs(across), 0.0f, cover);
            if (coverage <= 0) continue;
            row[i] = blend(row[i], source, partialAlpha(alpha01, coverage));
        }
    }
}

void drawGlyph(const Item& it, const Target& t, int y0, int y1) {
    const int left = static_cast<int>(it.x), top = static_cast<int>(it.y);
    for (int y = std::max(y0, it.top), end = std::min(y1, it.bottom); y < end; ++y) {
        const uint8_t bits = kFont.rows[it.glyph][y - top];
        uint32_t* row = t.row(y);
        for (int b = 0; b < kFont.width; ++b) {
            const int x = left + b;
            if ((bits & (0x80 >> b)) && x >= 0 && x < t.width) row[x] = blend(row[x], it.source, it.alpha);
        }
    }
}

// The background, four pixels a store where SSE2 is there: the loop fill_n makes of it at -O2
// stores one at a time, and an idle frame is nearly all clear.
inline void clearRow(uint32_t* p, int n, uint32_t background) {
    int i = 0;
#if defined(__SSE2__) && !defined(KIT_RASTER_SCALAR)
    const __m128i v = _mm_set1_epi32(int(background));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i < n; ++i) p[i] = background;
}

void drawBand(const Storage& st, const Target& t, uint32_t background, int band) {
    const int y0 = band * kBandRows, y1 = std::min(t.height, y0 + kBandRows);
    for (int y = y0; y < y1; ++y) clearRow(t.row(y), t.width, background);
    for (uint32_t k = st.bandStart[band]; k < st.bandStart[band + 1]; ++k) {
        const uint32_t index = st.bandItems[k];
        const Item& it = st.items[index];
        switch (it.kind) {
            case ShapeKind::Disc:
                if (!it.drawnWithDisc)
                    drawDisc(it, it.coreFollows ? &st.items[index + 1] : nullptr, st, t, y0, y1);
                break;
            case ShapeKind::Line: drawLine(it, t, y0, y1); break;
            case ShapeKind::Glyph: drawGlyph(it, t, y0, y1); break;
        }
    }
}

Storage& storage() {
    thread_local Storage s;
    return s;
}

template <class T>
size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

}  // namespace

void rasterize(const DrawList& list, uint32_t* pixels, int width, int height, int stride, BandPool& pool,
               float lineWidth) {
    if (width <= 0 || height <= 0 || !pixels) return;
    const Target t{pixels, width, height, stride, 0.5f * lineWidth + 0.5f, std::min(lineWidth, 1.0f)};
    Storage& st = storage();
    st.items.clear();
    st.normals.clear();
    st.tables.clear();
    for (const Shape& s : list.shapes) {
        if (!finite(s)) continue;
        Item it;
        it.kind = s.kind;
        it.coreFollows = it.drawnWithDisc = false;
        bool drawn = false;
        switch (s.kind) {
            case ShapeKind::Disc: drawn = prepareDisc(s, st, t, it); break;
            case ShapeKind::Line: drawn = prepareLine(s, t, it); break;
            case ShapeKind::Glyph: drawn = prepareGlyph(s, t, it); break;
        }
        if (!drawn || it.top >= it.bottom) continue;
        colour(it, s.color);
        st.items.push_back(it);
    }

    for (size_t k = 0; k + 1 < st.items.size(); ++k) {
        Item &disc = st.items[k], &core = st.items[k + 1];
        // Same centre, so the same rows' dy; inner2 >= outer2 puts the core's pixel bounds
        // within the disc's full span (sqrt and the bounds are monotonic).
        if (disc.kind == ShapeKind::Disc && core.kind == ShapeKind::Disc && !disc.drawnWithDisc &&
            disc.x == core.x && disc.y == core.y && core.outer2 <= disc.inner2)
            disc.coreFollows = core.drawnWithDisc = true;
    }

    // Each band's shapes, in list order: counted, then placed.
    const int bands = (height + kBandRows - 1) / kBandRows;
    st.bandStart.assign(size_t(bands) + 1, 0);
    for (const Item& it : st.items)
        for (int b = it.top / kBandRows; b <= (it.bottom - 1) / kBandRows; ++b) ++st.bandStart[b + 1];
    for (int b = 0; b < bands; ++b) st.bandStart[b + 1] += st.bandStart[b];
    st.bandItems.resize(st.bandStart[bands]);
    {
        // Where the next item of each band goes: bandStart shifted down one.
        uint32_t* cursor = st.bandStart.data();
        for (uint32_t k = 0; k < st.items.size(); ++k) {
            const Item& it = st.items[k];
            for (int b = it.top / kBandRows; b <= (it.bottom - 1) / kBandRows; ++b)
                st.bandItems[cursor[b]++] = k;
        }
        // cursor[b] now holds the old bandStart[b + 1]; shift back.
        for (int b = bands; b > 0; --b) st.bandStart[b] = st.bandStart[b - 1];
        st.bandStart[0] = 0;
    }

    const uint32_t background = packed(list.background);
    // A frame whose shapes touch fewer rows than the image has (text alone, a few small
    // shapes) costs little more than its clear: waking the pool's threads would cost more
    // CPU than they save.
    size_t shapeRows = 0;
    for (const Item& it : st.items) shapeRows += size_t(it.bottom - it.top);
    if (shapeRows < size_t(height)) {
        for (int band = 0; band < bands; ++band) drawBand(st, t, background, band);
        return;
    }
    pool.forEachBand(bands, [&](int band) { drawBand(st, t, background, band); });
}

size_t rasterStorageBytes() {
    const Storage& s = storage();
    return sizeof(Storage) + bytesOf(s.items) + bytesOf(s.normals) + bytesOf(s.tables) +
           bytesOf(s.bandStart) + bytesOf(s.bandItems);
}

}  // namespace kit
