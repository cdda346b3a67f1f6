/*
 * Loads images by file name into slots. cut creates one handle for the whole image, then one
 * derived handle per cell in row order. byName_ maps each name to its slot index. Handles are
 * deleted by releaseAll, which the destructor also calls, and before each reload, which keeps the
 * stored column and row counts.
 */
#include "map/GraphicCache.h"

#include "core/Text.h"
#include "data/DataFolder.h"
#include "kit/Kit.h"

#include <algorithm>

namespace map {

GraphicCache::~GraphicCache() { releaseAll(); }

void GraphicCache::free(Slot& s) {
    for (int h : s.handles)
        if (h > 0) kit_.graphics().deleteGraph(h);
    s.handles.clear();
}

bool GraphicCache::cut(Slot& s, bool* missing, int cellW, int cellH) {
    *missing = false;
    auto bytes = kit_.files().readAll(data::dataPath(s.name));
    if (!bytes) {
        *missing = true;
        return false;
    }
    auto& g = kit_.graphics();
    int whole = g.createGraphFromMem(bytes->data(), bytes->size());
    if (whole <= 0) return false;
    int w = 0, h = 0;
    g.getGraphSize(whole, &w, &h);
    if (cellW > 0 || cellH > 0) {
        // Cell sizes become counts; an image smaller than a cell still has one column and one row.
        s.columns = std::max(cellW > 0 ? w / cellW : 1, 1);
        s.rows = std::max(cellH > 0 ? h / cellH : 1, 1);
    }
    s.handles.assign(1, whole);
    // With counts 3×4 on a 96×128 image, each cell is 32×32 and row 1, column 2 is handle 1 + 1×3
    // + 2 = 6.
    const int cw = w / s.columns, ch = h / s.rows;
    // A grid finer than the image's pixels has cells of no size: they get no
    // handles (and counts from scripts may be huge, so none are reserved).
    if (cw <= 0 || ch <= 0) return true;
    s.handles.reserve(1 + (size_t)s.columns * (size_t)s.rows);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) s.handles.push_back(g.deriveGraph(c * cw, r * ch, cw, ch, whole));
    return true;
}

bool GraphicCache::load(std::string_view name, int a, int b, Grid grid) {
    // An already cached name returns true without comparing grids.
    if (name.empty() || byName_.count(std::string(name))) return true;
    Slot s;
    s.name = std::string(name);
    // Both counts are at least 1, so the divisions in cut never divide by zero; with a cell size
    // cut overwrites them.
    s.columns = std::max(a, 1);
    s.rows = std::max(b, 1);
    bool missing = false;
    const bool bySize = grid == Grid::CellSize;
    // With Grid::Counts the cell sizes passed are 0, so cut keeps these counts.
    if (!cut(s, &missing, bySize ? std::max(a, 1) : 0, bySize ? std::max(b, 1) : 0)) {
        // An image that fails to decode returns false here without a message.
        if (missing)
            kit_.messageBox(core::sjis("ファイル読み込みエラー"),
                            core::withText("■LoadGraphic error:ファイル %s が見つかりません\n",
                                           data::dataPathForMessages(kit_, name)),
                            true);
        return false;
    }
    // The slot index is the vector's size before the push.
    byName_[s.name] = (int)slots_.size();
    slots_.push_back(std::move(s));
    return true;
}

std::vector<std::string> GraphicCache::names() const {
    std::vector<std::string> v;
    v.reserve(slots_.size());
    for (const Slot& s : slots_) v.push_back(s.name);
    std::sort(v.begin(), v.end());
    return v;
}

void GraphicCache::releaseAll() {
    for (Slot& s : slots_) free(s);
    slots_.clear();
    byName_.clear();
    // The counter rises on every call, even when the cache was already empty.
    ++releases_;
}

bool GraphicCache::reloadAll() {
    for (Slot& s : slots_) {
        free(s);
        bool missing = false;
        // Cell sizes of 0 keep each slot's counts; an image that fails to decode does not stop the
        // loop and leaves its slot without handles.
        if (!cut(s, &missing, 0, 0) && missing) {
            std::string text = core::withText("■ReLoadGraphic error:ファイル %s が見つかりません\n%s",
                                              data::dataPathForMessages(kit_, s.name));
            // The first %s still left in the formatted text is replaced by the slot's name.
            const size_t at = text.find("%s");
            if (at != std::string::npos) text.replace(at, 2, s.name);
            kit_.messageBox(core::sjis("ファイル読み込みエラー"), text, true);
            return false;
        }
    }
    return true;
}

int GraphicCache::slot(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? -1 : it->second;
}

bool GraphicCache::imageSize(int slot, int* w, int* h) const {
    // Element 0 is the whole image; an invalid slot gives -1 and so false.
    int whole = handle(slot, 0);
    return whole > 0 && kit_.graphics().getGraphSize(whole, w, h);
}

} // namespace map
