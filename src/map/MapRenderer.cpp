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

namespace {

int wrap(int v, int n) {
    int r = v % n;
    return r < 0 ? r + n : r;
}

} // namespace

void MapRenderer::refreshDrawLevels(const std::vector<int32_t>& attributes) { levels_ = drawLevels(attributes); }

void MapRenderer::refreshGraphics(const data::TileSet& t) {
    if (loaded_ && names_ == t.images) return;
    loaded_ = true;
    names_ = t.images;
    cache_.load(names_[0], ts_, ts_, GraphicCache::Grid::CellSize);
    baseSlot_ = cache_.slot(names_[0]);
    for (int i = 0; i < 7; ++i) {
        const std::string& name = names_[(size_t)i + 1];
        autoHasImage_[(size_t)i] = !name.empty();
        cache_.load(name, ts_ / 2, ts_ / 2, GraphicCache::Grid::CellSize);
        autoSlots_[(size_t)i] = name.empty() ? -1 : cache_.slot(name);
        int w = 0, h = 0;
        cache_.imageSize(autoSlots_[(size_t)i], &w, &h);
        // An image narrower than a tile still has one frame.
        autoFrames_[(size_t)i] = std::max(w / ts_, 1);
    }
}

void MapRenderer::beginFrame(const GameMap& map) {
    map_ = &map;
    camX_ = map.scrollX / 4 - map.shakeX;
    camY_ = map.scrollY / 4 - map.shakeY;
    camCol_ = camX_ / ts_;
    camRow_ = camY_ / ts_;
    offX_ = camX_ % ts_;
    offY_ = camY_ % ts_;
    step_ = map.frameCounter / 20;
    plain_ = scale_ == 1 && map.zoomPercent == 100;
}

void MapRenderer::drawLevel(int level) {
    if (!map_ || stopped_) return;
    if (level == kLowerLevel) refreshGraphics(map_->tileSet);
    drawRows(level, -1, 15);
}

void MapRenderer::drawRow(int row) {
    if (!map_ || stopped_) return;
    const int i = row - camRow_;
    if (i >= 16) return;
    drawRows(kMiddleLevel, i, i);
}

void MapRenderer::drawCell(int handle, int x, int y, int size) {
    if (handle <= 0) return;
    auto& g = kit_.graphics();
    if (plain_) {
        g.drawGraph(x, y, handle, true);
        return;
    }
    // Scaled by the pixel scale, then moved away from the zoom centre.
    const int64_t s = scale_, z = map_->zoomPercent;
    auto zoom = [&](int64_t v, int64_t centre) { return (int)(v + (z - 100) * (v - centre * s) / 100); };
    const int x1 = zoom(x * s, map_->zoomCentreX), y1 = zoom(y * s, map_->zoomCentreY);
    const int x2 = zoom((x + size) * s, map_->zoomCentreX), y2 = zoom((y + size) * s, map_->zoomCentreY);
    g.drawExtendGraph(x1, y1, x2, y2, handle, true);
}

void MapRenderer::badTile(int32_t value, int layer, int x, int y) {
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
        const int row = wrap(camRow_ + i, m.height);
        const int y = i * ts_ - offY_;
        for (int layer = 0; layer < 3; ++layer)
            for (int j = -1; j <= 20; ++j) {
                int col = camCol_ + j;
                if (!map_->loopHorizontal && (col < 0 || col >= m.width)) continue;
                col = wrap(col, m.width);
                const int32_t v = m.tile(layer, col, row);
                const int x = j * ts_ - offX_;
                if (v < 0) {
                    badTile(v, layer, camCol_ + j, camRow_ + i);
                    return;
                }
                if (v < 100000) {
                    if (levelOf(v + 8) == level) drawCell(cache_.handle(baseSlot_, 1 + v), x, y, ts_);
                    continue;
                }
                const int k = v / 100000;
                if (levelOf(k - 1) != level || v >= 900000 || k == 1 || !autoHasImage_[(size_t)k - 2]) continue;
                const int slot = autoSlots_[(size_t)k - 2];
                const int columns = cache_.columns(slot);
                const int a = step_ % autoFrames_[(size_t)k - 2];
                const int digits[4] = {(v % 100000) / 1000, (v % 1000) / 100, (v % 100) / 10, v % 10};
                for (int q = 0; q < 4; ++q) {
                    // A digit past the pattern rows (a damaged map) leaves its quarter out.
                    if (digits[q] > 4) continue;
                    const int qc = 2 * a + (q & 1), qr = 2 * digits[q] + (q >> 1);
                    if (qc >= columns) continue;
                    drawCell(cache_.handle(slot, 1 + qr * columns + qc), x + (q & 1) * half, y + (q >> 1) * half, half);
                }
            }
    }
}

} // namespace map
