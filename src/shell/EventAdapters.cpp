#include "shell/EventAdapters.h"

#include "event/VariableStore.h"
#include "map/MapTiles.h"

#include <algorithm>

namespace shell {

int CommonEventTable::findByName(std::string_view name) const {
    auto it = names_.find(std::string(name));
    return it == names_.end() ? -1 : it->second;
}

int CommonEventTable::loadFile(std::string_view name) {
    const std::string key(name);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const int first = (int)list_.size();
    const int n = data::loadCommonEventFile(kit_, list_, name, first, true);
    if (n < 0) return -1;
    variables_.resizeCommonSelf((int)list_.size());
    files_[key] = first;
    for (int k = first; k < first + n; ++k) names_[list_[(size_t)k].name] = k;
    return first;
}

const data::MapEvent* MapCharacters::event(int number) const {
    if (!map_.loaded) return nullptr;
    for (const data::MapEvent& e : map_.data.events)
        if (e.number == number) return &e;
    return nullptr;
}

int MapCharacters::pageCount(int eventNumber) const {
    const data::MapEvent* e = event(eventNumber);
    return e ? (int)e->pages.size() : -1;
}

const data::CommandList* MapCharacters::pageCommands(int eventNumber, int page) const {
    const data::MapEvent* e = event(eventNumber);
    return e && page >= 0 && (size_t)page < e->pages.size() ? &e->pages[(size_t)page].commands : nullptr;
}

bool MapCharacters::inside(int x2, int y2) const {
    return map_.loaded && x2 >= 0 && y2 >= 0 && x2 < 2 * map_.data.width && y2 < 2 * map_.data.height;
}

int MapCharacters::tileAt(int layer, int x2, int y2) const {
    return map::tileSetTileNumberAt(map_.data, x2, y2, layer);
}

int32_t MapCharacters::mapQuery(int query, int x, int y, bool halfTiles) const {
    switch (query) {
        case 0: {
            // The tag under a half-tile point: the lower two quarters of the tile there,
            // topmost layer first; a tag of 0 or a point off the map does not count.
            const std::vector<uint8_t>& tags = map_.tileSet.tags;
            for (int layer = 2; layer >= 0; --layer) {
                int best = 0;
                for (int dx : {0, 1}) {
                    const int px = x + dx, py = y + 1;
                    if (!inside(px, py)) continue;
                    const int n = tileAt(layer, px, py);
                    if (n >= 0 && (size_t)n < tags.size()) best = std::max<int>(best, tags[(size_t)n]);
                }
                if (best != 0) return best;
            }
            return 0;
        }
        case 1: return -1;  // no map events stand anywhere until characters exist
        case 4: {
            if (!inside(x, y)) return 0;
            for (int layer : {2, 1}) {
                const int n = tileAt(layer, x, y);
                if (n != 0) return n;
            }
            return tileAt(0, x, y);
        }
        default: return 0;
    }
}

} // namespace shell
