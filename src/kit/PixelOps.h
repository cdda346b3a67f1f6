#pragma once
// Internal to the kit: per-channel pixel arithmetic shared by the drawing loops.
// Pixels are premultiplied 0xAARRGGBB; every product is rounded the way pixman
// rounds (t = a * b + 128; (t + (t >> 8)) >> 8), so a loop of ours and a pixman
// operation give the same bytes.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

// a * b / 255, rounded (a, b <= 255).
inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Multiplies all four channels of x by a / 255 (two channels per step).
inline uint32_t scale4(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Per-channel saturating add of two pixels.
inline uint32_t addSat4(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Each channel of x multiplied by its own factor / 255 (factors as 0xAARRGGBB).
inline uint32_t scaleChannels(uint32_t x, uint32_t factors) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= mulDiv255((x >> sh) & 255, (factors >> sh) & 255) << sh;
    return out;
}

// A premultiplied source pixel onto an opaque destination pixel.
inline uint32_t overPixel(uint32_t s, uint32_t d) {
    const uint32_t keep = 255 - (s >> 24);
    return (keep == 0 ? s : addSat4(s, scale4(d, keep))) | 0xFF000000u;
}

#if defined(__SSE2__)
// x * y / 255 on eight 16-bit lanes (x, y <= 255), rounded.
inline __m128i mulDiv255x8(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha copied to its four lanes (two pixels of 16-bit lanes).
inline __m128i alphaLanes(__m128i px16) {
    const __m128i a = _mm_shufflelo_epi16(px16, 0xFF);
    return _mm_shufflehi_epi16(a, 0xFF);
}

// Four pixels with every channel multiplied by its lane of `factors16` (16-bit lanes, two pixels' worth).
inline __m128i scaleChannels4(__m128i px, __m128i factors16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = mulDiv255x8(_mm_unpacklo_epi8(px, zero), factors16);
    const __m128i hi = mulDiv255x8(_mm_unpackhi_epi8(px, zero), factors16);
    return _mm_packus_epi16(lo, hi);
}

// Four premultiplied source pixels over four opaque destination pixels.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    const __m128i dlo = mulDiv255x8(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alphaLanes(slo)));
    const __m128i dhi = mulDiv255x8(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, alphaLanes(shi)));
    const __m128i out = _mm_packus_epi16(_mm_add_epi16(slo, dlo), _mm_add_epi16(shi, dhi));
    return _mm_or_si128(out, _mm_set1_epi32((int)0xFF000000u));
}

// Factors 0xAARRGGBB spread over the 16-bit lanes of two pixels.
inline __m128i factorLanes(uint32_t factors) {
    const __m128i f = _mm_set1_epi32((int)factors);
    return _mm_unpacklo_epi8(f, _mm_setzero_si128());
}
#endif

} // namespace kit
