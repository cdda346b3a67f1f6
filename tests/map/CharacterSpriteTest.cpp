// Character sprites: the kind of a sheet from its name, the cell for a facing
// and a pattern, and pictures of characters among the middle tiles and in bushes.
#include "data/TileSet.h"
#include "map/CharacterSprite.h"
#include "map/WorldFixture.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

namespace {

using map::CharacterSprite;
using Kind = CharacterSprite::Kind;
using maptest::WorldFixture;

TEST(SpriteKind, ComesFromTheFileName) {
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\hero.png"), Kind::Normal);
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\heroT.png"), Kind::Standing);
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\heroT.PNG"), Kind::Standing);
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\heroTX.png"), Kind::WalkIdle);
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\box$.png"), Kind::Single);
    // A "T" that is the second byte of a double-byte character does not count.
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\\x83T.png"), Kind::Normal);
    EXPECT_EQ(CharacterSprite::kindOf("CharaChip\\\x83T\x83TX.png"), Kind::WalkIdle);
}

struct CellCase {
    Kind kind;
    bool eight;
    int patterns, direction, pattern;
    bool moving;
    int cell;  // row x columns + column, -1 none
};

class Cells : public ::testing::TestWithParam<CellCase> {};

TEST_P(Cells, ForFacingAndPattern) {
    const CellCase c = GetParam();
    const int columns = CharacterSprite::columnsOf(c.kind, c.eight, c.patterns);
    EXPECT_EQ(CharacterSprite::cellOf(c.kind, columns, c.eight, c.direction, c.pattern, c.moving), c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Cells,
    ::testing::Values(
        // Four directions, three patterns: rows down, left, right, up.
        CellCase{Kind::Normal, false, 3, 2, 1, false, 1}, CellCase{Kind::Normal, false, 3, 4, 0, false, 3},
        CellCase{Kind::Normal, false, 3, 6, 2, true, 8}, CellCase{Kind::Normal, false, 3, 8, 1, false, 10},
        // Five patterns make wider rows.
        CellCase{Kind::Normal, false, 5, 8, 4, false, 19},
        // Eight directions: diagonals in the right half, rows down-left, down-right, up-left, up-right.
        CellCase{Kind::Normal, true, 3, 6, 1, false, 13}, CellCase{Kind::Normal, true, 3, 1, 0, false, 3},
        CellCase{Kind::Normal, true, 3, 3, 0, false, 9}, CellCase{Kind::Normal, true, 3, 7, 2, false, 17},
        CellCase{Kind::Normal, true, 3, 9, 1, false, 22},
        // Standing frame: column 0 standing, the walk after it.
        CellCase{Kind::Standing, false, 3, 2, 2, false, 0}, CellCase{Kind::Standing, false, 3, 2, 0, true, 1},
        CellCase{Kind::Standing, false, 3, 4, 2, true, 7}, CellCase{Kind::Standing, true, 3, 1, 1, true, 6},
        // Walk and idle: the idle half first, the walk half after it.
        CellCase{Kind::WalkIdle, false, 3, 2, 1, false, 1}, CellCase{Kind::WalkIdle, false, 3, 2, 1, true, 4},
        CellCase{Kind::WalkIdle, true, 3, 2, 1, true, 4}, CellCase{Kind::WalkIdle, true, 3, 1, 1, true, 10},
        // One image whatever the facing.
        CellCase{Kind::Single, false, 3, 8, 2, true, 0},
        // Directions and patterns with no cell draw nothing.
        CellCase{Kind::Normal, false, 3, 5, 1, false, -1}, CellCase{Kind::Normal, false, 3, 0, 1, false, -1},
        CellCase{Kind::Normal, false, 3, 12, 1, false, -1}, CellCase{Kind::Normal, false, 3, 2, 3, false, -1},
        CellCase{Kind::Normal, false, 3, 2, -1, false, -1}, CellCase{Kind::Normal, true, 3, 1, 3, false, -1}));

constexpr uint32_t kGreen = 0xFF20A040u, kRed = 0xFFC02020u, kBlack = 0xFF000000u;
constexpr uint32_t kBlue = 0xFF2040C0u, kYellow = 0xFFE0E020u, kWhite = 0xFFFFFFFFu;

// A screen-sized map of green ground; base tile 1 is red, tile 2 black.
struct Scene : WorldFixture {
    Scene() {
        std::vector<uint32_t> base(96 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 96; ++x) base[(size_t)y * 96 + x] = x < 32 ? kGreen : x < 64 ? kRed : kBlack;
        write("Data/MapChip/base.png", testsupport::encodePng(96, 32, base));
        world.map.tileSet.images[0] = "MapChip\\base.png";
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 15; ++y) world.map.data.setTile(0, x, y, 0);
        hero(0, 0);
    }
    void image(const std::string& name, int w, int h, uint32_t colour) {
        write("Data/CharaChip/" + name, testsupport::encodePng(w, h, std::vector<uint32_t>((size_t)w * h, colour)));
    }
    void draw() {
        world.view.refreshDrawLevels(world.map);
        kit->graphics().clearDrawScreen();
        world.draw();
    }
    uint32_t pixel(int x, int y) const { return kit->graphics().pixel(x, y); }
};

TEST(SpritePicture, CharactersBehindAndInFrontOfAMiddleRow) {
    Scene s;
    // A fence of middle-level tiles on row 5 at columns 3 and 7.
    for (int x : {3, 7}) s.world.map.data.setTile(1, x, 5, 1);
    s.world.map.tileSet.attributes[9] = data::kMiddleLevel;
    s.image("blue$.png", 32, 32, kBlue);
    s.image("tall$.png", 32, 64, kYellow);
    s.event(1, 6, 10).graphicFile = "CharaChip\\blue$.png";   // standing on the fence's row
    s.event(2, 14, 12).graphicFile = "CharaChip\\tall$.png";  // one row lower, reaching up over the fence
    s.draw();
    auto expected = [](int bx, int by) {
        if (bx == 3 && by == 5) return kRed;  // the fence covers the character behind it
        if (bx == 7 && (by == 5 || by == 6)) return kYellow;
        return kGreen;
    };
    int wrong = 0;
    for (int y = 0; y < 480 && wrong < 5; ++y)
        for (int x = 0; x < 640 && wrong < 5; ++x)
            if (s.pixel(x, y) != expected(x / 32, y / 32)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << s.pixel(x, y);
                ++wrong;
            }
}

TEST(SpritePicture, ACharacterInABushShowsItsFeetFaded) {
    Scene s;
    s.tile(5, 5, 2, data::kBush);
    s.image("white$.png", 32, 32, kWhite);
    map::Character& e = s.event(1, 10, 10);
    e.graphicFile = "CharaChip\\white$.png";
    s.draw();
    const uint32_t feet = s.pixel(5 * 32 + 16, 5 * 32 + 24), head = s.pixel(5 * 32 + 16, 5 * 32 + 8);
    EXPECT_NEAR((int)(feet & 0xFF), 85, 2);  // a third of the opacity over the black tile
    EXPECT_EQ(head, kWhite);
    // Jumping out of the bush it is drawn whole.
    e.jumpLeft = e.jumpHalf = 1;
    s.draw();
    EXPECT_EQ(s.pixel(5 * 32 + 16, 5 * 32 + 30), kWhite);
}

TEST(SpritePicture, AMissingSheetIsReportedOnceAndDrawsNothing) {
    Scene s;
    s.event(1, 4, 4).graphicFile = "CharaChip\\nowhere.png";
    s.draw();
    s.draw();
    ASSERT_EQ(s.boxes().size(), 1u);
    EXPECT_NE(s.boxes()[0].find("nowhere.png"), std::string::npos);
    EXPECT_EQ(s.pixel(2 * 32 + 16, 2 * 32 + 16), kGreen);
}

TEST(SpritePicture, ASheetSmallerThanOneCellDrawsNothing) {
    Scene s;
    s.image("tiny.png", 2, 2, kWhite);  // six columns of nothing
    s.event(1, 4, 4).graphicFile = "CharaChip\\tiny.png";
    s.draw();
    EXPECT_EQ(s.pixel(2 * 32 + 16, 2 * 32 + 31), kGreen);
    EXPECT_TRUE(s.boxes().empty());
}

TEST(SpritePicture, AFlashTintsTheCharacter) {
    Scene s;
    s.image("black$.png", 32, 32, 0xFF000000u | 0x404040u);
    map::Character& e = s.event(1, 4, 4);
    e.graphicFile = "CharaChip\\black$.png";
    e.startFlash((200 << 16) | (100 << 8) | 100, 10);  // full red, green and blue unchanged
    s.draw();
    const uint32_t p = s.pixel(2 * 32 + 16, 2 * 32 + 16);
    // The red channel is added once more over the grey.
    EXPECT_EQ(p & 0xFFFF, 0x4040u);
    EXPECT_NEAR((int)((p >> 16) & 0xFF), 0x80, 1);
    EXPECT_EQ(s.kit->graphics().drawBright(), (kit::Rgb{255, 255, 255}));
}

} // namespace
