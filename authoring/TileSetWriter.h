#pragma once
// The "tileSets" part of a description -> BasicData\TileSetData.dat.
#include "authoring/GameBuilder.h"

#include "data/TileSet.h"

#include <nlohmann/json.hpp>

namespace authoring {

std::vector<data::TileSet> tileSetsFrom(const nlohmann::json& list, const std::string& where);

// An attribute word from a number, a text of words ("block upper") or a list of words.
int32_t tileAttribute(const nlohmann::json& value, const std::string& where);

// TileSetData.dat (one empty tile set when the description has none).
void addTileSets(const nlohmann::json& description, GameFiles& files, const BuildOptions& options);

} // namespace authoring
