// The band drawer in plain C++, for any CPU.
#include "core/raster_band.h"

namespace kit::raster {
const DrawBand kDrawBandPlain = BandPath<PlainSpans>::drawBand;
}  // namespace kit::raster
