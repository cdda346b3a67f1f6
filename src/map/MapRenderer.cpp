/*
 * Draws the map's tile layers from the tile-set images held in the graphic cache. Images are
 * loaded lazily: after forgetGraphics, or when the tile set names other images, the next lower
 * pass loads all eight sheets (base and seven autotiles) and, at scale 2, builds doubled copies of
 * their cells. beginFrame must run before the passes of each frame, because it fixes the camera,
 * the animation step and the plain flag. drawRows walks the visible rows and columns, decodes each
 * tile value and hands every cell to drawCell, which draws it unscaled, from a doubled copy or
 * stretched through the zoom. A negative tile value stops all further drawing.
 */
#include "map/MapRenderer.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "kit/Kit.h"
#include "map/GameMap.h"
#include "map/GraphicCache.h"
#include "map/MapTiles.h"

#include <algorithm>
#include <cstdio>

namespace map {

void MapRenderer::refreshDrawLevels(const std::vector<int32_t>& attributes) { levels_ = drawLevels(attributes); }

MapRenderer::~MapRenderer() { dropDoubled(); }

void MapRenderer::setGeometry(int tileSize, int scale) {
    // Any tile size other than 16 becomes 32, and a scale below 1 becomes 1; a geometry change
    // drops the loaded graphics because both the cell sizes and the doubled copies depend on it.
    const int ts = tileSize == 16 ? 16 : 32, s = scale < 1 ? 1 : scale;
    if (ts == ts_ && s == scale_) return;
    ts_ = ts;
    scale_ = s;
    forgetGraphics();
}

void MapRenderer::forgetGraphics() {
    loaded_ = false;
    dropDoubled();
}

void MapRenderer::dropDoubled() {
    for (auto& handles : doubled_) {
        for (int h : handles)
            if (h > 0) kit_.graphics().deleteGraph(h);
        handles.clear();
    }
}

// Element indices match the cache: element 0 is the whole doubled image and element 1 + r x
// columns + c is a cell; a 16-pixel-wide sheet with 2 columns gives doubled cells 2 x (16 / 2) =
// 16 wide.
void MapRenderer::makeDoubled(int sheet, int slot) {
    int w = 0, h = 0;
    if (!cache_.imageSize(slot, &w, &h)) return;
    auto& g = kit_.graphics();
    const int whole = cache_.handle(slot, 0);
    std::vector<uint32_t> px((size_t)4 * w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = g.graphPixel(whole, x, y);
            // Each source pixel fills a 2 x 2 block: row 2y of a buffer 2w wide, column 2x, and
            // row[2 * w] is the pixel below it.
            uint32_t* row = &px[(size_t)2 * y * 2 * w + 2 * x];
            row[0] = row[1] = row[2 * w] = row[2 * w + 1] = p;
        }
    const int big = g.createGraphFromPixels(2 * w, 2 * h, px.data());
    // If creation fails no doubled handles exist for this sheet, and drawCell falls back to
    // stretched drawing.
    if (big <= 0) return;
    const int columns = cache_.columns(slot), rows = cache_.rows(slot);
    const int cw = 2 * (w / columns), ch = 2 * (h / rows);
    auto& handles = doubled_[(size_t)sheet];
    handles.assign(1, big);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) handles.push_back(g.deriveGraph(c * cw, r * ch, cw, ch, big));
}

void MapRenderer::refreshGraphics(const data::TileSet& t) {
    if (loaded_ && names_ == t.images) return;
    dropDoubled();
    loaded_ = true;
    names_ = t.images;
    for (int sheet = 0; sheet < 8; ++sheet) {
        const std::string& name = names_[(size_t)sheet];
        // The base image is cut into tiles, the autotile images into quarters.
        const int cell = sheet == 0 ? ts_ : ts_ / 2;
        cache_.load(name, cell, cell, GraphicCache::Grid::CellSize);
        // An empty name gives slot -1; the autotile arrays are indexed by sheet - 1 because the
        // autotiles are sheets 1 to 7.
        const int slot = name.empty() ? -1 : cache_.slot(name);
        slots_[(size_t)sheet] = slot;
        if (scale_ == 2 && slot >= 0) makeDoubled(sheet, slot);
        if (sheet == 0) continue;
        autoHasImage_[(size_t)sheet - 1] = !name.empty();
        int w = 0, h = 0;
        cache_.imageSize(slot, &w, &h);
        // An image narrower than a tile still has one frame.
        autoFrames_[(size_t)sheet - 1] = std::max(w / ts_, 1);
    }
}

void MapRenderer::beginFrame(const GameMap& map) {
    map_ = &map;
    camX_ = map.scrollX / 4 - map.effects.shakeX();
    camY_ = map.scrollY / 4 - map.effects.shakeY();
    // Camera x 70 with 32-pixel tiles gives column 2 and an offset of 6 pixels into it.
    camCol_ = camX_ / ts_;
    camRow_ = camY_ / ts_;
    offX_ = camX_ % ts_;
    offY_ = camY_ % ts_;
    // The animation frame advances once every 20 map frames.
    step_ = map.frameCounter / 20;
    plain_ = scale_ == 1 && map.effects.zoomPercent() == 100;
}

