#pragma once
// The "game" part of a description: title, fonts, option bytes, archive key -> Game.dat.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace authoring {

std::vector<uint8_t> buildGameDat(const nlohmann::json& description, uint32_t seed);

} // namespace authoring
