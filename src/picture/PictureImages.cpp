/*
 * Loads picture image files on demand, cuts each one into a grid of derived cell graphics and
 * keeps them in a map keyed by file name, columns and rows, so one file can sit in the cache
 * several times under different grids. get returns a pointer into that map, which stays valid
 * until release or clear erases the entry. release removes every grid of one name, and clear frees
 * all entries and also runs on destruction.
 */
#include "picture/PictureImages.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/DataFolder.h"
#include "data/Database.h"
#include "kit/Kit.h"

#include <climits>

namespace picture {

const text::SplitGraphic* PictureImages::get(std::string_view name, int* columns, int* rows) {
    // The lookup uses the caller's grid before any file is read, so a cached grid costs no load.
    auto found = entries_.find(Key{std::string(name), *columns, *rows});
    if (found != entries_.end()) return &found->second;

    auto bytes = kit_.files().readAll(data::dataPath(name));
    if (!bytes) {
        // An empty name or the no-string marker fails quietly; any other missing file shows a
        // message box with its path and the error location.
        if (!name.empty() && name != data::kNoStringText)
            kit_.messageBox(core::sjis("ファイル読み込みエラー"),
                            core::formatText("■PictureControl error:ファイル %s が見つかりません\r\n%s",
                                             {data::dataPathForMessages(kit_, name), errors_.errorLocationLine()}),
                            true);
        return nullptr;
    }
    kit::Graphics& g = kit_.graphics();
    text::SplitGraphic image;
    image.handle = g.createGraphFromMem(bytes->data(), bytes->size());
    // A handle of 0 or below means decoding failed; a valid handle whose size cannot be read is
    // freed before returning.
    if (image.handle <= 0 || !g.getGraphSize(image.handle, &image.width, &image.height)) {
        if (image.handle > 0) g.deleteGraph(image.handle);
        return nullptr;
    }
    // For example, a 32 x 16 image asked for 4 x 32 cells has too few pixels for the rows, so it
    // is reported and falls back to 1 x 1, written back through the pointers.
    if (image.width < *columns || image.height < *rows) {
        errors_.showErrorScreen(core::formatText("分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d",
                                                 {*columns, *rows, image.width, image.height}),
                                errors_.errorLocationLine(), "");
        *columns = *rows = 1;
        // The 1 x 1 grid may be cached already.
        auto whole = entries_.find(Key{std::string(name), 1, 1});
        if (whole != entries_.end()) {
            g.deleteGraph(image.handle);
            return &whole->second;
        }
    }
    // Cells are cut row by row from the top-left, so a cell's index is row * columns + column.
    // Leftover pixels are dropped: width 100 in 3 columns gives cells 33 wide.
    const int cw = image.width / *columns, ch = image.height / *rows;
    image.cells.reserve((size_t)*columns * (size_t)*rows);
    for (int r = 0; r < *rows; ++r)
        for (int c = 0; c < *columns; ++c) image.cells.push_back(g.deriveGraph(c * cw, r * ch, cw, ch, image.handle));
    return &entries_.emplace(Key{std::string(name), *columns, *rows}, std::move(image)).first->second;
}

void PictureImages::release(std::string_view name) {
    // INT32_MIN for both counts sorts before every grid of this name, and tuple order keeps those
    // grids adjacent, so the scan starts at the first one.
    auto it = entries_.lower_bound(Key{std::string(name), INT32_MIN, INT32_MIN});
    while (it != entries_.end() && std::get<0>(it->first) == name) {
        text::releaseSplitGraphic(kit_.graphics(), it->second);
        it = entries_.erase(it);
    }
}

std::vector<std::string> PictureImages::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(std::get<0>(entry.first));
    return out;
}

void PictureImages::clear() {
    for (auto& [key, image] : entries_) text::releaseSplitGraphic(kit_.graphics(), image);
    entries_.clear();
}

} // namespace picture
