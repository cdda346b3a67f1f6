#pragma once
// Game.dat: the basic information of a game (title, archive key, fonts and the
// option bytes that fix global engine choices).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Kit;
}

namespace data {

// The byte the authoring tool writes at the marker position, and the reader expects.
constexpr uint8_t kGameDatMarker = 0xA5;

class GameInfo {
public:
    enum Option {
        ChipSize = 0, EightDirectionGraphics = 1, MoveDirections = 2, MidiFlag = 3, FrameRate = 4, Shadows = 5,
        MidiDevice = 6, AnimationPatterns = 7, FullTileMoves = 8, FullHeightCollision = 9, LetterSpacing = 10,
        MessageLineSpacing = 11, ChoiceLineSpacing = 12, LetterStyle = 14, EventSpeedFactor = 15,
        PartySpeedFactor = 16,
    };
    enum Text { Title = 0, Text1 = 1, ArchiveKey = 2, Font1 = 3, Font2 = 4, Font3 = 5, Font4 = 6, FirstSystemString = 7 };

    GameInfo();

    enum class LoadResult { Ok, Missing, Damaged };
    // Reads Game.dat from the game folder. A missing or damaged file is reported
    // with a message box (the window is not open yet) and gives Missing / Damaged.
    // A wrong marker byte is reported the same way, and the load goes on.
    LoadResult load(kit::Kit& kit, std::string_view fileName = "Game.dat");
    // Parses an image (no messages). `markerOk` tells whether the marker matched.
    LoadResult parse(std::vector<uint8_t> image, bool* markerOk);

    // Option bytes, signed; 0 for an index the file does not have.
    int option(int index) const;
    void setOption(int index, int value);
    const std::string& text(int index) const;
    const std::string& title() const { return texts_[Title]; }
    const std::string& archiveKey() const { return texts_[ArchiveKey]; }
    // Font face i (0..3); an empty name stands for "ＭＳ ゴシック".
    std::string fontName(int i) const;

    const std::vector<uint8_t>& options() const { return options_; }
    const std::vector<std::string>& texts() const { return texts_; }
    const std::vector<int16_t>& words() const { return words_; }

private:
    std::vector<uint8_t> options_;
    std::vector<std::string> texts_;
    std::vector<int16_t> words_;
};

// What the authoring tool needs to write a Game.dat.
struct GameInfoFile {
    std::vector<uint8_t> options;
    std::vector<std::string> texts;  // entry 2 is written scattered as the key
    std::vector<int16_t> words;
};
std::vector<uint8_t> writeGameDat(const GameInfoFile& info, uint32_t seed);

} // namespace data
