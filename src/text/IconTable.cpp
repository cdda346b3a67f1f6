/*
 * Loads the icon images and indexes them by the number in their file names. load() releases the
 * old icons and takes the names from fileNames(). add() loads each file into the slot its number
 * gives, growing the vector as needed, so numbers without a file leave empty slots.
 */
#include "text/IconTable.h"

#include "kit/Kit.h"

#include <string>

namespace text {

int IconTable::numberOf(std::string_view name) {
    // Example: "icon042.png" gives 42, "icons12.png" gives -1, and any name shorter than seven
    // characters gives -1. Characters 0..3 are not checked.
    if (name.size() < 7) return -1;
    int n = 0;
    for (size_t i = 4; i < 7; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

void IconTable::add(kit::Kit& kit, const std::string& fileName) {
    const int n = numberOf(fileName);
    if (n < 0) return;
    SplitGraphic g = loadSplitGraphic(kit, "BasicData\\" + fileName, 1, 1, false, true);
    if (!g.present()) return;
    if ((int)icons_.size() <= n) icons_.resize((size_t)n + 1);
    // A second file with the same number releases the earlier graphic before replacing it.
    releaseSplitGraphic(kit.graphics(), icons_[(size_t)n]);
    icons_[(size_t)n] = g;
}

std::vector<std::string> IconTable::fileNames(kit::Kit& kit) {
    std::vector<std::string> names;
    const std::string list = "Data\\BasicData\\EncodedIconList.xxxxx";
    // Once the list file opens, the folder is not searched, even when the list holds no names.
    if (int f = kit.files().open(list)) {
        while (auto line = kit.files().readLine(f))
            if (!line->empty()) names.push_back(*line);
        kit.files().close(f);
        return names;
    }
    for (const auto& e : kit.files().list("Data\\BasicData", "icon???.png"))
        if (!e.isFolder) names.push_back(e.name);
    return names;
}

void IconTable::load(kit::Kit& kit) {
    release(kit.graphics());
    for (const std::string& name : fileNames(kit)) add(kit, name);
}

void IconTable::release(kit::Graphics& graphics) {
    for (SplitGraphic& g : icons_) releaseSplitGraphic(graphics, g);
    icons_.clear();
}

const SplitGraphic* IconTable::icon(int n) const {
    if (n < 0 || n >= (int)icons_.size() || !icons_[(size_t)n].present()) return nullptr;
    return &icons_[(size_t)n];
}

} // namespace text
