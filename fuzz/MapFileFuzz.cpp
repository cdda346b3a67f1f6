// Map files, and the tile rules run over whatever a map holds.
#include "data/MapData.h"
#include "map/MapTiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data::MapData m;
    if (data::parseMapFile(std::vector<uint8_t>(data, data + size), m) != data::MapParse::Status::Ok) return 0;
    map::tileSetTileNumberAt(m, -1, -1, 0);
    map::tileSetTileNumberAt(m, 2 * m.width + 1, 2 * m.height + 1, 2);
    if ((size_t)m.width * (size_t)m.height <= 4096) map::deriveAllAutotiles(m, 0);
    map::setTiles(m, 16, 1, 0, 0, 3, 3, 1);
    return 0;
}
