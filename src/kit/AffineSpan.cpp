#include "kit/AffineSpan.h"

#include <algorithm>
#include <emmintrin.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GAME_AVX2 1  // eight pixels at a time where the processor can (WebAssembly has SSE2 only)
#endif
#include <cmath>

namespace kit {
namespace {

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

// Narrows [lo, hi) of x so that lo <= k x + c < limit could hold (with a margin:
// the exact test is made per pixel).
void narrow(double k, double c, double limit, double& lo, double& hi) {
    if (k == 0) {
        if (c < -1 || c > limit + 1) hi = lo;
        return;
    }
    double a = (-1 - c) / k, b = (limit + 1 - c) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// x * y / 255 on eight 16-bit lanes (x, y <= 255), rounded.
inline __m128i mulDiv255(__m128i x, __m128i y) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha copied to its four lanes (two pixels of 16-bit lanes).
inline __m128i alphaLanes(__m128i px16) {
    __m128i a = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Four source pixels onto four destination pixels.
inline __m128i blend4(__m128i s, __m128i d, __m128i p16, SpanOp op) {
    const __m128i zero = _mm_setzero_si128();
    __m128i slo = mulDiv255(_mm_unpacklo_epi8(s, zero), p16);
    __m128i shi = mulDiv255(_mm_unpackhi_epi8(s, zero), p16);
    if (op == SpanOp::Add)
        return _mm_or_si128(_mm_adds_epu8(d, _mm_packus_epi16(slo, shi)), _mm_set1_epi32((int)0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    __m128i dlo = mulDiv255(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alphaLanes(slo)));
    __m128i dhi = mulDiv255(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, alphaLanes(shi)));
    __m128i out = _mm_packus_epi16(_mm_add_epi16(slo, dlo), _mm_add_epi16(shi, dhi));
    return _mm_or_si128(out, _mm_set1_epi32((int)0xFF000000u));
}

#ifdef GAME_AVX2
#define AVX2_TARGET __attribute__((target("avx2")))

AVX2_TARGET inline __m256i mulDiv255x16(__m256i x, __m256i y) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

AVX2_TARGET inline __m256i alphaLanes16(__m256i px16) {
    __m256i a = _mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Eight pixels at a time where the processor can gather: the run from x (every
// coordinate inside the graphic) up to the last multiple of eight before x2.
// Returns where it stopped; u and v are advanced to match.
AVX2_TARGET int spanAvx2(const uint32_t* bits, uint32_t stride, uint32_t opaqueBits, int32_t& u, int32_t& v,
                         int32_t du, int32_t dv, uint32_t* row, int x, int x2, uint32_t p, SpanOp op) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i uStep = _mm256_mullo_epi32(lane, _mm256_set1_epi32(du));
    const __m256i vStep = _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv));
    const __m256i strideV = _mm256_set1_epi32((int)stride);
    const __m256i opaqueV = _mm256_set1_epi32((int)opaqueBits);
    const __m256i p16 = _mm256_set1_epi16((short)p);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    for (; x + 8 <= x2; x += 8, u += 8 * du, v += 8 * dv) {
        const __m256i uu = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(u), uStep), 16);
        const __m256i vv = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(v), vStep), 16);
        const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(vv, strideV), uu);
        const __m256i src = _mm256_or_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(bits), idx, 4), opaqueV);
        if (_mm256_testz_si256(src, src)) continue;
        __m256i* at = reinterpret_cast<__m256i*>(row + x);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i slo = mulDiv255x16(_mm256_unpacklo_epi8(src, zero), p16);
        const __m256i shi = mulDiv255x16(_mm256_unpackhi_epi8(src, zero), p16);
        __m256i out;
        if (op == SpanOp::Add) {
            out = _mm256_adds_epu8(d, _mm256_packus_epi16(slo, shi));
        } else {
            const __m256i dlo = mulDiv255x16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alphaLanes16(slo)));
            const __m256i dhi = mulDiv255x16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, alphaLanes16(shi)));
            out = _mm256_packus_epi16(_mm256_add_epi16(slo, dlo), _mm256_add_epi16(shi, dhi));
        }
        _mm256_storeu_si256(at, _mm256_or_si256(out, alpha));
    }
    return x;
}
#endif

} // namespace

