#pragma once
// What one part of a description names in another must be there: the images of
// tile sets and window graphics among the assets, the tile set of each map, and
// the autotiles and base tiles that map legends use. (Jumps find their labels
// in the script assembler.)
#include "authoring/AssetIndex.h"

#include <nlohmann/json.hpp>

namespace authoring {

// Throws DescriptionError naming the place of the first reference that does not hold.
void checkReferences(const nlohmann::json& description, const AssetIndex& assets);

} // namespace authoring
