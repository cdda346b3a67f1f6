/*
 * Blends rows of a source graphic onto the opaque back buffer. Brightness and the parameter scale
 * each source pixel first; then it goes Over or is Added. On x86 an AVX2 loop handling eight
 * pixels at a time is chosen at run time when the CPU supports it. Otherwise the SSE2 loop handles
 * four pixels at a time. Both end in the same one-pixel loop. scalePixels applies one set of
 * per-channel factors to a buffer in place, using the same rounding.
 */
#include "kit/RowBlend.h"

#include "kit/PixelOps.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Compiled on any x86 build regardless of flags: the AVX2 functions get the instruction set
// through a target attribute and run only after the CPU check in blendRowsBright.
#define GAME_ROWBLEND_AVX2 1
#endif

namespace kit {
namespace {

// One row from x up to w, four pixels at a time where SSE2 is there, then one by one.
void blendRowTail(const uint32_t* s, uint32_t* d, int x, int w, uint32_t opaqueBits, uint32_t colour, uint32_t param,
                  SpanOp op) {
#if defined(__SSE2__)
    // The parameter is repeated into all four channels (0x80 becomes 0x80808080), so it also
    // scales alpha.
    const __m128i colour16 = factorLanes(colour), param16 = factorLanes(param * 0x01010101u);
    const __m128i opaque4 = _mm_set1_epi32((int)opaqueBits);
    const __m128i alpha4 = _mm_set1_epi32((int)0xFF000000u);
    for (; x + 4 <= w; x += 4) {
        // opaqueBits are ORed in before the transparency test, so with 0xFF000000 no group is ever
        // skipped.
        __m128i sv = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), opaque4);
        // Fully transparent runs are common in sprites and tiles.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, _mm_setzero_si128())) == 0xFFFF) continue;
        sv = scaleChannels4(sv, colour16);
        if (param != 255) sv = scaleChannels4(sv, param16);
        __m128i* at = reinterpret_cast<__m128i*>(d + x);
        // When every scaled alpha is 255, Over equals the source and the destination is not read.
        // A param below 255 lowers alpha, so that case always blends.
        if (op == SpanOp::Over &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha4), alpha4)) == 0xFFFF) {
            _mm_storeu_si128(at, sv);  // opaque pixels replace the destination
            continue;
        }
        const __m128i dv = _mm_loadu_si128(at);
        // Add saturates each byte and forces the result opaque.
        _mm_storeu_si128(at, op == SpanOp::Add ? _mm_or_si128(_mm_adds_epu8(dv, sv), alpha4) : over4(sv, dv));
    }
#endif
    for (; x < w; ++x) {
        uint32_t sp = s[x] | opaqueBits;
        // For premultiplied pixels, alpha zero means the whole pixel is zero.
        if ((sp >> 24) == 0) continue;
        sp = scaleChannels(sp, colour);
        // scale4 by param matches scaling by the replicated factor at 659.
        if (param != 255) sp = scale4(sp, param);
        d[x] = op == SpanOp::Add ? addSat4(d[x], sp) | 0xFF000000u : overPixel(sp, d[x]);
    }
}

#if GAME_ROWBLEND_AVX2
#define AVX2_TARGET __attribute__((target("avx2")))

AVX2_TARGET inline __m256i mulDiv255x16(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

AVX2_TARGET inline __m256i scaleChannels8(__m256i px, __m256i factors16) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = mulDiv255x16(_mm256_unpacklo_epi8(px, zero), factors16);
    const __m256i hi = mulDiv255x16(_mm256_unpackhi_epi8(px, zero), factors16);
    // Each 128-bit half holds its own four pixels, so the eight pixels come back in order.
    return _mm256_packus_epi16(lo, hi);  // lane order is kept: unpack and pack work per 128-bit half
}

AVX2_TARGET inline __m256i over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    const __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
    const __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
    const __m256i dlo = mulDiv255x16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alo));
    const __m256i dhi = mulDiv255x16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, ahi));
    const __m256i out = _mm256_packus_epi16(_mm256_add_epi16(slo, dlo), _mm256_add_epi16(shi, dhi));
    return _mm256_or_si256(out, _mm256_set1_epi32((int)0xFF000000u));
}

AVX2_TARGET void blendRowsAvx2(const uint32_t* src, int srcStride, uint32_t opaqueBits, uint32_t* dst, int dstStride,
                               int w, int h, uint32_t colour, uint32_t param, SpanOp op) {
    const __m256i zero = _mm256_setzero_si256();
    // Unpacking works per 128-bit half, so each half holds the colour for two pixels, as
    // factorLanes gives.
    const __m256i colour16 = _mm256_unpacklo_epi8(_mm256_set1_epi32((int)colour), zero);
    // The same in every lane as the replicated parameter at 659.
    const __m256i param16 = _mm256_set1_epi16((short)param);
    const __m256i opaque8 = _mm256_set1_epi32((int)opaqueBits);
    const __m256i alpha8 = _mm256_set1_epi32((int)0xFF000000u);
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = src + (size_t)y * srcStride;
        uint32_t* d = dst + (size_t)y * dstStride;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            __m256i sv = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), opaque8);
            // testz is true only when all eight pixels are zero.
            if (_mm256_testz_si256(sv, sv)) continue;
            sv = scaleChannels8(sv, colour16);
            if (param != 255) sv = scaleChannels8(sv, param16);
            __m256i* at = reinterpret_cast<__m256i*>(d + x);
            // testc holds when every alpha bit is set, that is, all eight alphas are 255.
            if (op == SpanOp::Over && _mm256_testc_si256(sv, alpha8)) {
                _mm256_storeu_si256(at, sv);
                continue;
            }
            const __m256i dv = _mm256_loadu_si256(at);
            _mm256_storeu_si256(at, op == SpanOp::Add ? _mm256_or_si256(_mm256_adds_epu8(dv, sv), alpha8) : over8(sv, dv));
        }
        // The remaining w % 8 pixels go to blendRowTail, which may still take four at a time with
        // SSE2.
        blendRowTail(s, d, x, w, opaqueBits, colour, param, op);
    }
}
#endif

} // namespace

void blendRowsBright(const uint32_t* src, int srcStride, uint32_t opaqueBits, uint32_t* dst, int dstStride, int w,
                     int h, uint32_t bright, uint32_t param, SpanOp op) {
    // Alpha 255 leaves alpha unchanged in the brightness step; bright 0x808080 scales each colour
    // channel by 128 / 255.
    const uint32_t colour = 0xFF000000u | bright;
#if GAME_ROWBLEND_AVX2
    if (__builtin_cpu_supports("avx2")) {
        blendRowsAvx2(src, srcStride, opaqueBits, dst, dstStride, w, h, colour, param, op);
        return;
    }
#endif
    for (int y = 0; y < h; ++y)
        blendRowTail(src + (size_t)y * srcStride, dst + (size_t)y * dstStride, 0, w, opaqueBits, colour, param, op);
}

void scalePixels(uint32_t* px, size_t n, uint32_t factors) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i f16 = factorLanes(factors);
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(px + i);
        _mm_storeu_si128(at, scaleChannels4(_mm_loadu_si128(at), f16));
    }
#endif
    // Pixels left after the groups of four, or all of them without SSE2.
    for (; i < n; ++i) px[i] = scaleChannels(px[i], factors);
}

} // namespace kit
