// Compiled with -mavx2 on x86-64; run only where the CPU has it.
#include "blend_limit_band.h"

namespace bench {
#if defined(__AVX2__)
const BlendBand kBlendBandAvx2 = blendBand<kit::Avx2Spans>;
#else
const BlendBand kBlendBandAvx2 = nullptr;
#endif
}  // namespace bench
