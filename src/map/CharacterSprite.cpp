/*
 * Draws one character per call. draw first has refresh load or reuse its image in the
 * GraphicCache, cut into cells, and copy the cell size onto the Character; refreshShadow does the
 * same for the shadow graphic. draw then picks the cell with cellOf, places it with spritePlace,
 * applies the map zoom and the scale, and sets the blend. It draws the shadow, then the character,
 * split at a half-tile line when it stands in a bush, and then the flash as a brightness-tinted
 * pass plus an additive pass. failed_ survives every frame until reset, so an image that does not
 * load is not retried each frame.
 */
#include "map/CharacterSprite.h"

#include "data/TileSet.h"
#include "kit/Graphics.h"
#include "map/Character.h"
#include "map/GameMap.h"
#include "map/GraphicCache.h"
#include "map/MapTiles.h"
#include "map/WorldHost.h"

#include <algorithm>

namespace map {

namespace {

// Whether the byte at `at` stands alone rather than being the second byte of a
// double-byte Shift-JIS character.
bool singleByteAt(std::string_view s, size_t at) {
    // The scan starts from the beginning because a trail byte can look like a lead byte; only
    // parsing forward shows which byte pairs with which.
    for (size_t i = 0; i < at;) {
        const unsigned char b = (unsigned char)s[i];
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 == at) return false;
        i += lead ? 2 : 1;
    }
    return true;
}

size_t findEither(std::string_view s, std::string_view a, std::string_view b) {
    // npos is the largest size_t, so the smaller value is the earlier match, or npos when neither
    // text occurs.
    return std::min(s.find(a), s.find(b));
}

kit::BlendMode spriteBlend(int type) {
    switch (type) {
        case 1: return kit::BlendMode::Add;
        case 2: return kit::BlendMode::Subtract;
        // Type 3 is the only case where this differs from plainBlend.
        case 3: return kit::BlendMode::MultiplyAlpha;
        default: return kit::BlendMode::Alpha;
    }
}

// The plain kit modes for the upper part of a character in a bush.
kit::BlendMode plainBlend(int type) {
    switch (type) {
        case 1: return kit::BlendMode::Add;
        case 2: return kit::BlendMode::Subtract;
        case 3: return kit::BlendMode::Multiply;
        default: return kit::BlendMode::Alpha;
    }
}

// Both half tiles of the footprint row carry the bush bit on one layer.
bool standsInBush(const Character& c, const GameMap& map) {
    // A jumping character is never faded as being in a bush.
    if (c.jumping()) return false;
    const std::vector<int32_t>& attributes = map.tileSet.attributes;
    auto bush = [&](int x, int y, int layer) {
        const int n = tileSetTileNumberAt(map.data, x, y, layer);
        // A tile number outside the attribute table counts as not a bush.
        return n >= 0 && (size_t)n < attributes.size() && (attributes[(size_t)n] & data::kBush);
    };
    // The footprint row is the half-tile row y+1 across both half-tile columns x and x+1, checked
    // layer by layer from the top. A single layer has to carry the bit on both.
    for (int layer = 2; layer >= 0; --layer)
        if (bush(c.x, c.y + 1, layer) && bush(c.x + 1, c.y + 1, layer)) return true;
    return false;
}

// A rectangle on the screen, right and bottom exclusive.
struct Placed {
    int64_t x1, y1, x2, y2;
};

} // namespace

SpritePlace spritePlace(const Character& c, const GameMap& map, int ts) {
    const int64_t mapW = (int64_t)map.data.width * ts, mapH = (int64_t)map.data.height * ts;
    // drawX is in quarter pixels, so /4 gives map pixels, and +ts/2 gives the horizontal centre.
    // For example, ts 32, drawX 256 and scroll 0 give 80.
    int64_t px = ((int64_t)c.drawX - map.scrollX) / 4 + ts / 2;
    int64_t py = ((int64_t)c.drawY - map.scrollY) / 4 + ts;
    // This adds the smallest whole number of map widths that makes px non-negative. For example,
    // -70 with a map 640 wide becomes 570.
    if (map.loopHorizontal && px < 0 && mapW > 0) px += (-px + mapW - 1) / mapW * mapW;
    if (map.loopVertical && py < 0 && mapH > 0) py += (-py + mapH - 1) / mapH * mapH;
    SpritePlace p;
    p.x = px + c.offsetX + map.effects.shakeX();
    p.feet = py - c.heightOffset - c.jumpLift(ts) + c.offsetY + map.effects.shakeY();
    p.base = py + c.offsetY + map.effects.shakeY();
    // Across the seam of a looping map the nearer copy is drawn.
    if (map.loopHorizontal && p.x > 20LL * ts) p.x -= mapW;
    // base moves with feet, so the shadow stays under the character on the chosen copy.
    if (map.loopVertical && p.feet > mapH) {
        p.feet -= mapH;
        p.base -= mapH;
    } else if (map.loopVertical && p.feet < 1) {
        p.feet += mapH;
        p.base += mapH;
    }
    return p;
}

