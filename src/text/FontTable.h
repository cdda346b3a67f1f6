#pragma once
// The message fonts: four slots whose faces come from Game.dat, each in a plain
// and an outlined variant, one kit font per pixel size, created when first used
// and kept for the play cycle (each kit font caches its rendered letters).
#include <array>
#include <string>

namespace core {
class ErrorReporter;
}
namespace kit {
class Fonts;
}

namespace text {

// Font sizes the drawer accepts: 2..80 in 16-pixel games, 7..129 in 32-pixel games.
int normaliseFontSize(int size, int tileSize);

class FontTable {
public:
    static constexpr int kSlots = 4;
    static constexpr int kSizes = 250;

    FontTable(kit::Fonts& fonts, core::ErrorReporter& errors) : fonts_(fonts), errors_(errors) {}
    ~FontTable();
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    // Deletes every font made so far and takes new faces (CP932; an empty face
    // stands for the stock Gothic) and the letter style: anti-aliased when
    // `antialiased`, else plain one-bit letters. The kit's default face becomes slot 0's.
    void rebuild(const std::array<std::string, kSlots>& faces, bool antialiased);

    // Kit font of a slot (0..3) at a pixel size, outlined or not; -1 when no font
    // at all can be made.
    int handle(int slot, int pixelSize, bool outlined);
    const std::string& face(int slot) const { return faces_[(size_t)slot]; }

private:
    void deleteOwn();

    kit::Fonts& fonts_;
    core::ErrorReporter& errors_;
    std::array<std::string, kSlots> faces_;
    bool antialiased_ = true;
    // 0: not made yet. Index: slot * 2 + outlined.
    std::array<std::array<int, kSizes>, kSlots * 2> handles_{};
    std::array<std::array<bool, kSizes>, kSlots * 2> own_{};
};

} // namespace text
