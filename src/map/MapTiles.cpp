#include "map/MapTiles.h"

#include <algorithm>

namespace map {

int tileSetTileNumberAt(const data::MapData& map, int x2, int y2, int layer) {
    if (layer < 0 || layer > 2 || map.width < 1 || map.height < 1) return 0;
    const int x = wrapIndex(x2, 2 * map.width) / 2, y = wrapIndex(y2, 2 * map.height) / 2;
    return tileSetTileNumber(map.tile(layer, x, y));
}

std::vector<uint8_t> drawLevels(const std::vector<int32_t>& attributes) {
    std::vector<uint8_t> levels(attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i) {
        const int32_t a = attributes[i];
        levels[i] = (a & 0x100) ? kMiddleLevel : (a & 0x10) ? kUpperLevel : kLowerLevel;
    }
    return levels;
}

int32_t derivedAutotile(const data::MapData& map, int layer, int x, int y) {
    const int32_t k = map.tile(layer, x, y) / 100000;
    // The kind's whole range, wide enough for cell values near the ends of the int range.
    const int64_t first = (int64_t)k * 100000, last = first + 99999;
    auto same = [&](int nx, int ny) {
        if (!map.inside(nx, ny)) return true;
        const int32_t v = map.tile(layer, nx, ny);
        return v >= first && v <= last;
    };
    const bool up = same(x, y - 1), down = same(x, y + 1), left = same(x - 1, y), right = same(x + 1, y);
    const int d1 = patternDigit(up, left, same(x - 1, y - 1));
    const int d2 = patternDigit(up, right, same(x + 1, y - 1));
    const int d3 = patternDigit(down, left, same(x - 1, y + 1));
    const int d4 = patternDigit(down, right, same(x + 1, y + 1));
    return k * 100000 + d1 * 1000 + d2 * 100 + d3 * 10 + d4;
}

void deriveAllAutotiles(data::MapData& map, int layer) {
    // Patterns depend on the kinds of the neighbours only, so one pass suffices.
    for (int x = 0; x < map.width; ++x)
        for (int y = 0; y < map.height; ++y)
            if (map.tile(layer, x, y) / 100000 >= 2) map.setTile(layer, x, y, derivedAutotile(map, layer, x, y));
}

void setTiles(data::MapData& map, int attributeCount, int layer, int x, int y, int w, int h, int t) {
    if (layer < 0 || layer > 2 || t < 0 || t >= attributeCount || !map.inside(x, y)) return;
    // Any size below -1 touches nothing, like -2; the bound keeps the sums below in range.
    w = std::clamp(w, -2, map.width - x);
    h = std::clamp(h, -2, map.height - y);
    const int32_t value = t > 7 ? t - 8 : (t + 1) * 100000 + 4444;
    for (int cx = x; cx < x + w; ++cx)
        for (int cy = y; cy < y + h; ++cy) map.setTile(layer, cx, cy, value);
    // The border of the rectangle and the ring around it, clipped to the map.
    for (int cx = std::max(x - 1, 0); cx <= std::min(x + w, map.width - 1); ++cx)
        for (int cy = std::max(y - 1, 0); cy <= std::min(y + h, map.height - 1); ++cy) {
            if (x < cx && cx < x + w - 1 && y < cy && cy < y + h - 1) continue;
            if (map.tile(layer, cx, cy) / 100000 >= 2) map.setTile(layer, cx, cy, derivedAutotile(map, layer, cx, cy));
        }
}

} // namespace map
