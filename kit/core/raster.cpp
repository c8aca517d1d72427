#include "core/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/band_pool.h"
#include "core/font.h"
#include "core/raster_frame.h"
#include "core/raster_spans.h"

namespace kit {

namespace {

using raster::Item;

inline uint32_t packed(Rgba8 c) {
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// ---- shapes, prepared once a frame --------------------------------------------------------

struct Target {
    int width, height;
    float lineWidth;
};

// What every disc of one resolution shares, worked out once a frame: a cosine costs several
// times more in some C runtimes (MinGW's) than a disc's whole preparation elsewhere.
struct Polygon {
    int sides;
    int normals;              // offset into Storage::normals
    double apothemPerRadius;  // cos(pi / sides)
};

struct Storage {
    std::vector<Item> items;
    std::vector<float> normals;  // (nx, ny) pairs, one table for each resolution in the frame
    std::vector<Polygon> polygons;
    std::vector<uint32_t> bandStart, bandItems;
    std::vector<uint32_t> narrow;  // an image narrower than the widest lane, drawn wider
};

int clampedRow(double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, double(limit))); }

// Edge normals of the polygon with vertices at angles 2 pi k / sides: the middle of edge k.
// The table wraps, one edge before the first and one after the last, so that any edge's
// neighbours lie beside it.
const Polygon& polygon(Storage& s, int sides) {
    for (const Polygon& p : s.polygons)
        if (p.sides == sides) return p;
    const double pi = 3.141592653589793;
    auto push = [&](int k) {
        const double a = ((k + sides) % sides + 0.5) * 2 * pi / sides;
        s.normals.push_back(static_cast<float>(std::cos(a)));
        s.normals.push_back(static_cast<float>(std::sin(a)));
    };
    push(-1);
    const int offset = static_cast<int>(s.normals.size());
    for (int k = 0; k <= sides; ++k) push(k);
    s.polygons.push_back({sides, offset, std::cos(pi / sides)});
    return s.polygons.back();
}

bool finite(const Shape& s) {
    const bool at = std::isfinite(s.at.x) && std::isfinite(s.at.y);
    switch (s.kind) {
        case ShapeKind::Disc: return at && std::isfinite(s.radius);
        case ShapeKind::Line: return at && std::isfinite(s.to.x) && std::isfinite(s.to.y);
        case ShapeKind::Glyph: break;
    }
    return at;
}

void colour(Item& it, Rgba8 c) {
    it.source = packed(c);
    it.alpha = c.a;
    it.alpha01 = c.a / 255.0f;
    it.solid = mulChannels(it.source, it.alpha);
}

bool prepareDisc(const Shape& s, Storage& st, const Target& t, Item& it) {
    if (s.resolution < 3) return false;
    const Polygon& p = polygon(st, s.resolution);
    const double r = std::fabs(s.radius);
    it.x = s.at.x;
    it.y = s.at.y;
    it.disc.apothem = static_cast<float>(r * p.apothemPerRadius);
    // A polygon within 1/32 of a pixel of the circle halfway between its apothem and its
    // radius (the sketch's, all of them) has its fringe from that circle: a square root
    // rather than a search for the nearest edge, which is most of a fringe pixel's cost.
    const double stray = (r - double(it.disc.apothem)) / 2;
    it.disc.round = stray <= 1.0 / 32 ? static_cast<float>(r - stray) : 0.0f;
    const double inner = double(it.disc.apothem) - 0.5, outer = r + 0.5;
    it.disc.inner2 = inner > 0 ? float(inner * inner) : -1.0f;
    it.disc.outer2 = float(outer * outer);
    if (s.at.x + outer <= 0 || s.at.x - outer >= t.width) return false;
    it.top = clampedRow(std::ceil(s.at.y - outer - 0.5), t.height);
    it.bottom = clampedRow(std::floor(s.at.y + outer - 0.5) + 1, t.height);
    it.disc.sides = s.resolution;
    it.disc.normals = p.normals;
    return true;
}

bool prepareLine(const Shape& s, const Target& t, Item& it) {
    const float dx = s.to.x - s.at.x, dy = s.to.y - s.at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0 || !std::isfinite(length)) return false;  // ends so far apart their distance overflows
    it.x = s.at.x;
    it.y = s.at.y;
    it.line.ux = dx / length;
    it.line.uy = dy / length;
    it.line.length = length;
    it.line.reach = 0.5f * t.lineWidth + 0.5f;
    it.line.cover = std::min(t.lineWidth, 1.0f);
    it.line.beyond = length + 0.5f;
    it.line.most = std::min(length, 1.0f);
    // The strip's reach: half a pixel beyond each end, half the width and half a pixel either side.
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (double along : {-0.5, double(length) + 0.5})
        for (double across : {-double(it.line.reach), double(it.line.reach)}) {
            const double x = s.at.x + it.line.ux * along - it.line.uy * across,
                         y = s.at.y + it.line.uy * along + it.line.ux * across;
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
    const float left = std::ceil(s.at.x - 0.5f), top = std::ceil(s.at.y - 0.5f);
    if (left + kFont.width <= 0 || left >= t.width) return false;
    it.x = left;
    it.y = top;
    it.glyph = glyphIndex(s.glyph);
    it.top = clampedRow(top, t.height);
    it.bottom = clampedRow(double(top) + kFont.height, t.height);
    return true;
}

Storage& storage() {
    thread_local Storage s;
    return s;
}

template <class T>
size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

// ---- the stages ------------------------------------------------------------------------

// Each shape that can draw, its rows and colour worked out once for all bands.
void prepare(const DrawList& list, const Target& t, Storage& st) {
    st.items.clear();
    st.normals.clear();
    st.polygons.clear();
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
}

// A disc followed by a core at its centre, wholly inside its fully covered part: drawn
// together, a row of both at a time.
void pairCores(std::vector<Item>& items) {
    for (size_t k = 0; k + 1 < items.size(); ++k) {
        Item &disc = items[k], &core = items[k + 1];
        // Same centre, so the same rows' dy; inner2 >= outer2 puts the core's pixel bounds
        // within the disc's full span (sqrt and the bounds are monotonic).
        if (disc.kind == ShapeKind::Disc && core.kind == ShapeKind::Disc && !disc.drawnWithDisc &&
            disc.x == core.x && disc.y == core.y && core.disc.outer2 <= disc.disc.inner2)
            disc.coreFollows = core.drawnWithDisc = true;
    }
}

// Each band's shapes, in list order: counted, then placed.
void binIntoBands(int bands, Storage& st) {
    st.bandStart.assign(size_t(bands) + 1, 0);
    for (const Item& it : st.items)
        for (int b = it.top / kBandRows; b <= (it.bottom - 1) / kBandRows; ++b) ++st.bandStart[b + 1];
    for (int b = 0; b < bands; ++b) st.bandStart[b + 1] += st.bandStart[b];
    st.bandItems.resize(st.bandStart[bands]);
    // Where the next item of each band goes: bandStart shifted down one.
    uint32_t* cursor = st.bandStart.data();
    for (uint32_t k = 0; k < st.items.size(); ++k) {
        const Item& it = st.items[k];
        for (int b = it.top / kBandRows; b <= (it.bottom - 1) / kBandRows; ++b) st.bandItems[cursor[b]++] = k;
    }
    // cursor[b] now holds the old bandStart[b + 1]; shift back.
    for (int b = bands; b > 0; --b) st.bandStart[b] = st.bandStart[b - 1];
    st.bandStart[0] = 0;
}

// ---- which instruction set draws ----------------------------------------------------------

raster::DrawBand drawerOf(RasterIsa isa) {
    switch (isa) {
        case RasterIsa::Plain: return raster::kDrawBandPlain;
        case RasterIsa::Sse2: return raster::kDrawBandSse2;
        case RasterIsa::Avx2: return raster::kDrawBandAvx2;
        case RasterIsa::Avx512: return raster::kDrawBandAvx512;
    }
    return nullptr;
}

bool cpuHas(RasterIsa isa) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if (isa == RasterIsa::Avx512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    if (isa == RasterIsa::Avx2) return __builtin_cpu_supports("avx2");
    if (isa == RasterIsa::Sse2) return __builtin_cpu_supports("sse2");
#endif
    (void)isa;
    return true;  // what the build has, the target has
}

constexpr RasterIsa kWidestFirst[] = {RasterIsa::Avx512, RasterIsa::Avx2, RasterIsa::Sse2, RasterIsa::Plain};

RasterIsa widestAvailable(RasterIsa most) {
    for (RasterIsa isa : kWidestFirst)
        if (isa <= most && rasterIsaAvailable(isa)) return isa;
    return RasterIsa::Plain;
}

std::atomic<int> chosenIsa{-1};

constexpr int kWidestLanes = 16;  // AVX-512's

}  // namespace

