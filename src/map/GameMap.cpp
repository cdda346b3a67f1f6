/*
 * Holds the current map and its tile set state. reset reloads the tile set list and empties the
 * map. setUp loads one file through mapList and takes a copy of the tile set the map names. The
 * tile commands edit that copy and set tileAttributesChanged or graphicsChanged for the next
 * frame.
 */
#include "map/GameMap.h"

#include "kit/Kit.h"
#include "map/MapTiles.h"

namespace map {

void GameMap::reset() {
    number = -1;
    loaded = false;
    data.reset();
    tileSets.assign(1, data::TileSet{});
    data::loadTileSets(kit_, errors_, tileSets, tileSetFormat);
    tileSet = data::TileSet{};
    initialAttributes.clear();
    graphicsChanged = false;
    scrollX = scrollY = 0;
    loopHorizontal = loopVertical = false;
    effects.reset();
    tileAttributesChanged = false;
}

bool GameMap::setUp(int mapNumber) {
    number = mapNumber;
    // Without a map list the entry and its file name are empty.
    const MapListEntry entry = mapList ? mapList(mapNumber) : MapListEntry{};
    loaded = data::loadMapFile(kit_, errors_, data, entry.fileName);
    if (!loaded) return false;
    // A tile set number outside the list leaves an empty tile set (nothing drawn from images).
    const int t = data.tileSet;
    tileSet = t >= 0 && (size_t)t < tileSets.size() ? tileSets[(size_t)t] : data::TileSet{};
    // Kept so restoreTileAttributes can return the copy to these values.
    initialAttributes = tileSet.attributes;
    tileAttributesChanged = false;
    scrollX = scrollY = 0;
    effects.reset();
    // The callback runs before panorama and loop are assigned, so during it they still hold the
    // previous map's values.
    if (onSetUp) onSetUp(*this);
    panorama = entry.panorama;
    loopHorizontal = entry.loopMode == 1 || entry.loopMode == 3;
    loopVertical = entry.loopMode == 2 || entry.loopMode == 3;
    return true;
}

void GameMap::setTileAttribute(int tile, int32_t attribute) {
    // Negative numbers are ignored like numbers past the end.
    if (tile >= 0 && (size_t)tile < tileSet.attributes.size()) tileSet.attributes[(size_t)tile] = attribute;
    // The flag is set even when the tile number was ignored.
    tileAttributesChanged = true;
}

void GameMap::restoreTileAttributes() {
    tileSet.attributes = initialAttributes;
    tileAttributesChanged = true;
}

void GameMap::changeTileSet(int n) {
    if (n < 0 || (size_t)n >= tileSets.size()) return;
    const data::TileSet& next = tileSets[(size_t)n];
    tileSet.images = next.images;
    tileSet.tags = next.tags;
    tileSet.attributes = next.attributes;
    initialAttributes = next.attributes;
    // The draw levels follow the new attributes; the renderer notices the new images itself.
    tileAttributesChanged = true;
    graphicsChanged = true;
}

void GameMap::setTiles(int layer, int x, int y, int width, int height, int tile) {
    // Does nothing before a map file is loaded.
    if (!loaded) return;
    map::setTiles(data, (int)tileSet.attributes.size(), layer, x, y, width, height, tile);
}

} // namespace map
