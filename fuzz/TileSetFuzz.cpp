// TileSetData.dat images, in both attribute widths.
#include "data/TileSet.h"
#include "map/MapTiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = data::parseTileSets(std::vector<uint8_t>(data, data + size));
    for (const auto& t : p.sets) map::drawLevels(t.attributes);
    return 0;
}
