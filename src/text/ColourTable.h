#pragma once
// Letter colours: one per entry of system database type 12 (items 0, 1, 2 are
// red, green, blue). Built once, the first time a text is laid out.
#include "kit/Graphics.h"

#include <vector>

namespace text {

class SystemDatabaseCells;

class ColourTable {
public:
    static constexpr int kDatabaseType = 12;
    static constexpr int kRubyEntry = 13;

    // Reads the database the first time; later calls keep the table.
    void build(SystemDatabaseCells& database);
    void clear() { colours_.clear(), built_ = false; }
    bool built() const { return built_; }
    void set(std::vector<kit::Rgb> colours) { colours_ = std::move(colours), built_ = true; }

    int size() const { return (int)colours_.size(); }
    // A missing entry (an empty table included) is white.
    kit::Rgb colour(int entry) const {
        return entry >= 0 && entry < size() ? colours_[(size_t)entry] : kit::Rgb{255, 255, 255};
    }

private:
    std::vector<kit::Rgb> colours_;
    bool built_ = false;
};

} // namespace text
