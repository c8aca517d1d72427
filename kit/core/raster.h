// The CPU renderer: a frame's draw list rasterised into 32-bit pixels in memory, with the
// same coverage functions as the GL coverage renderer, so the two agree to the bit wherever
// a shape covers a pixel fully.
//
// Pipeline: clear to the background, then each shape in list order, source-over. A disc is
// the regular polygon of its resolution (vertices from 0 degrees), a line a strip one unit
// wide, a glyph its bitmap on whole pixels. Each scanline of a disc is a fully covered span,
// blended with one alpha, and a fringe on either side whose coverage is the GL program's:
// half a pixel plus the pixel centre's distance inside the edge, clamped to [0, 1]. Blending
// rounds as llvmpipe's 8-bit blend does (raster_spans.h).
//
// Stages (raster.cpp): prepare each shape once, pair each core with the disc under it, bin
// the shapes into bands of kBandRows rows, then draw the bands, each by one thread, every
// shape that touches it in list order (raster_band.h); the result does not depend on how many
// threads there are. The span kernels come in plain C++, SSE2, AVX2 and AVX-512
// (raster_spans.h), the widest the CPU has chosen at run time; all give the same pixels. Shapes with a non-finite
// coordinate, lines whose length overflows a float and discs of fewer than three sides draw
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/draw_list.h"

namespace kit {

class BandPool;

constexpr int kBandRows = 32;

// Draws `list` into `pixels` (width x height, `stride` pixels from one row to the next, the
// top row first), each pixel 0xAARRGGBB in a native uint32_t: the layout of a 24- or 32-bit
// X11 image and of GL_BGRA / GL_UNSIGNED_INT_8_8_8_8_REV. One window unit is one pixel.
// Rows are drawn in bands by `pool` (a frame with little to draw on the caller's thread
// alone); the result does not depend on its thread count.
// Rows 2^19 pixels apart or more are drawn by the plain path alone (and not at all where the
// build has none, as the page's). A zero-sized image draws nothing. Storage is kept between calls (one set
// for each calling thread), so a frame no larger than the one before allocates nothing. `lineWidth` widens
// lines for a list already scaled to a denser framebuffer's pixels, as the GL program's strip at that
// density: full coverage out to half the width less half a pixel, falling to none half a pixel beyond the
// width, never above the width. 1 is the plain strip.
void rasterize(const DrawList& list, uint32_t* pixels, int width, int height, int stride, BandPool& pool,
               float lineWidth = 1.0f);

// Bytes that rasterize keeps between frames for the calling thread.
size_t rasterStorageBytes();

// The instruction sets the span kernels come in, narrowest first.
enum class RasterIsa { Plain, Sse2, Avx2, Avx512 };

// Whether this build and CPU can draw with `isa`.
bool rasterIsaAvailable(RasterIsa isa);

// What rasterize draws with: the widest available unless set. setRasterIsa sets it, for every
// thread's next frame, and refuses (false) a set that is not available; limitRasterIsa sets
// the widest available up to the one named ("plain", "sse2", "avx2", "avx512"; another name changes
// nothing), as a platform does at start from its KIT_RASTER_ISA setting. Not to be called
// while a frame is drawn.
RasterIsa rasterIsa();
bool setRasterIsa(RasterIsa isa);
void limitRasterIsa(const char* name);

const char* rasterIsaName(RasterIsa isa);  // "plain", "sse2", "avx2", "avx512"

}  // namespace kit
