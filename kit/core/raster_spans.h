// The rasterizer's span kernels, one struct per instruction set, side by side: PlainSpans (any
// CPU), Sse2Spans (and the browser's 128-bit SIMD through it), Avx2Spans, Avx512Spans. Each
// fills and blends runs of pixels and evaluates coverage in `kLanes` float lanes; the band
// code in raster_band.h is written over these, so every path computes each pixel's coverage
// with the same float operations in the same order and all give the same pixels.
//
// A new instruction set touches, besides its struct here (every member the band code calls
// on Avx2Spans, at its own width):
//   kit/core/raster_band_<set>.cpp   its band drawer, null where the compiler lacks the set
//   kit/core/raster_frame.h          the drawer's declaration
//   kit/core/raster.h, raster.cpp    RasterIsa, its name, its place in the widest-first list
//                                    and the default, the drawer's lookup and the CPU check
//   kit/core/raster_band.h           Pending's slack (at least kLanes) and the alignment of
//                                    the per-lane arrays (a register's width)
//   kit/core/CMakeLists.txt          the file in kit_core, in the sources built without fused
//                                    multiply-adds, its own compiler flags on that file alone
//   tests/unit/raster_paths_test.cpp, tests/unit/tools/raster_digests.cpp   the list of sets
//   tests/unit/CMakeLists.txt        the rasterizer tests' rerun with KIT_RASTER_ISA=<set>
//   bench/limit_bench.cpp            the lane beside the blend limit of its width; a
//                                    bench/blend_limit_<set>.cpp where there is none yet
//   docs/platforms.md                KIT_RASTER_ISA's values
//
// Blending rounds as llvmpipe's 8-bit blend does:
//     out = mul(source, alpha) + mul(destination, 255 - alpha)
//     mul(x, y) = (x y + (x y >> 8) + 128) >> 8
// per channel, alpha included; a partly covered pixel's alpha is its 8-bit level rounded to
// the nearest, halves to even, as the GL program's normalised output is.
//
// Everything here has internal linkage: the file is compiled once per instruction set, with
// that set's compiler flags, and no copy may leak into another's.
#pragma once

#include <math.h>
#include <stdint.h>

#include "core/raster_frame.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#endif
#if defined(__AVX2__) || defined(__AVX512F__)
#include <immintrin.h>
#endif

namespace kit {
namespace {

// The per-row helpers run a few hundred thousand times a frame on a pixel or two each: a call
// apiece would cost as much as their work.
// And work done once for many pixels is kept out of line, where a copy at each caller would
// only grow the code.
#if defined(__GNUC__)
#define KIT_ROW_INLINE __attribute__((always_inline)) inline
#define KIT_OUT_OF_LINE __attribute__((noinline))
#else
#define KIT_ROW_INLINE inline
#define KIT_OUT_OF_LINE
#endif

// Each 8-bit channel of p times k / 255, rounded as llvmpipe's blend rounds: two channels
// at a time in 16-bit lanes, which never carry into each other (x y + (x y >> 8) + 128 is
// at most 65407).
KIT_ROW_INLINE uint32_t mulChannels(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00FF00FFu) * k, ag = ((p >> 8) & 0x00FF00FFu) * k;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// The two products never sum past 255 in any channel, so plain addition is exact.
KIT_ROW_INLINE uint32_t blendPixel(uint32_t destination, uint32_t source, uint32_t alpha) {
    return mulChannels(source, alpha) + mulChannels(destination, 255 - alpha);
}

// What one shape adds where it covers a pixel fully: mulChannels(source, alpha) and alpha.
struct Layer {
    uint32_t solid, alpha;
};

// ---- plain C++ ------------------------------------------------------------------------

// One lane: the plain path, which works pixel by pixel along each row.
struct PlainSpans {
    static constexpr int kLanes = 1;
    using F = float;
    using M = bool;

