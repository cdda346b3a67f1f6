#include "text/SplitGraphic.h"

#include "core/Text.h"
#include "data/DataFolder.h"
#include "kit/Kit.h"

#include <string>

namespace text {

SplitGraphic loadSplitGraphic(kit::Kit& kit, std::string_view name, int columns, int rows, bool cut, bool quiet) {
    SplitGraphic g;
    if (name.empty()) return g;
    auto bytes = kit.files().readAll(data::dataPath(name));
    if (!bytes) {
        if (!quiet) {
            // The message names the file by its full path, as the other loaders do.
            const std::string path = data::dataPathForMessages(kit, name);
            std::string text = core::withText("■LoadGraphicSP error:ファイル %s (分割 ", path) + std::to_string(columns) +
                               "," + std::to_string(rows) + core::sjis(")が見つかりません\n");
            kit.messageBox(core::sjis("ファイル読み込みエラー"), text, true);
        }
        return g;
    }
    kit::Graphics& graphics = kit.graphics();
    g.handle = graphics.createGraphFromMem(bytes->data(), bytes->size());
    if (g.handle <= 0 || !graphics.getGraphSize(g.handle, &g.width, &g.height)) {
        g.handle = -1;
        return g;
    }
    // Cells smaller than a pixel cannot exist; such a cut is refused rather than made of empty cells.
    if (cut && columns > 0 && rows > 0 && (columns > 1 || rows > 1) && columns <= g.width && rows <= g.height) {
        const int cw = g.width / columns, ch = g.height / rows;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) g.cells.push_back(graphics.deriveGraph(j * cw, i * ch, cw, ch, g.handle));
    }
    return g;
}

void releaseSplitGraphic(kit::Graphics& graphics, SplitGraphic& g) {
    for (int c : g.cells)
        if (c > 0) graphics.deleteGraph(c);
    if (g.handle > 0) graphics.deleteGraph(g.handle);
    g = SplitGraphic{};
}

} // namespace text
