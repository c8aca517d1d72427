// One band's share of the blend limit over a span-kernel struct: for each shape, its count
// split evenly over the bands, blended as runs along the band's rows.
#pragma once

#include "blend_limit.h"
#include "core/raster_spans.h"

namespace bench {
namespace {

template <class Spans>
void blendBand(const CoveredPixels& covered, uint32_t* pixels, int width, int rows, int stride, int band,
               int bands) {
    const long area = long(width) * rows;
    long at = 0;  // where in the band the next run starts, row-major
    for (size_t k = 0; k < covered.count.size(); ++k) {
        long left = covered.count[k] / bands + (band < int(covered.count[k] % bands));
        const uint32_t c = covered.colour[k], alpha = c >> 24;
        const kit::Layer layer[1] = {{kit::mulChannels(c, alpha), alpha}};
        while (left > 0) {
            const int x = int(at % width), y = int(at / width);
            const int n = int(left < width - x ? left : width - x);
            Spans::blendSolid(pixels + long(y) * stride + x, n, layer);
            left -= n;
            at = (at + n) % area;
        }
    }
}

}  // namespace
}  // namespace bench
