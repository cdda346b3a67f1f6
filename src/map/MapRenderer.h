#pragma once
// Draws the three tile layers of the current map: the lower and upper levels in
// one pass each, the middle level one map row at a time (between characters).
// Autotiles are assembled from four quarter cells chosen by their pattern digits
// and advance one animation frame every 20 map updates.
#include "data/TileSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace map {

class GameMap;
class GraphicCache;

// A coordinate in map pixels on the screen: times the pixel scale, then moved
// away from the zoom centre (map pixels) by the zoom percent. Characters are
// placed with the same transform.
inline int screenCoordinate(int mapPixels, int scale, int zoomPercent, int centre) {
    const int64_t v = (int64_t)mapPixels * scale;
    return (int)(v + (int64_t)(zoomPercent - 100) * (v - (int64_t)centre * scale) / 100);
}

class MapRenderer {
public:
    MapRenderer(kit::Kit& kit, GraphicCache& cache, core::ErrorReporter& errors)
        : kit_(kit), cache_(cache), errors_(errors) {}
    ~MapRenderer();
    MapRenderer(const MapRenderer&) = delete;
    MapRenderer& operator=(const MapRenderer&) = delete;

    // 32-pixel tiles at scale 1, or 16-pixel tiles drawn doubled.
    void setGeometry(int tileSize, int scale);
    int tileSize() const { return ts_; }
    int scale() const { return scale_; }

    // The tile-set images are loaded again on the next lower pass (after the cache was released).
    void forgetGraphics();
    // Recomputes the level of every tile-set tile number from the attributes.
    void refreshDrawLevels(const std::vector<int32_t>& attributes);
    int levelOf(int tileSetTileNumber) const {
        return tileSetTileNumber >= 0 && (size_t)tileSetTileNumber < levels_.size() ? levels_[(size_t)tileSetTileNumber]
                                                                                      : 0;
    }

    // Takes the camera and animation step of this frame (call before the passes).
    void beginFrame(const GameMap& map);
    // Lower (0) or upper (2) level: every visible row. The lower pass first
    // loads the tile set's images when their names changed.
    void drawLevel(int level);
    // One map row of the middle level (row as the depth sort gives it).
    void drawRow(int row);

    // A negative tile value ends the game; set once it was met (nothing more is drawn).
    bool stopped() const { return stopped_; }

private:
    void refreshGraphics(const data::TileSet& tileSet);
    // Cells of the tile-set images at twice their size, for games drawn doubled
    // without zoom: drawn as they are, like the cells of a 32-pixel game.
    void makeDoubled(int sheet, int slot);
    void dropDoubled();
    void drawRows(int level, int firstI, int lastI);
    // Element `element` of a tile-set image (0 base, 1..7 autotiles) at map pixels (x, y).
    void drawCell(int sheet, int element, int x, int y, int size);
    void badTile(int32_t value, int layer, int x, int y);

    kit::Kit& kit_;
    GraphicCache& cache_;
    core::ErrorReporter& errors_;
    int ts_ = 32, scale_ = 1;

    bool loaded_ = false;
    std::array<std::string, 8> names_;
    std::array<bool, 7> autoHasImage_{};
    std::array<int, 7> autoFrames_{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 8> slots_{-1, -1, -1, -1, -1, -1, -1, -1};  // cache slot of each sheet
    std::array<std::vector<int>, 8> doubled_;                      // handles, by cache element
    std::vector<uint8_t> levels_;

    // This frame.
    const GameMap* map_ = nullptr;
    int camX_ = 0, camY_ = 0, camCol_ = 0, camRow_ = 0, offX_ = 0, offY_ = 0;
    int step_ = 0;
    bool plain_ = true;  // scale 1 and no zoom: cells drawn unscaled
    bool stopped_ = false;
};

} // namespace map
