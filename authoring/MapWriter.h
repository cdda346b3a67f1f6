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
    int loopMode = 0;      // 1 horizontal, 2 vertical, 3 both
    std::optional<int> panorama;
};

// One map description: size, tile set, layers as rows, events with pages.
data::MapData mapFrom(const nlohmann::json& map, const std::string& where);
// The map list entries of the description's maps, in the order given.
std::vector<MapListRecord> mapListFrom(const nlohmann::json& description);

void writeMaps(const nlohmann::json& description, const std::filesystem::path& outDir, const BuildOptions& options);

} // namespace authoring