    static F splat(float v) { return v; }
    static F lanesFrom(int first) { return float(first); }  // first, first + 1, ... as floats
    static F add(F a, F b) { return a + b; }
    static F sub(F a, F b) { return a - b; }
    static F mul(F a, F b) { return a * b; }
    static F min(F a, F b) { return a < b ? a : b; }  // as minps and maxps, for every path alike
    static F max(F a, F b) { return a > b ? a : b; }
    static F abs(F a) { return fabsf(a); }
    static M greater(F a, F b) { return a > b; }
    static M atLeast(F a, F b) { return a >= b; }
    static M less(F a, F b) { return a < b; }
    static M both(M a, M b) { return a && b; }  // a lane in a and in b
    static F where(M m, F v) { return m ? v : 0.0f; }
    static F select(M m, F a, F b) { return m ? a : b; }
    static F sqrt(F v) { return sqrtf(v); }
    using I = int32_t;
    static I truncated(F v) { return I(v); }
    static F fromInts(I v) { return float(v); }
    // Toward zero as a whole float, for values an int holds.
    static F towardZero(F v) { return float(I(v)); }
    static void storeInts(int32_t* out, I v) { *out = v; }

    static void fill(uint32_t* p, int n, uint32_t value) {
        for (int i = 0; i < n; ++i) p[i] = value;
    }

    // Runs under one layer or more, blended in turn: a core drawn over the disc under it
    // takes one pass over their shared pixels.
    template <int Layers>
    static KIT_ROW_INLINE void blendSolid(uint32_t* p, int n, const Layer (&layers)[Layers]) {
        for (int i = 0; i < n; ++i)
            for (const Layer& l : layers) p[i] = l.solid + mulChannels(p[i], 255 - l.alpha);
    }

    // One pixel at its own alpha: `level` in 8-bit units before rounding (to even, as every
    // path rounds), 0 where the pixel is to be left as it is.
    static KIT_ROW_INLINE void blendLevels(uint32_t* p, F level, uint32_t source) {
        if (level > 0) *p = blendPixel(*p, source, uint32_t(nearbyintf(level)));
    }
};

// ---- SSE2 -----------------------------------------------------------------------------

#if defined(__SSE2__)
struct Sse2Spans {
    static constexpr int kLanes = 4;
    using F = __m128;
    using M = __m128;
    using I = __m128i;  // 32-bit integers or pixels

