#include "map/MapView.h"

#include "map/GameMap.h"
#include "map/MapTiles.h"

namespace map {

void MapView::refreshDrawLevels(const GameMap& map) { renderer.refreshDrawLevels(map.tileSet.attributes); }

void MapView::draw(const GameMap& map) {
    if (!map.loaded) return;
    renderer.beginFrame(map);
    panorama.draw(renderer.scale(), map.effects);
    if (drawPicturesBelowMap) drawPicturesBelowMap();
    renderer.drawLevel(kLowerLevel);
    if (drawPicturesAboveLower) drawPicturesAboveLower();
    const SortView view{renderer.tileSize(), map.data.height, map.scrollY, map.loopVertical};
    for (const SortItem& item : sorter.sort(sprites, view)) {
        if (item.isRow) renderer.drawRow(item.value);
        else if (drawSprite) drawSprite(item.value);
    }
    renderer.drawLevel(kUpperLevel);
    fog.draw(renderer.scale(), map.effects);
}

bool setUpMap(GameMap& map, MapView& view, int number) {
    view.releaseGraphics();
    if (!map.setUp(number)) return false;
    view.refreshDrawLevels(map);
    view.panorama.reset();
    view.fog.reset();
    if (map.panorama) view.panorama.setNumber(*map.panorama);
    return true;
}

} // namespace map