CharacterSprite::Kind CharacterSprite::kindOf(std::string_view name) {
    Kind kind = Kind::Normal;
    // "TX.png" does not contain "T.png", so the checks never overlap except for "$.png", which
    // overrides both.
    const size_t standing = findEither(name, "T.png", "T.PNG");
    if (standing != std::string_view::npos && singleByteAt(name, standing)) kind = Kind::Standing;
    if (findEither(name, "TX.png", "TX.PNG") != std::string_view::npos) kind = Kind::WalkIdle;
    if (findEither(name, "$.png", "$.PNG") != std::string_view::npos) kind = Kind::Single;
    return kind;
}

int CharacterSprite::columnsOf(Kind kind, bool eight, int patterns) {
    const int p = patterns;
    switch (kind) {
        // For example, 3 patterns with eight directions give Normal 6, Standing 8 and WalkIdle 12
        // columns.
        case Kind::Normal: return eight ? 2 * p : p;
        case Kind::Standing: return eight ? 2 * p + 2 : p + 1;
        case Kind::WalkIdle: return eight ? 4 * p : 2 * p;
        default: return 1;
    }
}

int CharacterSprite::cellOf(Kind kind, int n, bool eight, int d, int p, bool moving) {
    if (kind == Kind::Single) return 0;
    if (d < 1 || d > 9 || d == 5 || n < 1) return -1;
    const bool diagonalHalf = eight && isDiagonal(d);
    // Eight-direction sheets hold the diagonals in their right half.
    const int half = diagonalHalf ? n / 2 : 0;
    // Orthogonal directions 2, 4, 6, 8 map to rows 0 to 3, and so do the diagonals 1, 3, 7, 9 in
    // the right half.
    const int row = !diagonalHalf ? (d - 2) / 2 : (d == 1 || d == 3) ? (d - 1) / 2 : (d - 3) / 2;
    int column;
    switch (kind) {
        // Column 0 of each half is the standing frame; walking patterns start after it.
        case Kind::Standing: column = (moving ? p + 1 : 0) + half; break;
        // Moving skips a quarter of the columns (eight directions) or half of them. For example, n
        // 12, direction 6, pattern 1, moving gives column 4, row 2, cell 28.
        case Kind::WalkIdle: column = p + (moving ? n / (eight ? 4 : 2) : 0) + half; break;
        default: column = p + half; break;
    }
    // A pattern that runs past the sheet's columns yields -1, and draw then skips the character.
    if (row < 0 || row > 3 || column < 0 || column >= n) return -1;
    return row * n + column;
}

void CharacterSprite::refresh(Character& c, const SpriteFrame& f) {
    // Reloads only when map graphics changed or the character's tile or file differs from what was
    // loaded.
    if (loaded_ && !f.map.graphicsChanged && c.tileGraphic == tile_ && c.graphicFile == file_) return;
    // After a failure nothing reloads, even for a new graphic, until reset.
    if (failed_) return;  // until the next map set-up
    loaded_ = true;
    tile_ = c.tileGraphic;
    file_ = c.graphicFile;
    slot_ = -1;
    kind_ = Kind::None;
    cellW_ = cellH_ = 0;
    int w = 0, h = 0;
    if (tile_ >= 0) {
        // A tile graphic uses the first tile-set image cut into ts × ts cells; the tile number is
        // the cell.
        const std::string& base = f.map.tileSet.images[0];
        const int ts = f.rules.tileSize;
        if (!f.cache.load(base, ts, ts, GraphicCache::Grid::CellSize)) {
            failed_ = true;
            return;
        }
        slot_ = f.cache.slot(base);
        kind_ = Kind::Tile;
    } else if (!file_.empty()) {
        kind_ = kindOf(file_);
        const bool single = kind_ == Kind::Single;
        const int columns = columnsOf(kind_, c.eightDirGraphic, f.rules.patterns);
        if (!f.cache.load(file_, columns, single ? 1 : 4, GraphicCache::Grid::Counts)) {
            failed_ = true;
            return;
        }
        slot_ = f.cache.slot(file_);
    }
    // With neither a tile nor a file, slot_ stays -1 and the cell size stays 0, so draw shows
    // nothing.
    if (slot_ >= 0 && f.cache.imageSize(slot_, &w, &h)) {
        // The grid is the cache's: a file keeps the grid it was first cut into.
        columns_ = std::max(f.cache.columns(slot_), 1);
        rows_ = std::max(f.cache.rows(slot_), 1);
        // For example, a 288 × 256 sheet in 6 columns and 4 rows gives 48 × 64 cells.
        cellW_ = w / columns_;
        cellH_ = h / rows_;
        // The cache cuts a sheet smaller than its grid as fine as its pixels go; a
        // character sheet needs whole cells of its own grid, or it draws nothing.
        if (kind_ != Kind::Tile &&
            (w < columnsOf(kind_, c.eightDirGraphic, f.rules.patterns) || h < (kind_ == Kind::Single ? 1 : 4)))
            cellW_ = cellH_ = 0;
    }
    c.cellW = cellW_;
    c.cellH = cellH_;
}

