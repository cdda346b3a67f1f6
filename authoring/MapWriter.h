#pragma once
// The "maps" part of a description -> one map file per map under Data\, and the
// map list entries (file name, loop mode, panorama) that the system database holds.
#include "authoring/GameBuilder.h"

#include "data/MapData.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace authoring {

struct MapListRecord {
    int number = 0;
    std::string fileName;  // relative to Data\ (CP932)
    std::string fileText;  // the same as the description writes it (UTF-8)
    int loopMode = 0;      // 1 horizontal, 2 vertical, 3 both
    std::optional<int> panorama;
};

// One map description: size, tile set, layers as rows, events with pages.
data::MapData mapFrom(const nlohmann::json& map, const std::string& where);
// The map list entries of the description's maps, in the order given. A
// description without "maps" has one blank 20 x 15 map, number 0, so that the
// game it describes can start.
std::vector<MapListRecord> mapListFrom(const nlohmann::json& description);

// The description with its map list in the system database (type 0: file name,
// two unused items, loop mode, panorama), unless the description fills type 0 itself.
nlohmann::json withMapList(const nlohmann::json& description);

// One map file per map, under Data\.
void addMaps(const nlohmann::json& description, GameFiles& files, const BuildOptions& options);

} // namespace authoring
