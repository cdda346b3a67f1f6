// Rule transitions: a graphic dissolved through the brightness of a rule image.
#include "kit/GraphInternal.h"
#include "kit/Graphics.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {
namespace {

// x / 255 rounded down, for x <= 65534.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One destination pixel through the graphic's pixel at the given coverage.
inline uint32_t ruleMix(uint32_t s, uint32_t d, uint32_t cov) {
    const uint32_t a = div255(cov * (s >> 24));
    if (a == 0) return d;
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh <= 16; sh += 8) {
        const uint32_t sc = div255(((s >> sh) & 255) * cov), dc = (d >> sh) & 255;
        out |= std::min<uint32_t>(sc + div255(dc * (255 - a)), 255) << sh;
    }
    return out;
}

#if defined(__SSE2__)
inline __m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels (16-bit lanes) through their coverages (each repeated over its four lanes).
inline __m128i ruleMix2(__m128i s16, __m128i d16, __m128i cov16) {
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i a = div255x8(_mm_mullo_epi16(sa, cov16));
    const __m128i sc = div255x8(_mm_mullo_epi16(s16, cov16));
    const __m128i dc = div255x8(_mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    return _mm_add_epi16(sc, dc);
}
#endif

// A row of w pixels, coverage per pixel given.
void blendRuleRow(const uint32_t* s, uint32_t* d, const uint16_t* cov, int w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4) {
        const __m128i c4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cov + x));
        const __m128i c2 = _mm_unpacklo_epi16(c4, c4);  // c0 c0 c1 c1 c2 c2 c3 c3
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        __m128i* at = reinterpret_cast<__m128i*>(d + x);
        const __m128i dv = _mm_loadu_si128(at);
        const __m128i lo = ruleMix2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi32(c2, c2));
        const __m128i hi = ruleMix2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi32(c2, c2));
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32((int)0xFF000000u)));
    }
#endif
    for (; x < w; ++x) d[x] = ruleMix(s[x], d[x], cov[x]);
}

} // namespace

void Graphics::drawRuleBlend(int x, int y, int handle, int ruleHandle, int border, int range) {
    Graph* g = find(handle);
    Graph* rule = find(ruleHandle);
    if (!g || !rule || g->w <= 0 || g->h <= 0) return;
    range = std::max(range, 1);
    border = std::clamp(border, 0, 255);
    // The edge sweeps from above the brightest rule pixel (all drawn) to below the darkest (all gone).
    const int edge = border * (255 + range) / 255;
    const int param = mode_ == BlendMode::None ? 255 : param_;
    // Coverage of the graphic per rule brightness.
    int coverage[256];
    for (int b = 0; b < 256; ++b)
        coverage[b] = std::clamp((b + range - edge) * 255 / range, 0, 255) * param / 255;

    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + g->w, kScreenWidth), y2 = std::min(y + g->h, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return;
    // Rule pixels for each column of the graphic, stretched with nearest sampling.
    const int w = x2 - x1;
    std::vector<int> ruleColumn((size_t)w);
    for (int sx = x1; sx < x2; ++sx) ruleColumn[(size_t)(sx - x1)] = (int)((int64_t)(sx - x) * rule->w / g->w);
    std::vector<uint16_t> cov((size_t)w);
    uint32_t* dst = back_->bits();
    const int ds = back_->store->w;
    const uint32_t* src = g->bits();
    const int ss = g->store->w;
    const uint32_t* rb = rule->bits();
    const int rs = rule->store->w;
    int lastRuleRow = -1;
    for (int sy = y1; sy < y2; ++sy) {
        const int ruleRow = (int)((int64_t)(sy - y) * rule->h / g->h);
        if (ruleRow != lastRuleRow) {
            // The graphic's coverage along the row, from the rule's brightness.
            const uint32_t* rrow = rb + (size_t)ruleRow * rs;
            for (int i = 0; i < w; ++i) {
                const uint32_t r = rrow[ruleColumn[(size_t)i]];
                cov[(size_t)i] = (uint16_t)coverage[(((r >> 16) & 255) + 2 * ((r >> 8) & 255) + (r & 255)) / 4];
            }
            lastRuleRow = ruleRow;
        }
        blendRuleRow(src + (size_t)(sy - y) * ss + (x1 - x), dst + (size_t)sy * ds + x1, cov.data(), w);
    }
}

} // namespace kit
