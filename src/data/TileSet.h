#pragma once
// Tile sets (BasicData\TileSetData.dat): the images map tiles are drawn from and
// every tile's attributes and tag number.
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

// Attribute bits the player reads.
enum TileAttribute : int32_t {
    kBlockDown = 0x01,
    kBlockLeft = 0x02,
    kBlockRight = 0x04,
    kBlockUp = 0x08,
    kUpperLevel = 0x10,     // drawn above the characters
    kQuarterMode = 0x20,    // the four low bits block quarters instead of edges
    kBush = 0x40,           // characters standing in it show their feet faded
    kCounter = 0x80,        // the confirm key reaches across it
    kMiddleLevel = 0x100,   // drawn row by row between the characters (int32 attributes only)
};

// Tile-set tile numbers: 0 the blank autotile, 1..7 the autotiles, 8 + n base tile n.
struct TileSet {
    std::string name;                  // kept, not interpreted
    std::array<std::string, 8> images; // 0 the base tile image, 1..7 the autotile images
    std::vector<uint8_t> tags{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int32_t> attributes = std::vector<int32_t>(8, 0);
};

// The file's format marker: 0xCF (one-byte attributes) or 0xD0 (int32 attributes).
constexpr uint8_t kTileSetsByteAttributes = 0xCF;
constexpr uint8_t kTileSetsWordAttributes = 0xD0;

struct TileSetParse {
    enum class Status { Ok, BadFormat, BadEnd, Damaged, ChecksumMismatch };
    Status status = Status::Ok;
    int format = 0;              // 1 for 0xCF, 2 for 0xD0 (0 when the marker was wrong)
    int recordMarkerFaults = 0;  // records whose marker was not 0xFF (read anyway)
    std::vector<TileSet> sets;
};

TileSetParse parseTileSets(std::vector<uint8_t> image);

constexpr std::string_view kTileSetFile = "BasicData\\TileSetData.dat";

// Loads "Data\" + fileName into `sets` and `format`. A missing file or a bad
// format marker fails silently and leaves both alone; wrong record markers are
// reported and reading goes on; a wrong end marker or a damaged file is reported
// and fails (the records read are kept after a wrong end marker only); a
// checksum mismatch shows the error screen and asks the program to end.
bool loadTileSets(kit::Kit& kit, core::ErrorReporter& errors, std::vector<TileSet>& sets, int& format,
                  std::string_view fileName = kTileSetFile);

// The masked file; `formatMarker` 0xCF writes attributes as bytes (0..255).
std::vector<uint8_t> writeTileSets(const std::vector<TileSet>& sets, uint32_t seed,
                                   uint8_t formatMarker = kTileSetsWordAttributes, bool masked = true);

} // namespace data
