// The band drawer in AVX2, compiled with -mavx2 on x86-64 and chosen at run time only where
// the CPU has it (raster.cpp).
#include "core/raster_band.h"

namespace kit::raster {
#if defined(__AVX2__)
const DrawBand kDrawBandAvx2 = BandPath<Avx2Spans>::drawBand;
#else
const DrawBand kDrawBandAvx2 = nullptr;
#endif
}  // namespace kit::raster
