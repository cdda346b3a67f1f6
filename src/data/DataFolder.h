#pragma once
// Game resources live under the game folder's Data\ folder.
#include <string>
#include <string_view>

namespace kit {
class Kit;
}

namespace data {

// "Data\" + name: the game path the loaders open.
inline std::string dataPath(std::string_view name) { return "Data\\" + std::string(name); }

// The full path of a resource as messages show it (CP932): the game folder, then Data\ + name.
std::string dataPathForMessages(kit::Kit& kit, std::string_view name);

} // namespace data
