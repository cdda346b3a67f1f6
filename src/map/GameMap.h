#pragma once
// The current map with everything the player keeps beside the file: the tile
// sets, the tile set in use, the scroll, loop, shake and zoom state and the
// map's frame counter; and the map set-up that replaces it.
#include "data/MapData.h"
#include "data/TileSet.h"
#include "map/MapEffects.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace map {

// What the system database's map list says about one map.
struct MapListEntry {
    std::string fileName;         // relative to Data\ (CP932)
    int loopMode = 0;             // 1 horizontal, 2 vertical, 3 both, else none
    std::optional<int> panorama;  // present when the list has the item and it is at least -1
};
using MapList = std::function<MapListEntry(int mapNumber)>;

class GameMap {
public:
    GameMap(kit::Kit& kit, core::ErrorReporter& errors) : kit_(kit), errors_(errors) {}

    // The map object's reset (play-cycle start, save loading): the tile sets are
    // read again, the map is emptied and no map is loaded.
    void reset();
    // Map set-up for map `number`: loads its file through the map list, applies
    // its tile set and settings and resets the scroll. False when the map could
    // not be loaded (its message was shown; the caller ends the play).
    bool setUp(int number);
    // The map's own update, once per frame, in two parts around the events: the
    // shake and the zoom advance before them, the frame counter after them.
    void updateEffects(int frameStep, int tileSize) { effects.update(frameStep, tileSize); }
    void advanceFrameCounter() { frameCounter = (frameCounter + 1) % 2400000; }

    // The tile commands. Numbers outside the lists change nothing.
    void setTileAttribute(int tile, int32_t attribute);
    void restoreTileAttributes();
    void changeTileSet(int number);
    void setTiles(int layer, int x, int y, int width, int height, int tile);

    // Called during the set-up, after the scroll reset and before the panorama and
    // loop settings, for the parts that build on the map (characters, parallel
    // common events).
    std::function<void(GameMap&)> onSetUp;
    MapList mapList;

    int number = -1;      // the map set up last (-1: none yet)
    bool loaded = false;  // a map file is loaded
    data::MapData data;
    std::vector<data::TileSet> tileSets{data::TileSet{}};
    int tileSetFormat = 0;  // 1 byte attributes, 2 int32 attributes; 0 before any load
    data::TileSet tileSet;  // the map's own copy of the tile set in use
    // The attributes the copy started with (the tile attribute command can go back to them).
    std::vector<int32_t> initialAttributes;

    // Display state (not in the file).
    int scrollX = 0, scrollY = 0;  // quarter map pixels; the camera is scroll / 4
    bool loopHorizontal = false, loopVertical = false;
    MapEffects effects;            // shake and zoom
    int frameCounter = 0;          // 0 .. 2399999
    std::optional<int> panorama;   // the panorama the map's settings name
    // Set by the tile attribute command; the next frame recomputes the draw levels.
    bool tileAttributesChanged = false;
    // Set when the tile set changed or a game was loaded: every character sprite
    // loads its graphic again when the map is next drawn.
    bool graphicsChanged = false;
    // Integers a save keeps with the map object; the game itself never reads them.
    std::vector<int32_t> savedInts;

private:
    kit::Kit& kit_;
    core::ErrorReporter& errors_;
};

} // namespace map
