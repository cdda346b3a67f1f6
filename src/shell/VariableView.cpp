/*
 * Builds the text lines of the variable view, places them in columns, works out the horizontal
 * scroll of each page, and then shows the pages one by one with a key wait between them. The lines
 * and the layout are index-parallel: line i is drawn at pen i, and the last pen's x decides how
 * many pages there are. The default font stays at size 9 while pages are drawn, and only
 * showVariableView sets it back.
 */
#include "shell/VariableView.h"

#include "core/Text.h"
#include "data/Database.h"
#include "event/Interpreter.h"
#include "event/VariableStore.h"
#include "kit/Kit.h"

#include <algorithm>
#include <cstdio>

namespace shell {

namespace {

constexpr int kVariableSets = 10;  // normal variables and nine spare sets

// Formats up to three ints into a 48-byte buffer; snprintf truncates longer results, and arguments
// the format does not name are ignored.
std::string printed(const char* format, int a, int b = 0, int c = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

std::vector<std::string> variableViewLines(const event::Interpreter& main, event::VariableStore& variables,
                                           const data::Database& system) {
    std::vector<std::string> lines;
    lines.push_back(core::formatText("Ev%d CommonEv%d %d行", {main.mapEvent(), main.commonEvent(), main.pc}));
    const std::string open = "(", close = ")";
    lines.push_back(core::sjis("■通常変数-----"));
    // Set s takes its names from system database type 14 + s and its values from id 2000000 + s *
    // 100000 + j, so entry 3 of set 2 reads id 2200003.
    for (int s = 0; s < kVariableSets; ++s)
        for (int j = 0; j < system.entryCount(14 + s); ++j)
            lines.push_back(core::sjis("■") + printed("V%d-%.2i:%5d", s, j, variables.readInt(2000000 + s * 100000 + j)) +
                            open + system.entryName(14 + s, j) + close);
    lines.push_back(core::sjis("■文字列変数---"));
    for (int k = 0; k < system.entryCount(4); ++k)
        lines.push_back(core::sjis("●") + printed("S%.2i:", k) + variables.readString(3000000 + k) + open +
                        system.entryName(4, k) + close);
    lines.push_back(core::sjis("■ｼｽﾃﾑ変数-----"));
    for (int n = 0; n < system.entryCount(6); ++n)
        lines.push_back(core::sjis("★") + printed("Sys%.2i:%5d", n, variables.readInt(9000000 + n)) + open +
                        system.entryName(6, n) + close);
    lines.push_back(core::sjis("■ｼｽﾃﾑ文字列(読み取り専用)---"));
    for (int m = 0; m < system.entryCount(5); ++m)
        lines.push_back(core::sjis("※") + printed("SysS%.2i:", m) + variables.readString(9900000 + m) + open +
                        system.entryName(5, m) + close);
    return lines;
}

std::vector<ViewPen> variableViewLayout(int count, int bottom) {
    std::vector<ViewPen> pens;
    pens.reserve((size_t)std::max(count, 0));
    ViewPen pen;
    for (int i = 0; i < count; ++i) {
        // A column is full once the pen reaches `bottom`. With tile size 16 and scale 1 the bottom
        // is 232, so each column holds 26 lines (y 0 to 225).
        if (i > 0 && pen.y >= bottom) {
            pen.x += kViewColumnWidth;
            pen.y = 0;
        }
        pens.push_back(pen);
        pen.y += kViewLineHeight;
    }
    return pens;
}

std::vector<int> variableViewScrolls(int lastColumnX) {
    std::vector<int> scrolls{0};
    // Example: a last column at 1320 gives scrolls 0, 660 and 1320, while one at 880 gives 0 and
    // 660, since 660 is already past 880 - 480. The min keeps a page from scrolling more than 192
    // pixels beyond the last column's x.
    for (int scroll = 0; scroll <= lastColumnX - 480;) {
        scroll = std::min(lastColumnX + 192, scroll + 660);
        scrolls.push_back(scroll);
    }
    return scrolls;
}

void drawVariableView(kit::Kit& kit, const std::vector<std::string>& lines, const std::vector<ViewPen>& layout,
                      int scroll) {
    kit::Graphics& g = kit.graphics();
    kit::Fonts& f = kit.fonts();
    f.setDefaultFontSize(9);
    g.setBlend(kit::BlendMode::Alpha, 190);
    g.drawBox(0, 0, 640, 480, kit::Rgb{0, 0, 0}, true);
    g.setBlend(kit::BlendMode::None, 255);
    const kit::Rgb white{255, 255, 255};
    for (size_t i = 0; i < lines.size() && i < layout.size(); ++i) {
        const int x = layout[i].x - scroll;
        if (x <= -kViewColumnWidth || x >= 640) continue;  // off the screen
        f.drawDefaultString(x, layout[i].y, lines[i], white);
    }
}

int showVariableView(kit::Kit& kit, const std::vector<std::string>& lines, int tileSize, int screenScale,
                     int defaultFontSize) {
    const std::vector<ViewPen> layout = variableViewLayout((int)lines.size(), 15 * tileSize * screenScale - 8);
    const std::vector<int> scrolls = variableViewScrolls(layout.empty() ? 0 : layout.back().x);
    for (int scroll : scrolls) {
        drawVariableView(kit, lines, layout, scroll);
        kit.flip();
        kit.waitKey();
        // A request to end the program stops the paging early, and the font size is still restored
        // below.
        if (kit.endRequested()) break;
    }
    kit.fonts().setDefaultFontSize(defaultFontSize);
    return (int)scrolls.size();
}

} // namespace shell
