#include "map/GameMap.h"

#include "kit/Kit.h"

namespace map {

void GameMap::reset() {
    number = -1;
    loaded = false;
    data.reset();
    tileSets.assign(1, data::TileSet{});
    data::loadTileSets(kit_, errors_, tileSets, tileSetFormat);
    tileSet = data::TileSet{};
    scrollX = scrollY = 0;
    loopHorizontal = loopVertical = false;
    effects.reset();
    tileAttributesChanged = false;
}

bool GameMap::setUp(int mapNumber) {
    number = mapNumber;
    const MapListEntry entry = mapList ? mapList(mapNumber) : MapListEntry{};
    loaded = data::loadMapFile(kit_, errors_, data, entry.fileName);
    if (!loaded) return false;
    // A tile set number outside the list leaves an empty tile set (nothing drawn from images).
    const int t = data.tileSet;
    tileSet = t >= 0 && (size_t)t < tileSets.size() ? tileSets[(size_t)t] : data::TileSet{};
    tileAttributesChanged = false;
    scrollX = scrollY = 0;
    effects.reset();
    if (onSetUp) onSetUp(*this);
    panorama = entry.panorama;
    loopHorizontal = entry.loopMode == 1 || entry.loopMode == 3;
    loopVertical = entry.loopMode == 2 || entry.loopMode == 3;
    return true;
}

} // namespace map
