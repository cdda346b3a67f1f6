#pragma once
// The "commonEvents" part of a description -> BasicData\CommonEvent.dat, and
// "commonFiles" -> ".common" files that scripts load by name.
#include "authoring/GameBuilder.h"

#include "data/CommonEvent.h"

#include <nlohmann/json.hpp>

namespace authoring {

// A list of common event descriptions (numbered by position unless "number" says more).
data::CommonEventList commonEventsFrom(const nlohmann::json& list, const std::string& where);

// CommonEvent.dat (an empty list when the description has none) and the ".common" files.
void addCommonEvents(const nlohmann::json& description, GameFiles& files, const BuildOptions& options);

} // namespace authoring