    static F splat(float v) { return _mm_set1_ps(v); }
    static F lanesFrom(int first) {
        return _mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(first)), _mm_set_ps(3, 2, 1, 0));
    }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    // The browser's SSE2 makes minps and maxps of a compare and a select; its own pmin and
    // pmax are the same operation (a < b ? a : b, b where either is NaN) in one.
#if defined(__wasm_simd128__)
    static F min(F a, F b) { return F(wasm_f32x4_pmin(v128_t(b), v128_t(a))); }
    static F max(F a, F b) { return F(wasm_f32x4_pmax(v128_t(b), v128_t(a))); }
#else
    static F min(F a, F b) { return _mm_min_ps(a, b); }
    static F max(F a, F b) { return _mm_max_ps(a, b); }
#endif
    static F abs(F a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
    static M greater(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static M atLeast(F a, F b) { return _mm_cmpge_ps(a, b); }
    static M less(F a, F b) { return _mm_cmplt_ps(a, b); }
    static M both(M a, M b) { return _mm_and_ps(a, b); }
    static unsigned bits(M m) { return unsigned(_mm_movemask_ps(m)); }  // lane l in bit l
    static F where(M m, F v) { return _mm_and_ps(m, v); }
#if defined(__wasm_simd128__)
    static F select(M m, F a, F b) { return F(wasm_v128_bitselect(v128_t(a), v128_t(b), v128_t(m))); }
#else
    static F select(M m, F a, F b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
#endif
    static F div(F a, F b) { return _mm_div_ps(a, b); }
    // a / b to 12 bits or better, where an estimate serves: the rounding of the reciprocal
    // differs between CPUs. The browser has no reciprocal and divides.
#if defined(__wasm_simd128__)
    static F roughDiv(F a, F b) { return _mm_div_ps(a, b); }
#else
    static F roughDiv(F a, F b) { return _mm_mul_ps(a, _mm_rcp_ps(b)); }
#endif
    static I loadInts(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const I*>(p)); }
    static void storePixels(uint32_t* p, I v) { _mm_storeu_si128(reinterpret_cast<I*>(p), v); }
    static I splatInt(int v) { return _mm_set1_epi32(v); }
    static I andInts(I a, I b) { return _mm_and_si128(a, b); }
    static I addInts(I a, I b) { return _mm_add_epi32(a, b); }
    template <int Bits>
    static I rightShift(I v) {
        return _mm_srli_epi32(v, Bits);
    }
    // Each lane times k, for products below 2^24: exact in floats, which SSE2 multiplies four
    // at a time where its integers take two; the browser's SIMD multiplies the integers.
#if defined(__wasm_simd128__)
    static I mulInts(I v, int k) { return I(wasm_i32x4_mul(v128_t(v), wasm_i32x4_splat(k))); }
#else
    static I mulInts(I v, int k) { return truncated(_mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(float(k)))); }
#endif
    static F sqrt(F v) { return _mm_sqrt_ps(v); }
    // Toward zero, and to the nearest (halves to even), for values an int holds.
#if defined(__wasm_simd128__)
    // The browser's SSE2 converts lane by lane through a library call, and its own saturating
    // conversion costs a run of checks. Every value converted here lies within 2^22 (images
    // are narrower than kWidestLanesStride, levels at most 255), where a sum with 1.5 * 2^23
    // is that value rounded to even, as a whole number in the float's low bits.
    static_assert(raster::kWidestLanesStride <= 1 << 22, "coordinates within 2^22");
    static v128_t wholeInLowBits(F v) { return wasm_f32x4_add(v128_t(v), wasm_f32x4_splat(12582912.0f)); }
    static I truncated(F v) { return rounded(F(wasm_f32x4_trunc(v128_t(v)))); }
    static I rounded(F v) { return I(wasm_i32x4_sub(wholeInLowBits(v), wasm_i32x4_splat(0x4B400000))); }
#else
    static I truncated(F v) { return _mm_cvttps_epi32(v); }
    static I rounded(F v) { return _mm_cvtps_epi32(v); }  // the current rounding: to even
#endif
    static F fromInts(I v) { return _mm_cvtepi32_ps(v); }
#if defined(__wasm_simd128__)
    static F towardZero(F v) { return F(wasm_f32x4_trunc(v128_t(v))); }
#else
    static F towardZero(F v) { return fromInts(truncated(v)); }  // SSE2 rounds only through ints
#endif
    static void storeInts(int32_t* out, I v) { _mm_storeu_si128(reinterpret_cast<I*>(out), v); }

    // Each lane's pixel, base[offsets[lane]], and back.
    static I gather(const uint32_t* base, const int32_t* offsets) {
        return _mm_set_epi32(int(base[offsets[3]]), int(base[offsets[2]]), int(base[offsets[1]]),
                             int(base[offsets[0]]));
    }
    static void store(uint32_t* out, I v) { _mm_storeu_si128(reinterpret_cast<I*>(out), v); }

    // For each lane's k, the four floats from pairs + 2 k: (x, y) of pairs k and k + 1, one
    // register each. A load a lane and a transpose.
    static KIT_ROW_INLINE void pairsFrom(const float* pairs, I k, F (&out)[4]) {
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<I*>(at), _mm_add_epi32(k, k));
        const F r0 = _mm_loadu_ps(pairs + at[0]), r1 = _mm_loadu_ps(pairs + at[1]),
                r2 = _mm_loadu_ps(pairs + at[2]), r3 = _mm_loadu_ps(pairs + at[3]);
        const F t0 = _mm_unpacklo_ps(r0, r1), t1 = _mm_unpacklo_ps(r2, r3), t2 = _mm_unpackhi_ps(r0, r1),
                t3 = _mm_unpackhi_ps(r2, r3);
        out[0] = _mm_movelh_ps(t0, t1), out[1] = _mm_movehl_ps(t1, t0);
        out[2] = _mm_movelh_ps(t2, t3), out[3] = _mm_movehl_ps(t3, t2);
    }

    static void storeFloats(float* out, F v) { _mm_storeu_ps(out, v); }

