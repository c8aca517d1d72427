// The same blend in AVX-512BW, sixteen pixels a register: what the widest x86 CPUs could
// reach. Compiled with -mavx512bw on x86-64; run only where the CPU has it.
#include "blend_limit_band.h"

#if defined(__AVX512BW__)
#include <immintrin.h>

namespace bench {
namespace {

struct Avx512Spans {
    template <int Layers>
    static void blendSolid(uint32_t* p, int n, const kit::Layer (&layers)[Layers]) {
        const __m512i zero = _mm512_setzero_si512();
        __m512i keep[Layers], bias[Layers];
        for (int l = 0; l < Layers; ++l) {
            keep[l] = _mm512_set1_epi16(short(255 - layers[l].alpha));
            const __m512i solid = _mm512_unpacklo_epi8(_mm512_set1_epi32(int(layers[l].solid)), zero);
            bias[l] = _mm512_add_epi16(_mm512_slli_epi16(solid, 8), _mm512_set1_epi16(128));
        }
        auto blend = [&](__m512i v) {
            for (int l = 0; l < Layers; ++l) {
                v = _mm512_mullo_epi16(v, keep[l]);
                v = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(v, bias[l]), _mm512_srli_epi16(v, 8)),
                                      8);
            }
            return v;
        };
        int i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m512i a = _mm512_loadu_si512(p + i);
            _mm512_storeu_si512(p + i, _mm512_packus_epi16(blend(_mm512_unpacklo_epi8(a, zero)),
                                                           blend(_mm512_unpackhi_epi8(a, zero))));
        }
        kit::Avx2Spans::blendSolid(p + i, n - i, layers);
    }
};

}  // namespace
const BlendBand kBlendBandAvx512 = blendBand<Avx512Spans>;
}  // namespace bench
#else
namespace bench {
const BlendBand kBlendBandAvx512 = nullptr;
}  // namespace bench
#endif
