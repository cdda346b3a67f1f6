#pragma once
// How a character is drawn: which image it uses (a character sheet, a one-image
// graphic or a tile of the tile set), the cell for its facing and walk pattern,
// and the picture itself, bottom-centred on its square with its shadow, opacity,
// blend, the bush it stands in, its flash, the map's shake and zoom.
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {
class Graphics;
}

namespace map {

class GameMap;
class GraphicCache;
class WorldHost;
struct Character;
struct MoveRules;

// What every sprite of one drawn frame shares.
struct SpriteFrame {
    kit::Graphics& graphics;
    GraphicCache& cache;
    const GameMap& map;
    const MoveRules& rules;
    WorldHost& host;  // shadow graphics
    int scale = 1;    // 2 when 16-pixel tiles are drawn doubled
};

// Where a character is drawn, in map pixels on the screen before the zoom: the
// centre x, the feet (lifted by its height offset and jump) and the ground below them.
struct SpritePlace {
    int64_t x = 0, feet = 0, base = 0;
};
SpritePlace spritePlace(const Character& c, const GameMap& map, int tileSize);

class CharacterSprite {
public:
    enum class Kind { None, Normal, Standing, WalkIdle, Single, Tile };

    // From the file name: "T.png" standing frame, "TX.png" walk and idle,
    // "$.png" a single image (a later match wins); anything else a normal sheet.
    static Kind kindOf(std::string_view fileName);
    // Columns of a sheet of that kind (rows are always 4, a single image 1 x 1).
    static int columnsOf(Kind kind, bool eightDirections, int patterns);
    // The cell (row x columns + column) for a facing and pattern; -1 when the
    // direction or the pattern has no cell on the sheet.
    static int cellOf(Kind kind, int columns, bool eightDirections, int direction, int pattern, bool moving);

    // Forgets the image (at every map set-up): the next draw loads it again, also after a failure.
    void reset() { *this = CharacterSprite(); }
    // Draws the character (loading its graphic first when it changed).
    void draw(Character& c, const SpriteFrame& f);

private:
    void refresh(Character& c, const SpriteFrame& f);
    void refreshShadow(const Character& c, const SpriteFrame& f);

    std::string file_;
    int tile_ = -1;
    bool loaded_ = false;
    bool failed_ = false;
    Kind kind_ = Kind::None;
    int slot_ = -1, columns_ = 1, rows_ = 1;
    int cellW_ = 0, cellH_ = 0;
    int shadowNumber_ = -1;
    int shadowSlot_ = -1, shadowColumns_ = 1, shadowW_ = 0, shadowH_ = 0;
};

} // namespace map