    // Tiles: a window of four pixels on each of kLanes / 4 rows a register. spread<P>: lane l
    // takes v's lane P kLanes / 4 + l / 4, the row of its window; windowLanes: l mod 4, its
    // column within the window.
    template <int P>
    static F spread(F v) {
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(P, P, P, P));
    }
    static F windowLanes() { return _mm_setr_ps(0, 1, 2, 3); }
    static I loadWindows(uint32_t* const (&at)[1]) { return loadInts(at[0]); }
    static void storeWindows(uint32_t* const (&at)[1], I v) { storePixels(at[0], v); }

    // The background, four pixels a store: the loop fill_n makes of it at -O2 stores one at a
    // time, and an idle frame is nearly all clear.
    static void fill(uint32_t* p, int n, uint32_t value) {
        int i = 0;
        const __m128i v = _mm_set1_epi32(int(value));
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        for (; i < n; ++i) p[i] = value;
    }

    template <int Layers>
    static KIT_ROW_INLINE void blendSolid(uint32_t* p, int n, const Layer (&layers)[Layers]) {
        // The layer's solid channel rides above the rounding half, 256 solid + 128, and comes
        // out of the shift as an addition would: no lane passes 65408, as solid <= alpha.
        const __m128i zero = _mm_setzero_si128();
        __m128i keep[Layers], bias[Layers];
        for (int l = 0; l < Layers; ++l) {
            keep[l] = _mm_set1_epi16(short(255 - layers[l].alpha));
            const __m128i solid = _mm_unpacklo_epi8(_mm_set1_epi32(int(layers[l].solid)), zero);
            bias[l] = _mm_add_epi16(_mm_slli_epi16(solid, 8), _mm_set1_epi16(128));
        }
        auto blend = [&](__m128i v) {  // two pixels in 16-bit lanes
            for (int l = 0; l < Layers; ++l) {
                v = _mm_mullo_epi16(v, keep[l]);
                v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, bias[l]), _mm_srli_epi16(v, 8)), 8);
            }
            return v;
        };
        auto four = [&](__m128i a) {
            return _mm_packus_epi16(blend(_mm_unpacklo_epi8(a, zero)), blend(_mm_unpackhi_epi8(a, zero)));
        };
        // Spans are short (a disc under a core leaves three a row): rather than a tail pixel
        // by pixel, the last block overlaps the one before, both blended from the pixels as
        // they were, so the pixels they share come out the same either way.
        __m128i* q = reinterpret_cast<__m128i*>(p);
        if (n >= 4) {
            __m128i* lastAt = reinterpret_cast<__m128i*>(p + n - 4);
            const __m128i last = four(_mm_loadu_si128(lastAt));
            for (int i = 0; i + 4 < n; i += 4, ++q) _mm_storeu_si128(q, four(_mm_loadu_si128(q)));
            _mm_storeu_si128(lastAt, last);
        } else if (n >= 2) {
            auto two = [&](const void* at) {
                const __m128i v =
                    blend(_mm_unpacklo_epi8(_mm_loadl_epi64(static_cast<const __m128i*>(at)), zero));
                return _mm_packus_epi16(v, v);
            };
            const __m128i last = two(p + n - 2);
            if (n > 2) _mm_storel_epi64(q, two(p));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 2), last);
        } else if (n == 1) {
            const __m128i v = blend(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p[0])), zero));
            p[0] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        }
    }

    // Four pixels, each at its own alpha: `levels` in 8-bit units before rounding, 0 where a
    // pixel is to be left as it is.
    static KIT_ROW_INLINE I blendLevels(I d, F levels, uint32_t source) {
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
#if defined(__wasm_simd128__)
        // Each pixel's alpha from the low half of its lane, in all four of its 16-bit channels.
        const v128_t a = wholeInLowBits(levels);
        const __m128i alo = __m128i(wasm_i8x16_shuffle(a, a, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
        const __m128i ahi =
            __m128i(wasm_i8x16_shuffle(a, a, 8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
#else
        const __m128i a = rounded(levels);
        const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(a, a), _mm_packs_epi32(a, a));
        const __m128i alo = _mm_unpacklo_epi32(pairs, pairs), ahi = _mm_unpackhi_epi32(pairs, pairs);
#endif
        const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(int(source)), zero);
        auto scale = [&](__m128i v, __m128i k) {
            v = _mm_mullo_epi16(v, k);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half), 8);
        };
        const __m128i lo =
            _mm_add_epi16(scale(src, alo), scale(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo)));
        const __m128i hi =
            _mm_add_epi16(scale(src, ahi), scale(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi)));
        return _mm_packus_epi16(lo, hi);
    }
};
#endif

