#pragma once
// The test-play variable view (F9): every named variable, string variable,
// system variable and system string with its value, in columns of small text
// over the dimmed screen, paged to the right until the last column is seen.
#include <string>
#include <vector>

namespace kit {
class Kit;
}
namespace data {
class Database;
}
namespace event {
class Interpreter;
class VariableStore;
}

namespace shell {

// The lines of the view (CP932): where the main interpreter is, then the normal
// and spare variables named in system database types 14.., the string variables
// (type 4), the system variables (type 6) and the system strings (type 5).
std::vector<std::string> variableViewLines(const event::Interpreter& main, event::VariableStore& variables,
                                           const data::Database& system);

struct ViewPen {
    int x = 0, y = 0;
};
constexpr int kViewColumnWidth = 220;
constexpr int kViewLineHeight = 9;

// Where each of `count` lines stands (before scrolling) in columns ending at `bottom`.
std::vector<ViewPen> variableViewLayout(int count, int bottom);

// The scroll of every page: 0 first; while the last column (at `lastColumnX`)
// starts 480 or more pixels right of the scroll, the next page moves on by 660
// pixels (three columns); each page is drawn over the one before.
std::vector<int> variableViewScrolls(int lastColumnX);

// Draws one page and leaves the default font at size 9.
void drawVariableView(kit::Kit& kit, const std::vector<std::string>& lines, const std::vector<ViewPen>& layout,
                      int scroll);

// The whole modal view: each page drawn, shown and waited on (headless runs go on
// at once). Returns the number of pages shown; the default font size is set back.
int showVariableView(kit::Kit& kit, const std::vector<std::string>& lines, int tileSize, int screenScale,
                     int defaultFontSize);

} // namespace shell