void CharacterSprite::refreshShadow(const Character& c, const SpriteFrame& f) {
    // shadowNumber_ is stored before the load, so a missing shadow is not retried until the number
    // or the map graphics change.
    if (shadowNumber_ == c.shadow && !f.map.graphicsChanged) return;
    shadowNumber_ = c.shadow;
    shadowSlot_ = -1;
    shadowW_ = shadowH_ = 0;
    if (c.shadow == 255 || !f.rules.shadows) return;
    const std::string name = f.host.shadowGraphic(c.shadow);
    if (name.empty()) return;
    // The shadow is cut like a normal sheet, so cellOf picks the same facing and pattern from it.
    const int columns = columnsOf(Kind::Normal, c.eightDirGraphic, f.rules.patterns);
    if (!f.cache.load(name, columns, 4, GraphicCache::Grid::Counts)) return;
    shadowSlot_ = f.cache.slot(name);
    int w = 0, h = 0;
    if (!f.cache.imageSize(shadowSlot_, &w, &h)) return;
    shadowColumns_ = std::max(f.cache.columns(shadowSlot_), 1);
    shadowW_ = w / shadowColumns_;
    shadowH_ = h / std::max(f.cache.rows(shadowSlot_), 1);
}

void CharacterSprite::draw(Character& c, const SpriteFrame& f) {
    refresh(c, f);
    refreshShadow(c, f);
    if (failed_ || slot_ < 0 || cellW_ <= 0 || cellH_ <= 0) return;
    const bool moving = c.moving || c.wasMoving;
    const int cell = kind_ == Kind::Tile ? tile_
                                         : cellOf(kind_, columns_, c.eightDirGraphic, c.direction, c.pattern, moving);
    if (cell < 0 || cell >= columns_ * rows_) return;
    // Cache handles of a slot start at 1, hence 1 + cell.
    const int handle = f.cache.handle(slot_, 1 + cell);
    if (handle <= 0) return;

    const GameMap& map = f.map;
    const int ts = f.rules.tileSize, s = f.scale;
    const SpritePlace place = spritePlace(c, map, ts);
    int64_t x = place.x, feet = place.feet, base = place.base;
    int64_t halfW = cellW_ / 2, cellH = cellH_;
    // Skipped when the cell lies wholly left of one tile off-screen or right of 21 tiles.
    if (x + halfW < -ts || x - halfW > 21LL * ts) return;
    if (c.opacity <= 0) return;

    int64_t shadowHalf = shadowW_ / 2, shadowH = shadowH_;
    const int z = map.effects.zoomPercent();
    if (z != 100) {
        // Scales the distance from the zoom centre. For example, zoom 200 with centre 160 moves
        // 200 to 240.
        auto zoom = [z](int64_t v, int64_t centre) { return v + (v - centre) * (z - 100) / 100; };
        x = zoom(x, map.effects.zoomCentreX());
        feet = zoom(feet, map.effects.zoomCentreY());
        base = zoom(base, map.effects.zoomCentreY());
        halfW = halfW * z / 100;
        cellH = cellH * z / 100;
        shadowHalf = shadowHalf * z / 100;
        shadowH = shadowH * z / 100;
    }
    // Without scale or zoom the image is drawn at its own size, without stretching.
    const bool plain = s == 1 && z == 100;

    kit::Graphics& g = f.graphics;
    const bool bush = standsInBush(c, map);
    // In a bush the faded feet use a third of the opacity.
    const int opacity = std::min<int>(c.opacity, 255), divisor = bush ? 3 : 1;
    const int type = c.blendMode;
    auto setCharacterBlend = [&] {
        // Other blend types draw plain alpha only when something is translucent; a fully opaque
        // sprite uses no blending.
        if (type >= 1 && type <= 3) g.setBlend(spriteBlend(type), opacity / divisor);
        else if (opacity != 255 || bush) g.setBlend(kit::BlendMode::Alpha, opacity / divisor);
        else g.setBlend(kit::BlendMode::None, 255);
    };
    setCharacterBlend();

    // The shadow shrinks as the character rises.
    if (shadowSlot_ >= 0 && f.rules.shadows && shadowHalf > 0) {
        const int shadowCell = cellOf(Kind::Normal, shadowColumns_, c.eightDirGraphic, c.direction, c.pattern, moving);
        const int shadow = shadowCell < 0 ? -1 : f.cache.handle(shadowSlot_, 1 + shadowCell);
        if (shadow > 0) {
            const int64_t lift = base - feet;
            // Insets grow with the lift: a quarter of it horizontally and an eighth vertically,
            // capped. For example, half width 16 and lift 40 give b 10 and a 5, a shadow 12 wide.
            const int64_t a = std::min(shadowHalf / 2, lift / 8), b = std::min(4 * shadowHalf / 5, lift / 4);
            g.drawExtendGraph((int)(s * (x + b - shadowHalf)), (int)(s * (base + a - shadowH)),
                              (int)(s * (x + shadowHalf - b)), (int)(s * (base - a)), shadow, true);
        }
    }

    // Stretched draws need the target rectangle in screen pixels, so all four edges are multiplied
    // by the scale.
    const Placed whole{s * (x - halfW), s * (feet - cellH), s * (x + halfW), s * feet};
    // Rows [from, to) of the cell, placed where they fall inside `whole`.
    auto drawRows = [&](int from, int to) {
        if (to <= from) return;
        if (plain) {
            if (from == 0 && to == cellH_) g.drawGraph((int)whole.x1, (int)whole.y1, handle, true);
            else g.drawRectGraph((int)whole.x1, (int)whole.y1 + from, 0, from, cellW_, to - from, handle, true);
            return;
        }
        const int64_t span = whole.y2 - whole.y1;
        // Source rows map proportionally into the target. For example, cellH_ 64 on a span of 128
        // puts rows 48..64 at offsets 96..128.
        const int64_t y1 = whole.y1 + span * from / cellH_, y2 = whole.y1 + span * to / cellH_;
        if (from == 0 && to == cellH_) g.drawExtendGraph((int)whole.x1, (int)y1, (int)whole.x2, (int)y2, handle, true);
        else
            g.drawRectExtendGraph((int)whole.x1, (int)y1, (int)whole.x2, (int)y2, 0, from, cellW_, to - from, handle,
                                  true);
    };
    // The character, and in a bush its feet faded to a third and the rest above them.
    const int bushRows = bush ? std::min(ts / 2, cellH_) : 0;
    auto drawCharacter = [&](bool additive) {
        if (!bush) {
            if (additive) g.setBlend(kit::BlendMode::Add, 255);
            drawRows(0, cellH_);
            return;
        }
        // The feet rows use the character blend at a third of the opacity; the upper rows then use
        // full opacity with the plain mode of the same type.
        if (additive) g.setBlend(kit::BlendMode::Add, 255);
        else setCharacterBlend();
        drawRows(cellH_ - bushRows, cellH_);
        g.setBlend(additive ? kit::BlendMode::Add : plainBlend(type), opacity);
        drawRows(0, cellH_ - bushRows);
    };

    if (c.flashLeft <= 0) {
        drawCharacter(false);
        return;
    }
    // The flash: the colour first tints the character, then is added over it.
    const kit::Rgb before = g.drawBright();
    // k falls from 1000 to 0 as flashLeft counts down, fading both passes.
    const int64_t k = (int64_t)c.flashLeft * 1000 / std::max(c.flashDuration, 1);
    int t[3];
    for (int i = 0; i < 3; ++i) {
        const int channel = (c.flashColor >> (16 - 8 * i)) & 0xFF;
        // t starts between -100 and 155 and shrinks toward 0 with k.
        t[i] = (int)((channel - 100) * k / 1000);
    }
    auto bright = [](double v) { return (int)std::clamp(v, 0.0, 255.0); };
    // A channel below 100 darkens the tint, down to 0 at channel 0; a channel above 100 clamps at
    // 255 and only shows in the additive pass.
    g.setDrawBright(bright(255 + 2.55 * t[0]), bright(255 + 2.55 * t[1]), bright(255 + 2.55 * t[2]));
    drawCharacter(false);
    if (t[0] > 0 || t[1] > 0 || t[2] > 0) {
        g.setDrawBright(bright(2.55 * t[0]), bright(2.55 * t[1]), bright(2.55 * t[2]));
        drawCharacter(true);
    }
    // Restores the brightness in effect before the flash so later draws are not tinted.
    g.setDrawBright(before.r, before.g, before.b);
}

} // namespace map
