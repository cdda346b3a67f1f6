// Rule transitions: a graphic dissolved through the brightness of a rule image.
#include "kit/GraphInternal.h"
#include "kit/Graphics.h"

#include <algorithm>
#include <vector>

namespace kit {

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
    std::vector<int> ruleColumn((size_t)(x2 - x1));
    for (int sx = x1; sx < x2; ++sx) ruleColumn[(size_t)(sx - x1)] = (int)((int64_t)(sx - x) * rule->w / g->w);
    uint32_t* dst = back_->bits();
    const int ds = back_->store->w;
    const uint32_t* src = g->bits();
    const int ss = g->store->w;
    const uint32_t* rb = rule->bits();
    const int rs = rule->store->w;
    for (int sy = y1; sy < y2; ++sy) {
        const uint32_t* srow = src + (size_t)(sy - y) * ss;
        const uint32_t* rrow = rb + (size_t)((int64_t)(sy - y) * rule->h / g->h) * rs;
        uint32_t* drow = dst + (size_t)sy * ds;
        for (int sx = x1; sx < x2; ++sx) {
            const uint32_t r = rrow[ruleColumn[(size_t)(sx - x1)]];
            const int level = (int)(((r >> 16) & 255) + 2 * ((r >> 8) & 255) + (r & 255)) / 4;
            // The graphic's own alpha counts too (premultiplied pixels).
            const uint32_t s = srow[sx - x];
            const int a = coverage[level] * (int)(s >> 24) / 255;
            if (a == 0) continue;
            const uint32_t d = drow[sx];
            uint32_t out = 0xFF000000u;
            for (int sh = 0; sh <= 16; sh += 8) {
                const int sc = (int)((s >> sh) & 255) * coverage[level] / 255, dc = (int)((d >> sh) & 255);
                out |= (uint32_t)std::clamp(sc + dc * (255 - a) / 255, 0, 255) << sh;
            }
            drow[sx] = out;
        }
    }
}

} // namespace kit
