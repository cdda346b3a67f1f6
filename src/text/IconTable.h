#pragma once
// Icons shown by the icon code: icon numbers 0..999, each a whole image from
// Data\BasicData\ named "icon" + three digits. The list of files comes from
// BasicData\EncodedIconList.xxxxx when the game has one (it may sit in an
// archive), otherwise from the folder. Built once at start-up.
#include "text/SplitGraphic.h"

#include <string>
#include <vector>

namespace kit {
class Kit;
class Graphics;
}

namespace text {

class IconTable {
public:
    static constexpr int kMaxIcons = 1000;

    void load(kit::Kit& kit);
    void release(kit::Graphics& graphics);
    // The icon's graphic, or null when the number is out of range or has no file.
    const SplitGraphic* icon(int number) const;
    int size() const { return (int)icons_.size(); }

    // The icon files the game has, relative to Data\BasicData\ (from the list, else the folder).
    static std::vector<std::string> fileNames(kit::Kit& kit);
    // The icon number a file name carries in characters 4..6, or -1 when those are not three digits.
    static int numberOf(std::string_view fileName);

private:
    void add(kit::Kit& kit, const std::string& fileName);
    std::vector<SplitGraphic> icons_;
};

} // namespace text
