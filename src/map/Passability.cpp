/*
 * Decides whether a character may leave a half tile in a direction and enter the next. passOnce
 * checks the map edge, wraps coordinates on looping axes, lets pass-through characters by, and
 * then tests the tiles on both sides with tileAllows and the other characters with
 * blockedByCharacters. canPass and canStand run the test a second time, one row up, for a
 * full-height character under half-tile moves. tileAllows reads the two footprint columns, each
 * from the first non-zero of layers 2, 1 and 0.
 */
#include "map/Passability.h"

#include "data/TileSet.h"
#include "map/Characters.h"
#include "map/GameMap.h"
#include "map/MapTiles.h"

namespace map {

namespace {

// The edge bit a step in direction d crosses: 1 down, 2 left, 4 right, 8 up.
int edgeBit(int d) {
    switch (d) {
        case 2: return data::kBlockDown;
        case 4: return data::kBlockLeft;
        case 6: return data::kBlockRight;
        case 8: return data::kBlockUp;
        // Diagonals and standing (0) cross no edge, so only full blocks and quarter bits can stop
        // them.
        default: return 0;
    }
}

} // namespace

// Example on a looping span of 40: a = 1, b = 39 gives -38, which becomes 2 after the modulo and
// the +40, and 2 <= 20 so 2 is returned. Without looping the result is -38. A span <= 0 is never
// used as a divisor.
int Passability::shortestDelta(int a, int b, int span, bool loops) {
    int64_t d = (int64_t)a - b;
    if (!loops || span <= 0) return (int)d;
    d %= span;
    if (d < 0) d += span;
    // Exactly half the span stays positive.
    if (d > span / 2) d -= span;
    return (int)d;
}

bool Passability::tileAllows(int x, int y, int d, int s) const {
    const data::MapData& m = map_.data;
    const int w2 = 2 * m.width, h2 = 2 * m.height, r = y + 1;
    // The footprint spans columns x and x + 1, so x must leave room for the second column.
    if (!map_.loopHorizontal && !(x >= 0 && x < w2 - 1)) return false;
    if (!map_.loopVertical && !(r >= 0 && r < h2)) return false;
    const std::vector<int32_t>& attributes = map_.tileSet.attributes;
    const bool xOdd = x & 1;
    for (int i = 0; i < 2; ++i) {
        const int cx = x + i;
        int n = tileSetTileNumberAt(m, cx, r, 2);
        // Tile number 0 falls through to the next lower layer.
        if (n == 0) n = tileSetTileNumberAt(m, cx, r, 1);
        if (n == 0) n = tileSetTileNumberAt(m, cx, r, 0);
        // A tile number outside the attribute table blocks the move.
        if (n < 0 || (size_t)n >= attributes.size()) return false;
        const int32_t a = attributes[(size_t)n];
        if (a & data::kQuarterMode) {
            // With step size 2 any quarter bit blocks the whole tile.
            if (s == 2) {
                if (a & 0xF) return false;
                continue;
            }
            // One bit per quarter: 8 top-left, 4 top-right, 2 bottom-left, 1 bottom-right.
            const int qx = cx & 1, qy = r & 1;
            // For example, an even column on an odd row tests bit 2, the bottom-left quarter.
            const int bit = qx == 0 ? (qy == 1 ? 2 : 8) : (qy == 0 ? 4 : 1);
            if (a & bit) return false;
            continue;
        }
        // All four edge bits set makes the tile solid from every side.
        if ((a & 0xF) == 0xF) return false;
        // At an odd x the footprint straddles a boundary, so a right step checks the left column's
        // right-edge bit and a left step checks the right column's left-edge bit.
        if (d == 6 && i == 0 && (a & data::kBlockRight) && xOdd) return false;
        if (d == 4 && i == 1 && (a & data::kBlockLeft) && xOdd) return false;
        const int bit = edgeBit(d);
        if (!bit || !(a & bit)) continue;
        // With full-tile moves any matching edge bit blocks.
        if (rules_.fullTileMoves) return false;
        // Half-tile steps are stopped only where they cross the tile's edge.
        if ((d == 6 || d == 4) && i == 0 && !xOdd) return false;
        // A down step is stopped only from an even row and an up step only from an odd row, where
        // the step crosses the edge.
        if (d == 2 && !(y & 1)) return false;
        if (d == 8 && (y & 1)) return false;
    }
    return true;
}

bool Passability::blockedByCharacters(const Character& c, int x2, int y2, Blockers who) const {
    const int w2 = 2 * map_.data.width;
    auto beside = [&](int ox) {
        // Horizontal nearness within one half tile, measured the looping way whatever the map's
        // setting.
        const int dx = shortestDelta(ox, x2, w2, true);
        return dx >= -1 && dx <= 1;
    };
    // A trail step is tested as the hero would be: invisible events are skipped and the hero
    // itself is never in the way.
    const bool asHero = c.isHero || who == Blockers::Trail;
    for (const Character& e : cast_.events) {
        if (e.id == c.id || e.passThrough) continue;
        // The hero (and whoever retraces its trail) walks through events that show nothing.
        if (asHero && !e.hasGraphic()) continue;
        // A full-height event also covers the row above its own y, so an event whose y is y2 + 1
        // blocks a destination at y2.
        if (beside(e.x) && (e.y == y2 || (e.fullHeight && e.y == y2 + 1))) return true;
    }
    if (asHero) return false;
    const Character& h = cast_.hero;
    // A character without a graphic is never stopped by the hero.
    if (h.passThrough || !c.hasGraphic()) return false;
    return beside(h.x) && (y2 == h.y || (h.fullHeight && y2 == h.y - 1));
}

bool Passability::passOnce(const Character& c, int x, int y, int x2, int y2, int d, Blockers who) const {
    const int w2 = 2 * map_.data.width, h2 = 2 * map_.data.height;
    // A full-height character under half-tile moves needs the row below its destination in bounds
    // too.
    const int below = (c.fullHeight && !rules_.fullTileMoves) ? 1 : 0;
    if (!map_.loopHorizontal && !(x2 >= 0 && x2 < w2 - 1)) return false;
    if (!map_.loopVertical && !(y2 + below >= 0 && y2 + below < h2)) return false;
    if (map_.loopHorizontal) x2 = wrapIndex(x2, w2);
    if (map_.loopVertical) y2 = wrapIndex(y2, h2);
    // Pass-through skips the tile and character tests, but not the map-edge test above.
    if (c.passThrough) return true;
    // The source is left in direction d and the destination is entered from the opposite side;
    // both must allow it.
    if (!tileAllows(x, y, d, c.stepSize) || !tileAllows(x2, y2, opposite(d), c.stepSize)) return false;
    return !blockedByCharacters(c, x2, y2, who);
}

bool Passability::canPass(const Character& c, int x, int y, int d, Blockers who) const {
    const int x2 = x + stepDx(d, c.stepSize), y2 = y + stepDy(d, c.stepSize);
    if (!passOnce(c, x, y, x2, y2, d, who)) return false;
    // A full-height character in half-tile steps also needs its upper half row free.
    if (c.fullHeight && !rules_.fullTileMoves) return passOnce(c, x, y - 1, x2, y2 - 1, d, who);
    return true;
}

bool Passability::canStand(const Character& c, int x, int y) const {
    // Direction 0 crosses no edge, so this tests only bounds, solid tiles, quarter bits and
    // characters.
    if (!passOnce(c, x, y, x, y, 0)) return false;
    if (c.fullHeight && !rules_.fullTileMoves) return passOnce(c, x, y - 1, x, y - 1, 0);
    return true;
}

bool Passability::steppable(const Character& e) const {
    return (!e.hasGraphic() || e.passThrough) && tileAllows(e.x, e.y, 0, 0);
}

} // namespace map
