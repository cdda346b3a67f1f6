#pragma once
// Every image of the map screen, loaded once per map by file name and cut into
// equal cells at load time, so drawing a tile is one draw call. Slots are
// appended in load order and kept until the whole cache is released (at every
// map set-up).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {
class Kit;
}

namespace map {

class GraphicCache {
public:
    explicit GraphicCache(kit::Kit& kit) : kit_(kit) {}
    ~GraphicCache();
    GraphicCache(const GraphicCache&) = delete;
    GraphicCache& operator=(const GraphicCache&) = delete;

    enum class Grid {
        Counts,     // a x b cells
        CellSize,   // cells of a x b pixels
    };
    // Loads Data\ + name (unless the name is empty or already cached: the grid of
    // the first load stays). A missing file is reported with a message box and
    // gives false; an image that cannot be decoded gives false quietly.
    bool load(std::string_view name, int a, int b, Grid grid);
    // Deletes every handle and empties the cache.
    void releaseAll();
    // Reads every cached image again with the same grid; stops at a missing file (reported).
    bool reloadAll();

    // Slot of a name, -1 when not cached.
    int slot(std::string_view name) const;
    // Element 0 the whole image, 1 + row x columns + column a cell; -1 when absent.
    int handle(int slot, int element) const {
        if (slot < 0 || (size_t)slot >= slots_.size()) return -1;
        const auto& h = slots_[(size_t)slot].handles;
        return element >= 0 && (size_t)element < h.size() ? h[(size_t)element] : -1;
    }
    int columns(int slot) const { return valid(slot) ? slots_[(size_t)slot].columns : 0; }
    int rows(int slot) const { return valid(slot) ? slots_[(size_t)slot].rows : 0; }
    // Size of the whole image of a slot.
    bool imageSize(int slot, int* w, int* h) const;
    size_t size() const { return slots_.size(); }
    // How often the cache was emptied: what was learnt about its files is stale after a change.
    int releases() const { return releases_; }
    // The cached names, sorted.
    std::vector<std::string> names() const;

private:
    struct Slot {
        std::string name;
        std::vector<int> handles;
        int columns = 1, rows = 1;
    };
    bool valid(int slot) const { return slot >= 0 && (size_t)slot < slots_.size(); }
    // The whole image and its cells; false when the file is missing or undecodable.
    // With a cell size the column and row counts are derived from the image first.
    bool cut(Slot& s, bool* missing, int cellW, int cellH);
    void free(Slot& s);

    kit::Kit& kit_;
    std::vector<Slot> slots_;
    std::unordered_map<std::string, int> byName_;
    int releases_ = 0;
};

} // namespace map