// ---- AVX2 -----------------------------------------------------------------------------

#if defined(__AVX2__)
struct Avx2Spans {
    static constexpr int kLanes = 8;
    using F = __m256;
    using M = __m256;
    using I = __m256i;

    static F splat(float v) { return _mm256_set1_ps(v); }
    static F lanesFrom(int first) {
        return _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_set1_epi32(first)),
                             _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0));
    }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F min(F a, F b) { return _mm256_min_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static F abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static M greater(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static M atLeast(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
    static M less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static M both(M a, M b) { return _mm256_and_ps(a, b); }
    static unsigned bits(M m) { return unsigned(_mm256_movemask_ps(m)); }
    static F where(M m, F v) { return _mm256_and_ps(m, v); }
    static F select(M m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
    static F div(F a, F b) { return _mm256_div_ps(a, b); }
    static F roughDiv(F a, F b) { return _mm256_mul_ps(a, _mm256_rcp_ps(b)); }
    static I loadInts(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const I*>(p)); }
    static void storePixels(uint32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<I*>(p), v); }
    static I splatInt(int v) { return _mm256_set1_epi32(v); }
    static I andInts(I a, I b) { return _mm256_and_si256(a, b); }
    static I addInts(I a, I b) { return _mm256_add_epi32(a, b); }
    template <int Bits>
    static I rightShift(I v) {
        return _mm256_srli_epi32(v, Bits);
    }
    static I mulInts(I v, int k) { return _mm256_mullo_epi32(v, _mm256_set1_epi32(k)); }
    static F sqrt(F v) { return _mm256_sqrt_ps(v); }
    static I truncated(F v) { return _mm256_cvttps_epi32(v); }
    static F fromInts(I v) { return _mm256_cvtepi32_ps(v); }
    static F towardZero(F v) { return _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static void storeInts(int32_t* out, I v) { _mm256_storeu_si256(reinterpret_cast<I*>(out), v); }

    static I gather(const uint32_t* base, const int32_t* offsets) {
        // Loads: on some CPUs they cost less than a gather.
        return _mm256_setr_epi32(int(base[offsets[0]]), int(base[offsets[1]]), int(base[offsets[2]]),
                                 int(base[offsets[3]]), int(base[offsets[4]]), int(base[offsets[5]]),
                                 int(base[offsets[6]]), int(base[offsets[7]]));
    }
    static void store(uint32_t* out, I v) { _mm256_storeu_si256(reinterpret_cast<I*>(out), v); }

    // As Sse2Spans::pairsFrom, lanes 0 to 3 in the low halves and 4 to 7 in the high: loads
    // and shuffles cost less than gathers.
    static KIT_ROW_INLINE void pairsFrom(const float* pairs, I k, F (&out)[4]) {
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<I*>(at), _mm256_add_epi32(k, k));
        // Written out rather than looped: a loop here is kept as one, its rows spilled.
        auto lanes = [&](int l) {
            return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(pairs + at[l])),
                                        _mm_loadu_ps(pairs + at[l + 4]), 1);
        };
        const F r0 = lanes(0), r1 = lanes(1), r2 = lanes(2), r3 = lanes(3);
        const F t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3),
                t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
        auto low = [](F a, F b) {
            return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
        };
        auto high = [](F a, F b) {
            return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
        };
        out[0] = low(t0, t1), out[1] = high(t0, t1), out[2] = low(t2, t3), out[3] = high(t2, t3);
    }

    static void storeFloats(float* out, F v) { _mm256_storeu_ps(out, v); }

    // Tiles as Sse2Spans', two rows a register.
    template <int P>
    static F spread(F v) {
        return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(2 * P, 2 * P, 2 * P, 2 * P, 2 * P + 1, 2 * P + 1,
                                                             2 * P + 1, 2 * P + 1));
    }
    static F windowLanes() { return _mm256_setr_ps(0, 1, 2, 3, 0, 1, 2, 3); }
    static I loadWindows(uint32_t* const (&at)[2]) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0]))),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[1])), 1);
    }
    static void storeWindows(uint32_t* const (&at)[2], I v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[0]), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[1]), _mm256_extracti128_si256(v, 1));
    }

    static void fill(uint32_t* p, int n, uint32_t value) {
        int i = 0;
        const __m256i v = _mm256_set1_epi32(int(value));
        for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
        Sse2Spans::fill(p + i, n - i, value);
    }

    template <int Layers>
    static KIT_ROW_INLINE void blendSolid(uint32_t* p, int n, const Layer (&layers)[Layers]) {
        // As Sse2Spans::blendSolid, eight pixels a register; unpacking and packing both work
        // within 128-bit halves, so the pixels come back in their order.
        const __m256i zero = _mm256_setzero_si256();
        __m256i keep[Layers], bias[Layers];
        for (int l = 0; l < Layers; ++l) {
            keep[l] = _mm256_set1_epi16(short(255 - layers[l].alpha));
            const __m256i solid = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(layers[l].solid)), zero);
            bias[l] = _mm256_add_epi16(_mm256_slli_epi16(solid, 8), _mm256_set1_epi16(128));
        }
        auto blend = [&](__m256i v) {
            for (int l = 0; l < Layers; ++l) {
                v = _mm256_mullo_epi16(v, keep[l]);
                v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, bias[l]), _mm256_srli_epi16(v, 8)),
                                      8);
            }
            return v;
        };
        auto eight = [&](__m256i a) {
            return _mm256_packus_epi16(blend(_mm256_unpacklo_epi8(a, zero)),
                                       blend(_mm256_unpackhi_epi8(a, zero)));
        };
        if (n < 8) {
            Sse2Spans::blendSolid(p, n, layers);
            return;
        }
        // The last block overlapping the one before, as in Sse2Spans::blendSolid.
        __m256i* lastAt = reinterpret_cast<__m256i*>(p + n - 8);
        const __m256i last = eight(_mm256_loadu_si256(lastAt));
        __m256i* q = reinterpret_cast<__m256i*>(p);
        for (int i = 0; i + 8 < n; i += 8, ++q) _mm256_storeu_si256(q, eight(_mm256_loadu_si256(q)));
        _mm256_storeu_si256(lastAt, last);
    }

    static KIT_ROW_INLINE I blendLevels(I d, F levels, uint32_t source) {
        const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255),
                      half = _mm256_set1_epi16(128);
        const __m256i a = _mm256_cvtps_epi32(levels);  // the current rounding: to even
        // Each pixel's alpha in all four of its 16-bit channels, laid out as unpacking lays the
        // pixels: within each half, pixels 0 and 1 low, 2 and 3 high.
        const __m256i twice = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i alo = _mm256_unpacklo_epi32(twice, twice), ahi = _mm256_unpackhi_epi32(twice, twice);
        const __m256i src = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(source)), zero);
        auto scale = [&](__m256i v, __m256i k) {
            v = _mm256_mullo_epi16(v, k);
            return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), half), 8);
        };
        const __m256i lo = _mm256_add_epi16(
            scale(src, alo), scale(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alo)));
        const __m256i hi = _mm256_add_epi16(
            scale(src, ahi), scale(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, ahi)));
        return _mm256_packus_epi16(lo, hi);
    }
};
#endif

