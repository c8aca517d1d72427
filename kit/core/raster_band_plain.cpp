// The band drawer in plain C++, for any CPU. The page leaves it out (KIT_RASTER_NO_PLAIN): it
// runs only where WebAssembly has SIMD, so the SSE2 path always draws there.
#include "core/raster_band.h"

namespace kit::raster {
#if defined(KIT_RASTER_NO_PLAIN)
const DrawBand kDrawBandPlain = nullptr;
#else
const DrawBand kDrawBandPlain = BandPath<PlainSpans>::drawBand;
#endif
}  // namespace kit::raster
