#pragma once
// Tile values and the rules around them: tile-set tile numbers, draw levels
// from attributes, autotile neighbour patterns and the rectangle rewrite of the
// tile-changing command.
//
// Values: 0..99999 base tile n; 100000..199999 the blank autotile; k x 100000 + p
// (k = 2..8) autotile k - 2 with pattern digits d1 d2 d3 d4 (top-left, top-right,
// bottom-left, bottom-right quarter); 900000 and above nothing; below 0 invalid.
#include "data/MapData.h"

#include <cstdint>
#include <vector>

namespace map {

// v modulo n in 0..n - 1 (n > 0), also for negative v: rows and columns of looping maps.
inline int wrapIndex(int v, int n) {
    const int r = v % n;
    return r < 0 ? r + n : r;
}

// Tile-set tile number of a tile value: base tile n -> n + 8, autotile kind k -> k - 1.
inline int tileSetTileNumber(int32_t value) { return value < 100000 ? value + 8 : value / 100000 - 1; }

// The tile-set tile number under half-tile coordinates (x2, y2) on a layer;
// positions off the map read the cell at the opposite edge.
int tileSetTileNumberAt(const data::MapData& map, int x2, int y2, int layer);

enum DrawLevel : uint8_t { kLowerLevel = 0, kMiddleLevel = 1, kUpperLevel = 2 };
// One level per tile-set tile number: bit 0x100 middle, else 0x10 upper, else lower.
std::vector<uint8_t> drawLevels(const std::vector<int32_t>& attributes);

// The pattern digit of one quarter from its neighbours toward that corner.
inline int patternDigit(bool vertical, bool horizontal, bool diagonal) {
    if (vertical && horizontal) return diagonal ? 4 : 3;
    if (vertical) return 1;
    return horizontal ? 2 : 0;
}

// The value of the autotile cell (x, y) (kind >= 2) with its pattern derived from
// its eight neighbours on the same layer: a neighbour off the map counts as the
// same autotile (neighbours never wrap, also on looping maps).
int32_t derivedAutotile(const data::MapData& map, int layer, int x, int y);
// Re-derives every autotile cell of a layer (the authoring tools use it).
void deriveAllAutotiles(data::MapData& map, int layer);

// The tile-changing command: fills the rectangle (clipped at the right and the
// bottom) with tile-set tile number t (base tile for t > 7, else autotile t with
// every quarter in pattern 4) and re-derives the autotiles on its border and
// around it. Nothing happens when the layer, t (against the attribute count) or
// the corner lies outside.
void setTiles(data::MapData& map, int attributeCount, int layer, int x, int y, int w, int h, int t);

} // namespace map
