#pragma once
// What one part of a description names in another must be there: the images of
// tile sets, window graphics and event pages, the files of the sound lists and
// the pictures and sounds that scripts name among the assets; the tile set of
// each map, the autotiles and base tiles that map legends use, and every event
// inside its map; the common events that scripts call by number or by name.
// (Jumps find their labels in the script assembler.)
#include "authoring/AssetIndex.h"

#include <nlohmann/json.hpp>

namespace authoring {

// Throws DescriptionError naming the place of the first reference that does not hold.
void checkReferences(const nlohmann::json& description, const AssetIndex& assets);

} // namespace authoring
