// The same blend at AVX-512's width, the kit's own sixteen-pixel kernel: what the widest x86
// CPUs could reach. Compiled with AVX-512 F, BW and VL on x86-64; run only where the CPU has
// them.
#include "blend_limit_band.h"

namespace bench {
#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
const BlendBand kBlendBandAvx512 = blendBand<kit::Avx512Spans>;
#else
const BlendBand kBlendBandAvx512 = nullptr;
#endif
}  // namespace bench
