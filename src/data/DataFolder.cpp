/*
 * Builds the CP932 path shown in messages: the converted game folder root, "/", then the data
 * path.
 */
#include "data/DataFolder.h"

#include "kit/Encoding.h"
#include "kit/Kit.h"

namespace data {

std::string dataPathForMessages(kit::Kit& kit, std::string_view name) {
    return kit::utf8ToCp932(kit.folder().root()) + "/" + dataPath(name);
}

} // namespace data
