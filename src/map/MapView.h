#pragma once
// The map screen's draw pass, in its fixed order: panorama, pictures below the
// map, the lower tiles, pictures above them, characters interleaved with rows of
// middle tiles by depth, the upper tiles, fog. The parts other subsystems draw
// are hooks, empty until those subsystems fill them.
#include "map/CharacterSprite.h"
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

class Characters;
class GameMap;
class WorldHost;
struct Character;
struct MoveRules;

class MapView {
public:
    MapView(kit::Kit& kit, core::ErrorReporter& errors)
        : cache(kit), renderer(kit, cache, errors), panorama(ScrollLayer::Kind::Panorama, kit, cache, errors),
          fog(ScrollLayer::Kind::Fog, kit, cache, errors), kit_(kit) {}

    // After a map set-up, a loaded save or a rebuilt screen: every image is
    // released and loaded again by the next draw.
    void releaseGraphics() {
        cache.releaseAll();
        renderer.forgetGraphics();
        panorama.forgetImage();
        fog.forgetImage();
    }
    void refreshDrawLevels(const GameMap& map);
    // The sprites start over (at every map set-up): each loads its graphic again.
    void resetSprites();
    // Draws the map screen with its characters (nothing before a map is loaded).
    void draw(const GameMap& map, Characters& cast, const MoveRules& rules, WorldHost& host);

    GraphicCache cache;
    MapRenderer renderer;
    DepthSorter sorter;
    ScrollLayer panorama, fog;

    // Filled by later subsystems.
    std::function<void()> drawPicturesBelowMap, drawPicturesAboveLower;

private:
    kit::Kit& kit_;
    // One sprite per map event (in map order), then the hero and the five followers.
    std::vector<CharacterSprite> sprites_;
    // This frame's characters in the order the depth sort takes them.
    std::vector<SortEntry> entries_;
    std::vector<Character*> drawn_;
};

// Map set-up with what the screen needs: the map is loaded and applied, the
// graphics released, the draw levels recomputed and the panorama and fog reset
// (the map may name its panorama). False when it failed to load.
bool setUpMap(GameMap& map, MapView& view, int number);

} // namespace map
