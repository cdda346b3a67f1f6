#pragma once
// A map file: size, tile set number, three layers of tile values and the map
// events with their pages. One MapData is the current map; every map change
// resets and refills it.
#include "data/EventCommand.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace data {

// The value of a cell of a new or cleared map: the blank autotile.
constexpr int32_t kBlankTile = 100000;

struct EventPage {
    int32_t tileGraphic = -1;  // -1: the page shows graphicFile; else a tile of the tile set
    std::string graphicFile;
    uint8_t direction = 2;
    uint8_t pattern = 1;
    uint8_t opacity = 255;
    uint8_t blendMode = 0;
    // Trigger: 0 check, 1 automatic, 2 parallel, 3 hero touch, 4 event touch.
    uint8_t trigger = 0;
    // Per condition: bit 0 in use, bits 4..7 the comparison (0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=, 6 bits).
    std::array<uint8_t, 4> conditionOps{0x20, 0x20, 0x20, 0x20};
    std::array<int32_t, 4> conditionVariables{};
    std::array<int32_t, 4> conditionValues{};
    MoveRoute route{0, 3, 3, 3, 3, 2, {}};
    CommandList commands{EventCommand{}};
    // Entry 0 the shadow number, entries 1 and 2 the contact range x and y.
    std::vector<uint8_t> bytes{0, 0, 0};

    int shadow() const { return bytes.empty() ? 0 : bytes[0]; }
    int contactRangeX() const { return bytes.size() >= 3 ? bytes[1] : 0; }
    int contactRangeY() const { return bytes.size() >= 3 ? bytes[2] : 0; }
};

struct MapEvent {
    int32_t number = -1;
    std::string name;
    int32_t x = 0, y = 0;  // tiles
    std::vector<EventPage> pages{EventPage{}};
    std::vector<uint8_t> bytes;  // kept, not interpreted
};

class MapData {
public:
    MapData();
    // The header defaults, empty layers and no events.
    void reset();
    // Resizes to width x height, every cell of every layer blank.
    void clearLayers(int32_t width, int32_t height);

    std::string name;               // kept, not interpreted
    int32_t formatVersion = 100;    // kept, not tested
    int32_t tileSet = 0;
    int32_t width = 20, height = 15;
    // Layer l holds cell (x, y) at x * height + y: the file's order. Every layer
    // always holds width x height cells.
    std::array<std::vector<int32_t>, 3> layers;
    std::vector<MapEvent> events;   // sorted by number; equal numbers keep their file order

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Cell value; callers keep (x, y) inside the map.
    int32_t tile(int layer, int x, int y) const { return layers[layer][(size_t)x * height + y]; }
    void setTile(int layer, int x, int y, int32_t v) { layers[layer][(size_t)x * height + y] = v; }
};

struct MapParse {
    enum class Status { Ok, BadMarker, Damaged, ChecksumMismatch };
    Status status = Status::Ok;
};

// Decodes a map file image into `map` (reset first). No messages.
MapParse::Status parseMapFile(std::vector<uint8_t> image, MapData& map);

// Loads "Data\" + name into `map`. Failures show their message box (a checksum
// mismatch the error screen, with a request to end the program) and give false.
bool loadMapFile(kit::Kit& kit, core::ErrorReporter& errors, MapData& map, std::string_view name);

void writeEventPage(DataWriter& w, const EventPage& page);
void writeMapEvent(DataWriter& w, const MapEvent& event);
// The masked map file (seeds from `seed`; `masked` false writes zero seeds).
std::vector<uint8_t> writeMapFile(const MapData& map, uint32_t seed, bool masked = true);

} // namespace data