void MapRenderer::drawLevel(int level) {
    if (!map_ || stopped_) return;
    if (level == kLowerLevel) refreshGraphics(map_->tileSet);
    // Rows -1 to 15 include the part-visible row above the screen and the rows below it.
    drawRows(level, -1, 15);
}

void MapRenderer::drawRow(int row) {
    if (!map_ || stopped_) return;
    // The map row is turned into a screen row index relative to the camera; rows at 16 or more
    // fall below the drawn area.
    const int i = row - camRow_;
    if (i >= 16) return;
    drawRows(kMiddleLevel, i, i);
}

void MapRenderer::drawCell(int sheet, int element, int x, int y, int size) {
    auto& g = kit_.graphics();
    if (plain_ || (scale_ == 2 && map_->effects.zoomPercent() == 100)) {
        const auto& doubled = doubled_[(size_t)sheet];
        // The doubled copy is drawn at twice the map pixel position; with no copy for this element
        // the cell falls through to stretched drawing.
        if (!plain_ && (size_t)element < doubled.size()) {
            if (doubled[(size_t)element] > 0) g.drawGraph(2 * x, 2 * y, doubled[(size_t)element], true);
            return;
        }
        if (plain_) {
            const int handle = cache_.handle(slots_[(size_t)sheet], element);
            if (handle > 0) g.drawGraph(x, y, handle, true);
            return;
        }
    }
    const int handle = cache_.handle(slots_[(size_t)sheet], element);
    if (handle <= 0) return;
    const MapEffects& e = map_->effects;
    const int z = e.zoomPercent(), cx = e.zoomCentreX(), cy = e.zoomCentreY();
    // Stretched drawing maps both corners through the zoom, so `size` sets how large the cell
    // appears.
    const int x1 = screenCoordinate(x, scale_, z, cx), y1 = screenCoordinate(y, scale_, z, cy);
    const int x2 = screenCoordinate(x + size, scale_, z, cx), y2 = screenCoordinate(y + size, scale_, z, cy);
    g.drawExtendGraph(x1, y1, x2, y2, handle, true);
}

void MapRenderer::badTile(int32_t value, int layer, int x, int y) {
    // Set first, so drawLevel and drawRow draw nothing more after the message.
    stopped_ = true;
    char text[160];
    std::snprintf(text, sizeof text, "タイル番号が異常です=>%d 位置(Layer%d X:%d Y:%d)", value, layer, x, y);
    kit_.messageBox("Error!", core::sjis(text), true);
    errors_.requestExit(1);
}

void MapRenderer::drawRows(int level, int firstI, int lastI) {
    const data::MapData& m = map_->data;
    if (m.width < 1 || m.height < 1) return;
    kit_.graphics().setBlend(kit::BlendMode::None, 255);
    const int half = ts_ / 2;
    for (int i = firstI; i <= lastI; ++i) {
        // Rows always wrap, while columns off the map are skipped unless the map loops
        // horizontally; each screen row draws 22 columns (-1 to 20) on all three layers.
        const int row = wrapIndex(camRow_ + i, m.height);
        const int y = i * ts_ - offY_;
        for (int layer = 0; layer < 3; ++layer)
            for (int j = -1; j <= 20; ++j) {
                int col = camCol_ + j;
                if (!map_->loopHorizontal && (col < 0 || col >= m.width)) continue;
                col = wrapIndex(col, m.width);
                const int32_t v = m.tile(layer, col, row);
                const int x = j * ts_ - offX_;
                if (v < 0) {
                    badTile(v, layer, camCol_ + j, camRow_ + i);
                    return;
                }
                if (v < 100000) {
                    // A base tile v is tile-set number v + 8 and cache element 1 + v, since
                    // element 0 is the whole image.
                    if (levelOf(v + 8) == level) drawCell(0, 1 + v, x, y, ts_);
                    continue;
                }
                const int k = v / 100000;
                // Skipped when the level differs, for values of 900000 and above, for the blank
                // autotile (kind 1), or when the sheet has no image.
                if (levelOf(k - 1) != level || v >= 900000 || k == 1 || !autoHasImage_[(size_t)k - 2]) continue;
                const int columns = cache_.columns(slots_[(size_t)k - 1]);
                const int a = step_ % autoFrames_[(size_t)k - 2];
                // The value 304213 gives kind 3 and digits 4, 2, 1, 3.
                const int digits[4] = {(v % 100000) / 1000, (v % 1000) / 100, (v % 100) / 10, v % 10};
                for (int q = 0; q < 4; ++q) {
                    // A digit past the pattern rows (a damaged map) leaves its quarter out.
                    if (digits[q] > 4) continue;
                    // Quarter q picks its column from the animation frame and its left or right
                    // half, and its row from its digit and its top or bottom half: q 3, frame 1,
                    // digit 3 give column 3, row 7.
                    const int qc = 2 * a + (q & 1), qr = 2 * digits[q] + (q >> 1);
                    if (qc >= columns) continue;
                    drawCell(k - 1, 1 + qr * columns + qc, x + (q & 1) * half, y + (q >> 1) * half, half);
                }
            }
    }
}

} // namespace map