// ---- AVX-512 (F, BW, VL) ----------------------------------------------------------------

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
// Sixteen lanes, masks in mask registers; short spans and the image's last pixels take a
// masked load and store rather than a block moved back or a tail pixel by pixel.
struct Avx512Spans {
    static constexpr int kLanes = 16;
    using F = __m512;
    using M = __mmask16;
    using I = __m512i;

    static F splat(float v) { return _mm512_set1_ps(v); }
    static F lanesFrom(int first) {
        return _mm512_add_ps(_mm512_cvtepi32_ps(_mm512_set1_epi32(first)),
                             _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F min(F a, F b) { return _mm512_min_ps(a, b); }
    static F max(F a, F b) { return _mm512_max_ps(a, b); }
    static F abs(F a) {
        return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7FFFFFFF)));
    }
    static M greater(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
    static M atLeast(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
    static M less(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    static M both(M a, M b) { return M(a & b); }
    static unsigned bits(M m) { return m; }
    static F where(M m, F v) { return _mm512_maskz_mov_ps(m, v); }
    static F select(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
    static F div(F a, F b) { return _mm512_div_ps(a, b); }
    static F roughDiv(F a, F b) { return _mm512_mul_ps(a, _mm512_rcp14_ps(b)); }
    static I loadInts(const uint32_t* p) { return _mm512_loadu_si512(p); }
    static void storePixels(uint32_t* p, I v) { _mm512_storeu_si512(p, v); }
    static I splatInt(int v) { return _mm512_set1_epi32(v); }
    static I andInts(I a, I b) { return _mm512_and_si512(a, b); }
    static I addInts(I a, I b) { return _mm512_add_epi32(a, b); }
    template <int Bits>
    static I rightShift(I v) {
        return _mm512_srli_epi32(v, Bits);
    }
    static I mulInts(I v, int k) { return _mm512_mullo_epi32(v, _mm512_set1_epi32(k)); }
    static F sqrt(F v) { return _mm512_sqrt_ps(v); }
    static I truncated(F v) { return _mm512_cvttps_epi32(v); }
    static F fromInts(I v) { return _mm512_cvtepi32_ps(v); }
    static F towardZero(F v) { return _mm512_roundscale_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static void storeInts(int32_t* out, I v) { _mm512_storeu_si512(out, v); }
    static void storeFloats(float* out, F v) { _mm512_storeu_ps(out, v); }

    // Loads a lane, four a quarter: on this family's AMD CPUs they cost less than a gather.
    static I gather(const uint32_t* base, const int32_t* offsets) {
        auto four = [&](int l) {
            return _mm_setr_epi32(int(base[offsets[l]]), int(base[offsets[l + 1]]), int(base[offsets[l + 2]]),
                                  int(base[offsets[l + 3]]));
        };
        I v = _mm512_castsi128_si512(four(0));
        v = _mm512_inserti32x4(v, four(4), 1);
        v = _mm512_inserti32x4(v, four(8), 2);
        return _mm512_inserti32x4(v, four(12), 3);
    }
    static void store(uint32_t* out, I v) { _mm512_storeu_si512(out, v); }

    // As Avx2Spans::pairsFrom, lane l + 4 q in quarter q: sixteen loads of four floats cost
    // less than four gathers of sixteen (0.3 ms of a 4.6 ms frame of 1000 circles).
    static KIT_ROW_INLINE void pairsFrom(const float* pairs, I k, F (&out)[4]) {
        alignas(64) int32_t at[16];
        _mm512_store_si512(at, _mm512_add_epi32(k, k));
        auto lanes = [&](int l) {
            F v = _mm512_castps128_ps512(_mm_loadu_ps(pairs + at[l]));
            v = _mm512_insertf32x4(v, _mm_loadu_ps(pairs + at[l + 4]), 1);
            v = _mm512_insertf32x4(v, _mm_loadu_ps(pairs + at[l + 8]), 2);
            return _mm512_insertf32x4(v, _mm_loadu_ps(pairs + at[l + 12]), 3);
        };
        const F r0 = lanes(0), r1 = lanes(1), r2 = lanes(2), r3 = lanes(3);
        const F t0 = _mm512_unpacklo_ps(r0, r1), t1 = _mm512_unpacklo_ps(r2, r3),
                t2 = _mm512_unpackhi_ps(r0, r1), t3 = _mm512_unpackhi_ps(r2, r3);
        auto low = [](F a, F b) {
            return _mm512_castpd_ps(_mm512_unpacklo_pd(_mm512_castps_pd(a), _mm512_castps_pd(b)));
        };
        auto high = [](F a, F b) {
            return _mm512_castpd_ps(_mm512_unpackhi_pd(_mm512_castps_pd(a), _mm512_castps_pd(b)));
        };
        out[0] = low(t0, t1), out[1] = high(t0, t1), out[2] = low(t2, t3), out[3] = high(t2, t3);
    }

    // Tiles as Sse2Spans', four rows a register.
    template <int P>
    static F spread(F v) {
        constexpr int q = 4 * P;
        return _mm512_permutexvar_ps(_mm512_setr_epi32(q, q, q, q, q + 1, q + 1, q + 1, q + 1, q + 2, q + 2, q + 2,
                                                       q + 2, q + 3, q + 3, q + 3, q + 3),
                                     v);
    }
    static F windowLanes() { return _mm512_setr_ps(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3); }
    static I loadWindows(uint32_t* const (&at)[4]) {
        auto four = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        I v = _mm512_castsi128_si512(four(at[0]));
        v = _mm512_inserti32x4(v, four(at[1]), 1);
        v = _mm512_inserti32x4(v, four(at[2]), 2);
        return _mm512_inserti32x4(v, four(at[3]), 3);
    }
    static void storeWindows(uint32_t* const (&at)[4], I v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[0]), _mm512_castsi512_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[1]), _mm512_extracti32x4_epi32(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[2]), _mm512_extracti32x4_epi32(v, 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at[3]), _mm512_extracti32x4_epi32(v, 3));
    }

    static __mmask16 first(int n) { return __mmask16((1u << n) - 1); }  // n below 16

    static void fill(uint32_t* p, int n, uint32_t value) {
        int i = 0;
        const I v = _mm512_set1_epi32(int(value));
        for (; i + 16 <= n; i += 16) _mm512_storeu_si512(p + i, v);
        if (i < n) _mm512_mask_storeu_epi32(p + i, first(n - i), v);
    }

    template <int Layers>
    static KIT_ROW_INLINE void blendSolid(uint32_t* p, int n, const Layer (&layers)[Layers]) {
        // As Sse2Spans::blendSolid, sixteen pixels a register.
        const I zero = _mm512_setzero_si512();
        I keep[Layers], bias[Layers];
        for (int l = 0; l < Layers; ++l) {
            keep[l] = _mm512_set1_epi16(short(255 - layers[l].alpha));
            const I solid = _mm512_unpacklo_epi8(_mm512_set1_epi32(int(layers[l].solid)), zero);
            bias[l] = _mm512_add_epi16(_mm512_slli_epi16(solid, 8), _mm512_set1_epi16(128));
        }
        auto blend = [&](I v) {
            for (int l = 0; l < Layers; ++l) {
                v = _mm512_mullo_epi16(v, keep[l]);
                v = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(v, bias[l]), _mm512_srli_epi16(v, 8)), 8);
            }
            return v;
        };
        auto sixteen = [&](I a) {
            return _mm512_packus_epi16(blend(_mm512_unpacklo_epi8(a, zero)), blend(_mm512_unpackhi_epi8(a, zero)));
        };
        if (n < 16) {
            if (n > 0) {
                const __mmask16 k = first(n);
                _mm512_mask_storeu_epi32(p, k, sixteen(_mm512_maskz_loadu_epi32(k, p)));
            }
            return;
        }
        // The last block overlapping the one before, as in Sse2Spans::blendSolid.
        uint32_t* lastAt = p + n - 16;
        const I last = sixteen(_mm512_loadu_si512(lastAt));
        for (int i = 0; i + 16 < n; i += 16) _mm512_storeu_si512(p + i, sixteen(_mm512_loadu_si512(p + i)));
        _mm512_storeu_si512(lastAt, last);
    }

    static KIT_ROW_INLINE I blendLevels(I d, F levels, uint32_t source) {
        const I zero = _mm512_setzero_si512(), full = _mm512_set1_epi16(255), half = _mm512_set1_epi16(128);
        const I a = _mm512_cvtps_epi32(levels);  // the current rounding: to even
        // Laid out as Avx2Spans::blendLevels lays it, in each 128-bit quarter.
        const I twice = _mm512_or_si512(a, _mm512_slli_epi32(a, 16));
        const I alo = _mm512_unpacklo_epi32(twice, twice), ahi = _mm512_unpackhi_epi32(twice, twice);
        const I src = _mm512_unpacklo_epi8(_mm512_set1_epi32(int(source)), zero);
        auto scale = [&](I v, I k) {
            v = _mm512_mullo_epi16(v, k);
            return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(v, _mm512_srli_epi16(v, 8)), half), 8);
        };
        const I lo =
            _mm512_add_epi16(scale(src, alo), scale(_mm512_unpacklo_epi8(d, zero), _mm512_sub_epi16(full, alo)));
        const I hi =
            _mm512_add_epi16(scale(src, ahi), scale(_mm512_unpackhi_epi8(d, zero), _mm512_sub_epi16(full, ahi)));
        return _mm512_packus_epi16(lo, hi);
    }
};
#endif

}  // namespace
}  // namespace kit
