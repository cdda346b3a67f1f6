#pragma once
// Window and icon graphics: an image under Data\ loaded whole, optionally cut
// into equal cells (row by row) that share its pixels.
#include <string_view>
#include <vector>

namespace kit {
class Kit;
class Graphics;
}

namespace text {

struct SplitGraphic {
    int handle = -1;  // the whole image; -1 when absent
    int width = 0, height = 0;
    std::vector<int> cells;  // columns x rows cells, row by row (empty when not cut)

    bool present() const { return handle > 0; }
    // Cell i, or -1.
    int cell(size_t i) const { return i < cells.size() ? cells[i] : -1; }
};

// Loads "Data\" + name. With `cut` and more than one column or row, the image is
// also cut into cells. A file that cannot be read gives an absent graphic and,
// unless `quiet`, a message box first.
SplitGraphic loadSplitGraphic(kit::Kit& kit, std::string_view name, int columns, int rows, bool cut, bool quiet);
void releaseSplitGraphic(kit::Graphics& graphics, SplitGraphic& graphic);

} // namespace text
