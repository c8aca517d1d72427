// The band drawer in AVX-512 (F, BW and VL), compiled with those flags on x86-64 and chosen
// at run time only where the CPU has them (raster.cpp).
// GCC 12's AVX-512 headers start masked conversions from _mm512_undefined_*, which its own
// -Wuninitialized then reports at every use (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "core/raster_band.h"

namespace kit::raster {
#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
const DrawBand kDrawBandAvx512 = BandPath<Avx512Spans>::drawBand;
#else
const DrawBand kDrawBandAvx512 = nullptr;
#endif
}  // namespace kit::raster
