#pragma once
// The order of the middle pass: characters sorted by the bottom edge of their
// graphics into 8-pixel buckets, interleaved with requests to draw one map row
// of middle-level tiles, so a character standing on a row is covered by the
// row's middle tiles and one standing a row lower is drawn over them.
#include <vector>

namespace map {

// A character as the sort sees it (the characters themselves belong to the caller).
struct SortEntry {
    enum class Kind { MapEvent, Hero, Follower };
    Kind kind = Kind::MapEvent;
    int y = 0;             // position in quarter map pixels
    int graphicOffsetY = 0;
    int cellHeight = 0;    // pixels of one cell of its graphic
    bool passThrough = false;
    bool onTop = false;
};

struct SortItem {
    bool isRow;  // a row request, else a character
    int value;   // the map row, or the index into the entries
    bool operator==(const SortItem&) const = default;
};

struct SortView {
    int tileSize = 32;     // 32 or 16
    int mapHeight = 15;    // tiles, at least 1
    int scrollY = 0;       // quarter map pixels
    bool loopVertical = false;
};

class DepthSorter {
public:
    // Rebuilt every drawn frame. Within a slot map events come in list order,
    // then the followers from the last to the first, then the hero.
    const std::vector<SortItem>& sort(const std::vector<SortEntry>& entries, const SortView& view);

private:
    std::vector<std::vector<int>> slots_[3];
    std::vector<SortItem> items_;
};

} // namespace map
