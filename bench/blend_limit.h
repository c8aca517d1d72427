// The limit beside every row: the frame's covered pixels, each shape's own count, blended
// with the rasterizer's span arithmetic and nothing else — no coverage, no row set-up, one run
// per shape and band. Timed with SSE2 and with the widest instructions this CPU has, on the
// same band pool as the rasterizer, so that the ratio says how far the rasterizer is from
// what blending alone costs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/draw_list.h"

namespace kit {
class BandPool;
}

namespace bench {

// Pixels each shape gives coverage above zero, within a width x height image: discs and
// lines from their row extents, glyphs from their bitmaps.
struct CoveredPixels {
    std::vector<uint32_t> count, colour;  // colour: 0xAARRGGBB
    double total = 0, inDiscs = 0;
};
void countCovered(const kit::DrawList& list, int width, int height, CoveredPixels& out);

enum class LimitIsa { Sse2, Avx2, Avx512 };
const char* limitName(LimitIsa isa);
bool limitAvailable(LimitIsa isa);
LimitIsa widestLimit();

// Each shape's count blended in its colour, a share of it in every band of kBandRows rows.
void blendCovered(LimitIsa isa, const CoveredPixels& covered, uint32_t* pixels, int width, int height,
                  int stride, kit::BandPool& pool);

// One band's share, as each instruction set's file provides it (null where not built).
using BlendBand = void (*)(const CoveredPixels&, uint32_t* pixels, int width, int rows, int stride, int band,
                           int bands);
extern const BlendBand kBlendBandSse2, kBlendBandAvx2, kBlendBandAvx512;

}  // namespace bench
