/*
 * Provides the SSE2 blend kernel, or null without that instruction set.
 */
#include "blend_limit_band.h"

namespace bench {
#if defined(__SSE2__)
const BlendBand kBlendBandSse2 = blendBand<kit::Sse2Spans>;
#else
const BlendBand kBlendBandSse2 = nullptr;
#endif
}  // namespace bench
