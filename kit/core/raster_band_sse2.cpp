// The band drawer in SSE2: every x86-64, and the browser's SIMD where the build asks for it.
#include "core/raster_band.h"

namespace kit::raster {
#if defined(__SSE2__)
const DrawBand kDrawBandSse2 = BandPath<Sse2Spans>::drawBand;
#else
const DrawBand kDrawBandSse2 = nullptr;
#endif
}  // namespace kit::raster
