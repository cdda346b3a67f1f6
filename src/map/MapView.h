#pragma once
// The map screen's draw pass, in its fixed order: panorama, pictures below the
// map, the lower tiles, pictures above them, characters interleaved with rows of
// middle tiles by depth, the upper tiles, fog. The parts other subsystems draw
// (pictures, sprites) are hooks, empty until those subsystems fill them.
#include "map/DepthSorter.h"
#include "map/GraphicCache.h"
#include "map/MapRenderer.h"
#include "map/ScrollLayer.h"

#include <functional>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace map {

class GameMap;

class MapView {
public:
    MapView(kit::Kit& kit, core::ErrorReporter& errors)
        : cache(kit), renderer(kit, cache, errors), panorama(ScrollLayer::Kind::Panorama, kit, cache, errors),
          fog(ScrollLayer::Kind::Fog, kit, cache, errors) {}

    // After a map set-up, a loaded save or a rebuilt screen: every image is
    // released and loaded again by the next draw.
    void releaseGraphics() {
        cache.releaseAll();
        renderer.forgetGraphics();
        panorama.forgetImage();
        fog.forgetImage();
    }
    void refreshDrawLevels(const GameMap& map);
    // Draws the map screen (nothing before a map is loaded).
    void draw(const GameMap& map);

    GraphicCache cache;
    MapRenderer renderer;
    DepthSorter sorter;
    ScrollLayer panorama, fog;

    // Filled by later subsystems.
    std::function<void()> drawPicturesBelowMap, drawPicturesAboveLower;
    // The characters of this frame (map events in list order, hero, followers)
    // and how to draw the one at an index.
    std::vector<SortEntry> sprites;
    std::function<void(int index)> drawSprite;
};

// Map set-up with what the screen needs: the map is loaded and applied, the
// graphics released, the draw levels recomputed and the panorama and fog reset
// (the map may name its panorama). False when it failed to load.
bool setUpMap(GameMap& map, MapView& view, int number);

} // namespace map
