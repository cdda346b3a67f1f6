#include "text/ColourTable.h"

#include "text/TextValues.h"

#include <algorithm>

namespace text {

void ColourTable::build(SystemDatabaseCells& database) {
    if (built_) return;
    // Colour codes reach entry 241 at most, so a longer table is never read past that.
    const int count = std::clamp(database.entryCount(kDatabaseType), 0, 256);
    colours_.clear();
    colours_.reserve((size_t)count);
    auto channel = [&](int entry, int item) {
        return (uint8_t)std::clamp(database.cellInt(kDatabaseType, entry, item), 0, 255);
    };
    for (int e = 0; e < count; ++e) colours_.push_back(kit::Rgb{channel(e, 0), channel(e, 1), channel(e, 2)});
    built_ = true;
}

} // namespace text