bool rasterIsaAvailable(RasterIsa isa) { return drawerOf(isa) && cpuHas(isa); }

RasterIsa rasterIsa() {
    int isa = chosenIsa.load(std::memory_order_relaxed);
    if (isa < 0) {
        int unset = -1;
        chosenIsa.compare_exchange_strong(unset, int(widestAvailable(RasterIsa::Avx512)));
        isa = chosenIsa.load(std::memory_order_relaxed);
    }
    return RasterIsa(isa);
}

bool setRasterIsa(RasterIsa isa) {
    if (!rasterIsaAvailable(isa)) return false;
    chosenIsa.store(int(isa), std::memory_order_relaxed);
    return true;
}

void limitRasterIsa(const char* name) {
    if (!name) return;
    for (RasterIsa isa : kWidestFirst)
        if (std::strcmp(name, rasterIsaName(isa)) == 0) setRasterIsa(widestAvailable(isa));
}

const char* rasterIsaName(RasterIsa isa) {
    switch (isa) {
        case RasterIsa::Plain: return "plain";
        case RasterIsa::Sse2: return "sse2";
        case RasterIsa::Avx2: return "avx2";
        case RasterIsa::Avx512: return "avx512";
    }
    return "?";
}

void rasterize(const DrawList& list, uint32_t* pixels, int width, int height, int stride, BandPool& pool,
               float lineWidth) {
    if (width <= 0 || height <= 0 || !pixels) return;
    Storage& st = storage();
    // The wider lanes place their windows and blocks within a row: an image narrower than the
    // widest lane's register is drawn into one that wide and its columns copied back, the same
    // pixels, as a pixel's value does not depend on how far the row goes on.
    if (width < kWidestLanes) {
        st.narrow.resize(size_t(kWidestLanes) * size_t(height));
        rasterize(list, st.narrow.data(), kWidestLanes, height, kWidestLanes, pool, lineWidth);
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels + size_t(y) * stride, st.narrow.data() + size_t(y) * kWidestLanes,
                        size_t(width) * sizeof(uint32_t));
        return;
    }
    const Target t{width, height, lineWidth};
    prepare(list, t, st);
    pairCores(st.items);
    const int bands = (height + kBandRows - 1) / kBandRows;
    binIntoBands(bands, st);

    const raster::Bands work{pixels,
                             width,
                             height,
                             stride,
                             packed(list.background),
                             st.items.data(),
                             st.normals.data(),
                             st.bandStart.data(),
                             st.bandItems.data()};
    const raster::DrawBand draw =
        stride < raster::kWidestLanesStride ? drawerOf(rasterIsa()) : raster::kDrawBandPlain;
    if (!draw) return;  // the page, whose canvas is never so wide, has no plain path
    // A frame whose shapes touch fewer rows than the image has (text alone, a few small
    // shapes) costs little more than its clear: waking the pool's threads would cost more
    // CPU than they save.
    size_t shapeRows = 0;
    for (const Item& it : st.items) shapeRows += size_t(it.bottom - it.top);
    if (shapeRows < size_t(height)) {
        for (int band = 0; band < bands; ++band) draw(work, band);
        return;
    }
    pool.forEachBand(bands, [&](int band) { draw(work, band); });
}

size_t rasterStorageBytes() {
    const Storage& s = storage();
    return sizeof(Storage) + bytesOf(s.items) + bytesOf(s.normals) + bytesOf(s.polygons) +
           bytesOf(s.bandStart) + bytesOf(s.bandItems) + bytesOf(s.narrow);
}

}  // namespace kit