void drawAffineSpans(const AffineSource& s, uint32_t* dst, int dstStride, int cx1, int cy1, int cx2, int cy2,
                     const double m[6], SpanOp op, int param) {
    const int64_t one = 65536;
    const int64_t du = std::llround(m[0] * one), dv = std::llround(m[3] * one);
    const uint32_t p = (uint32_t)std::clamp(param, 0, 255);
#ifdef GAME_AVX2
    const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (int y = cy1; y < cy2; ++y) {
        const double yc = y + 0.5;
        double lo = cx1, hi = cx2;
        // u = m0 (x + 0.5) + m1 yc + m2, v likewise.
        narrow(m[0], m[0] * 0.5 + m[1] * yc + m[2], s.w, lo, hi);
        narrow(m[3], m[3] * 0.5 + m[4] * yc + m[5], s.h, lo, hi);
        int x1 = std::max(cx1, (int)std::floor(lo) - 1), x2 = std::min(cx2, (int)std::ceil(hi) + 1);
        if (x1 >= x2) continue;
        int64_t u = std::llround((m[0] * (x1 + 0.5) + m[1] * yc + m[2]) * one);
        int64_t v = std::llround((m[3] * (x1 + 0.5) + m[4] * yc + m[5]) * one);
        uint32_t* row = dst + (size_t)y * dstStride;
        const uint32_t opaqueBits = s.opaque ? 0xFF000000u : 0;
        // Coordinates stay far inside 32 bits here: the span is clipped to the screen.
        const uint32_t w = (uint32_t)s.w, h = (uint32_t)s.h;
        auto inside = [&](int64_t uu, int64_t vv) {
            return (uint32_t)(int32_t)(uu >> 16) < w && (uint32_t)(int32_t)(vv >> 16) < h;
        };
        // The covered pixels of a row form one run (u and v are linear in x): trim the
        // estimate to it exactly, so the loop below needs no bounds checks.
        while (x1 < x2 && !inside(u, v)) {
            ++x1;
            u += du;
            v += dv;
        }
        while (x2 > x1 && !inside(u + (x2 - 1 - x1) * du, v + (x2 - 1 - x1) * dv)) --x2;
        // Inside the run every coordinate is within the graphic: 32-bit fixed point suffices.
        int32_t u32 = (int32_t)u, v32 = (int32_t)v;
        const int32_t du32 = (int32_t)du, dv32 = (int32_t)dv;
        const uint32_t stride = (uint32_t)s.stride;
        const uint32_t* const bits = s.bits;
        // Captured by value: the stores to the row must not make the compiler reload these.
        auto fetch = [bits, stride, opaqueBits](int32_t uu, int32_t vv) -> uint32_t {
            return bits[(uint32_t)(vv >> 16) * stride + (uint32_t)(uu >> 16)] | opaqueBits;
        };
        const __m128i p16 = _mm_set1_epi16((short)p);
        int x = x1;
#ifdef GAME_AVX2
        if (avx2) x = spanAvx2(bits, stride, opaqueBits, u32, v32, du32, dv32, row, x, x2, p, op);
#endif
        for (; x + 4 <= x2; x += 4, u32 += 4 * du32, v32 += 4 * dv32) {
            uint32_t q0 = fetch(u32, v32), q1 = fetch(u32 + du32, v32 + dv32),
                     q2 = fetch(u32 + 2 * du32, v32 + 2 * dv32), q3 = fetch(u32 + 3 * du32, v32 + 3 * dv32);
            if ((q0 | q1 | q2 | q3) == 0) continue;
            __m128i sv = _mm_set_epi32((int)q3, (int)q2, (int)q1, (int)q0);
            __m128i dv4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), blend4(sv, dv4, p16, op));
        }
        for (; x < x2; ++x, u32 += du32, v32 += dv32) {
            uint32_t sp = fetch(u32, v32);
            if ((sp >> 24) == 0) continue;
            if (p != 255) sp = scale4(sp, p);
            if (op == SpanOp::Over) {
                const uint32_t keep = 255 - (sp >> 24);
                row[x] = (keep == 0 ? sp : addSat4(sp, scale4(row[x], keep))) | 0xFF000000u;
            } else {
                row[x] = addSat4(row[x], sp) | 0xFF000000u;
            }
        }
    }
}

} // namespace kit
