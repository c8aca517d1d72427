/*
 * Turns a draw list into a pixel count and a colour per shape, then blends those counts over the
 * image so the cost of blending alone can be timed. countCovered asks the geometry helper for each
 * shape's kind, and they count pixel centres analytically, row by row, or bit by bit for glyphs.
 * blendCovered then hands the counts to one instruction set's kernel, band by band on the pool.
 * Positions are dropped in between, so the blended image does not resemble the frame. Availability
 * has to be settled before blendCovered is called.
 */
#include "blend_limit.h"

#include <algorithm>
#include <cmath>

#include "core/band_pool.h"
#include "core/font.h"
#include "core/raster.h"

namespace bench {

namespace {

constexpr double kPi = 3.141592653589793;

// Pixel centres x + 0.5 in (lo, hi), within [0, width).
long centresWithin(double lo, double hi, int width) {
    // Both ends are open: lo = 2.5, hi = 5.5 gives first 3 and last 4, so centres 2.5 and 5.5 are
    // left out. Clamping happens in double, before the conversion to long.
    const double first = std::max(0.0, std::floor(lo - 0.5) + 1),
                 last = std::min(width - 1.0, std::ceil(hi - 0.5) - 1);
    return last >= first ? long(last - first) + 1 : 0;
}

// Centres less than half a pixel outside the polygon and within radius + 0.5, the GL
// program's cut-off: a row at a time, the polygon's half-planes cut the row to an interval.
long discPixels(const kit::Shape& s, int width, int height) {
    const int n = s.resolution;
    // r cos(pi / n) is the distance from centre to edge. For n = 4, r = 10 the limit is 7.57; the
    // shifted edges would meet at 10.71, so the outer circle at 10.5 trims the corners.
    const double r = std::fabs(s.radius), outer = r + 0.5, limit = r * std::cos(kPi / n) + 0.5;
    long count = 0;
    for (int y = std::max(0, int(std::floor(s.at.y - outer)));
         y < std::min(height, int(std::ceil(s.at.y + outer)) + 1); ++y) {
        const double dy = y + 0.5 - s.at.y;
        if (dy * dy >= outer * outer) continue;
        const double reach = std::sqrt(outer * outer - dy * dy);
        double lo = -reach, hi = reach;
        for (int k = 0; k < n; ++k) {
            const double a = (k + 0.5) * 2 * kPi / n, nx = std::cos(a), ny = std::sin(a);
            const double rest = limit - dy * ny;  // dx nx < rest
            if (std::fabs(nx) < 1e-12) {
                // An edge parallel to the row either leaves it alone or empties it. Later edges
                // only raise lo or lower hi, so an emptied row stays empty.
                if (rest <= 0) hi = lo;
            } else if (nx > 0) {
                hi = std::min(hi, rest / nx);
            } else {
                lo = std::max(lo, rest / nx);
            }
        }
        if (lo < hi) count += centresWithin(s.at.x + lo, s.at.x + hi, width);
    }
    return count;
}

// Centres less than a unit across the strip and within half a pixel of its ends.
long linePixels(const kit::Shape& s, int width, int height) {
    const double dx = s.to.x - s.at.x, dy = s.to.y - s.at.y, len = std::hypot(dx, dy);
    if (len == 0 || !std::isfinite(len)) return 0;
    const double ux = dx / len, uy = dy / len;
    // The strip reaches at most sqrt(1 + 0.25), about 1.12, above or below its end points, so 1.5
    // misses no row.
    const double top = std::min(s.at.y, s.to.y) - 1.5, bottom = std::max(s.at.y, s.to.y) + 1.5;
    long count = 0;
    for (int y = std::max(0, int(std::floor(top))); y < std::min(height, int(std::ceil(bottom)) + 1); ++y) {
        const double py = y + 0.5 - s.at.y;
        double lo = -1e300, hi = 1e300;
        auto slab = [&](double slope, double offset, double a, double b) {  // a < x slope + offset < b
            if (std::fabs(slope) < 1e-12) {
                if (!(offset > a && offset < b)) lo = 1, hi = 0;
                return;
            }
            double u = (a - offset) / slope, v = (b - offset) / slope;
            // A negative slope reverses the order of the two bounds.
            if (u > v) std::swap(u, v);
            lo = std::max(lo, u), hi = std::min(hi, v);
        };
        // First along the line, then across it. A horizontal line from (0.5, 5.5) to (10.5, 5.5)
        // keeps only row 5, interval (0, 11): 11 pixels.
        slab(ux, py * uy, -0.5, len + 0.5);
        slab(-uy, py * ux, -1, 1);
        if (lo < hi) count += centresWithin(s.at.x + lo, s.at.x + hi, width);
    }
    return count;
}

long glyphPixels(const kit::Shape& s, int width, int height) {
    // Snaps to the first pixel whose centre is at or past the position: 2.5 gives 2, 2.6 gives 3.
    const int left = int(std::ceil(s.at.x - 0.5f)), top = int(std::ceil(s.at.y - 0.5f)),
              g = kit::glyphIndex(s.glyph);
    long count = 0;
    for (int r = 0; r < kit::kFont.height; ++r)
        for (int b = 0; b < kit::kFont.width; ++b)
            count += (kit::kFont.rows[g][r] & (0x80 >> b)) && left + b >= 0 && left + b < width &&
                     top + r >= 0 && top + r < height;
    return count;
}

}  // namespace

void countCovered(const kit::DrawList& list, int width, int height, CoveredPixels& out) {
    // Clearing keeps the vectors' capacity for the next frame. count and colour stay parallel, in
    // draw order.
    out.count.clear();
    out.colour.clear();
    out.total = out.inDiscs = 0;
    for (const kit::Shape& s : list.shapes) {
        const bool finite = std::isfinite(s.at.x) && std::isfinite(s.at.y) &&
                            (s.kind == kit::ShapeKind::Disc   ? std::isfinite(s.radius)
                             : s.kind == kit::ShapeKind::Line ? std::isfinite(s.to.x) && std::isfinite(s.to.y)
                                                              : true);
        // The helpers convert coordinates to int, which is undefined for NaN or infinity.
        if (!finite) continue;
        long n = 0;
        switch (s.kind) {
            case kit::ShapeKind::Disc: n = s.resolution >= 3 ? discPixels(s, width, height) : 0; break;
            case kit::ShapeKind::Line: n = linePixels(s, width, height); break;
            case kit::ShapeKind::Glyph: n = glyphPixels(s, width, height); break;
        }
        if (n == 0) continue;
        out.count.push_back(uint32_t(n));
        out.colour.push_back(uint32_t(s.color.a) << 24 | uint32_t(s.color.r) << 16 |
                             uint32_t(s.color.g) << 8 | s.color.b);
        out.total += double(n);
        if (s.kind == kit::ShapeKind::Disc) out.inDiscs += double(n);
    }
}

const char* limitName(LimitIsa isa) {
    switch (isa) {
        case LimitIsa::Sse2: return "sse2";
        case LimitIsa::Avx2: return "avx2";
        case LimitIsa::Avx512: return "avx512";
    }
    return "?";
}

// Needs both a kernel that was built, so the pointer is not null, and a CPU that can run it.
bool limitAvailable(LimitIsa isa) {
#if defined(__x86_64__) && defined(__GNUC__)
    switch (isa) {
        case LimitIsa::Sse2: return kBlendBandSse2;
        case LimitIsa::Avx2: return kBlendBandAvx2 && __builtin_cpu_supports("avx2");
        case LimitIsa::Avx512:
            return kBlendBandAvx512 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl");
    }
#endif
    return isa == LimitIsa::Sse2 && kBlendBandSse2;
}

LimitIsa widestLimit() {
    for (LimitIsa isa : {LimitIsa::Avx512, LimitIsa::Avx2})
        if (limitAvailable(isa)) return isa;
    return LimitIsa::Sse2;
}

// The kernel pointer is called without a null test, so isa must be one limitAvailable accepts.
// stride counts pixels, not bytes.
void blendCovered(LimitIsa isa, const CoveredPixels& covered, uint32_t* pixels, int width, int height,
                  int stride, kit::BandPool& pool) {
    const BlendBand blend = isa == LimitIsa::Avx512 ? kBlendBandAvx512
                            : isa == LimitIsa::Avx2 ? kBlendBandAvx2
                                                    : kBlendBandSse2;
    // Rounded up, so a shorter last band takes the remaining rows.
    const int bands = (height + kit::kBandRows - 1) / kit::kBandRows;
    pool.forEachBand(bands, [&](int band) {
        const int y0 = band * kit::kBandRows, rows = std::min(kit::kBandRows, height - y0);
        // Bands cover separate rows, so threads never write the same pixel. The kernel splits each
        // count by band number: 10 pixels over 4 bands go 3, 3, 2, 2.
        blend(covered, pixels + long(y0) * stride, width, rows, stride, band, bands);
    });
}

}  // namespace bench
