// The CPU renderer: a frame's draw list rasterised into 32-bit pixels in memory, with the
// same coverage functions as the GL coverage renderer, so the two agree to the bit wherever
// a shape covers a pixel fully.
#pragma once

#include <cstdint>

#include "core/draw_list.h"

namespace kit {

class BandPool;

// Draws `list` into `pixels` (width x height, `stride` pixels from one row to the next, the
// top row first), each pixel 0xAARRGGBB in a native uint32_t: the layout of a 24- or 32-bit
// X11 image and of GL_BGRA / GL_UNSIGNED_INT_8_8_8_8_REV. One window unit is one pixel.
// Rows are drawn in bands by `pool`; the result does not depend on its thread count.
void rasterize(const DrawList& list, uint32_t* pixels, int width, int height, int stride, BandPool& pool);

}  // namespace kit
