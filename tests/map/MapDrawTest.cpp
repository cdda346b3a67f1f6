// Pixel-exact pictures of small maps: every cell of the test images is one solid
// colour, so a screen can be written down as a grid of 16 x 16 blocks.
#include "map/Characters.h"
#include "map/GameMap.h"
#include "map/MapView.h"
#include "map/WorldHost.h"

#include "support/HeadlessKit.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

uint32_t baseColour(int n) { return 0xFF000000u | (uint32_t)(40 * (n + 1)) << 16 | 0x2010u; }
uint32_t quarterColour(int qc, int qr) { return 0xFF000000u | (uint32_t)(50 * qc + 10) << 16 | (uint32_t)(20 * qr + 15) << 8 | 0xC0u; }

// A base image of 2 x 2 tiles and an autotile image of `frames` frames, at tile size ts.
void writeImages(testsupport::HeadlessKit& k, int ts, int frames) {
    std::vector<uint32_t> base((size_t)4 * ts * ts);
    for (int y = 0; y < 2 * ts; ++y)
        for (int x = 0; x < 2 * ts; ++x) base[(size_t)y * 2 * ts + x] = baseColour((y / ts) * 2 + x / ts);
    k.write("Data/MapChip/base.png", testsupport::encodePng(2 * ts, 2 * ts, base));
    const int w = frames * ts, h = 5 * ts, q = ts / 2;
    std::vector<uint32_t> autotile((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) autotile[(size_t)y * w + x] = quarterColour(x / q, y / q);
    k.write("Data/MapChip/water.png", testsupport::encodePng(w, h, autotile));
}

struct Screen : testsupport::HeadlessKit {
    map::GameMap gameMap{*kit, errors};
    map::MapView view{*kit, errors};
    map::MoveRules rules;
    map::Characters cast;  // nobody on the map
    map::WorldHost host;

    Screen(int ts, int scale, int width, int height) {
        view.renderer.setGeometry(ts, scale);
        gameMap.data.clearLayers(width, height);
        gameMap.tileSet.images[0] = "MapChip\\base.png";
        gameMap.tileSet.images[1] = "MapChip\\water.png";
        gameMap.tileSet.attributes.assign(8 + 4, 0);
        gameMap.loaded = true;
    }
    void draw() {
        view.refreshDrawLevels(gameMap);
        kit->graphics().clearDrawScreen();
        view.draw(gameMap, cast, rules, host);
    }
    uint32_t pixel(int x, int y) const { return kit->graphics().pixel(x, y); }
};

// "B3" base tile 3, "Q1.4" autotile quarter column 1 row 4, "--" nothing (black).
uint32_t colourOf(const std::string& token) {
    if (token == "--") return 0xFF000000u;
    if (token[0] == 'B') return baseColour(std::stoi(token.substr(1)));
    const size_t dot = token.find('.');
    return quarterColour(std::stoi(token.substr(1, dot - 1)), std::stoi(token.substr(dot + 1)));
}

// Compares the whole screen with a grid of 16 x 16 blocks; `block(bx, by)` names each block.
template <class F>
void expectScreen(const Screen& s, F block) {
    int wrong = 0;
    for (int y = 0; y < 480 && wrong < 5; ++y)
        for (int x = 0; x < 640 && wrong < 5; ++x) {
            const std::string token = block(x / 16, y / 16);
            if (s.pixel(x, y) != colourOf(token)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << s.pixel(x, y) << ", block "
                              << std::dec << x / 16 << "," << y / 16 << " should be " << token;
                ++wrong;
            }
        }
}

std::vector<std::vector<std::string>> tokens(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : rows) {
        std::istringstream in(r);
        std::vector<std::string> row;
        for (std::string t; in >> t;) row.push_back(t);
        out.push_back(row);
    }
    return out;
}

// The 3 x 2 map of the screenshots: base tiles and two autotiles with fixed patterns.
void fillSmallMap(data::MapData& m) {
    m.setTile(0, 0, 0, 0);
    m.setTile(0, 1, 0, 1);
    m.setTile(0, 2, 0, 201234);
    m.setTile(0, 0, 1, 204040);
    m.setTile(0, 1, 1, 2);
    m.setTile(0, 2, 1, 100000);
}

struct ShotCase {
    int tileSize, scale, frameCounter;
};

class SmallMapShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(SmallMapShot, PixelExact) {
    const ShotCase c = GetParam();
    Screen s(c.tileSize, c.scale, 3, 2);
    writeImages(s, c.tileSize, 2);
    fillSmallMap(s.gameMap.data);
    s.gameMap.frameCounter = c.frameCounter;
    s.draw();
    // Quarter blocks of the map; the autotile shows frame (counter / 20) mod 2. Rows
    // repeat down the screen; columns right of the map stay black (no horizontal loop).
    const auto frame0 = tokens({
        "B0   B0   B1 B1 Q0.2 Q1.4",
        "B0   B0   B1 B1 Q0.7 Q1.9",
        "Q0.8 Q1.0 B2 B2 --   --",
        "Q0.9 Q1.1 B2 B2 --   --",
    });
    const auto frame1 = tokens({
        "B0   B0   B1 B1 Q2.2 Q3.4",
        "B0   B0   B1 B1 Q2.7 Q3.9",
        "Q2.8 Q3.0 B2 B2 --   --",
        "Q2.9 Q3.1 B2 B2 --   --",
    });
    const auto& grid = (c.frameCounter / 20) % 2 ? frame1 : frame0;
    expectScreen(s, [&](int bx, int by) { return bx < 6 ? grid[(size_t)by % 4][(size_t)bx] : std::string("--"); });
}

INSTANTIATE_TEST_SUITE_P(Frames, SmallMapShot,
                         ::testing::Values(ShotCase{32, 1, 0}, ShotCase{32, 1, 20}, ShotCase{32, 1, 59},
                                           // 16-pixel games are drawn doubled.
                                           ShotCase{16, 2, 0}, ShotCase{16, 2, 39}));

TEST(MapDraw, OneFrameAutotilesNeverAnimate) {
    Screen s(32, 1, 3, 2);
    writeImages(s, 32, 1);
    fillSmallMap(s.gameMap.data);
    s.gameMap.frameCounter = 20;
    s.draw();
    EXPECT_EQ(s.pixel(64, 0), quarterColour(0, 2));
}

TEST(MapDraw, LoopingMapsDrawAcrossTheSeam) {
    for (bool loop : {false, true}) {
        Screen s(32, 1, 3, 2);
        writeImages(s, 32, 2);
        fillSmallMap(s.gameMap.data);
        s.gameMap.loopHorizontal = loop;
        s.gameMap.scrollX = 16 * 4;  // the camera half a tile to the right
        s.draw();
        const auto grid = tokens({
            "B0   B1 B1 Q0.2 Q1.4 B0",
            "B0   B1 B1 Q0.7 Q1.9 B0",
            "Q1.0 B2 B2 --   --   Q0.8",
            "Q1.1 B2 B2 --   --   Q0.9",
        });
        expectScreen(s, [&](int bx, int by) {
            if (!loop && bx >= 5) return std::string("--");
            return grid[(size_t)by % 4][(size_t)bx % 6];
        });
    }
}

struct LevelCase {
    int32_t attribute0, attribute1;  // of the base tiles drawn on layer 0 and layer 1
    int visible;                     // the base tile that ends up on top
};

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, LowerThenMiddleRowsThenUpper) {
    const LevelCase c = GetParam();
    Screen s(32, 1, 20, 15);
    writeImages(s, 32, 1);
    s.gameMap.data.setTile(0, 0, 0, 0);
    s.gameMap.data.setTile(1, 0, 0, 1);
    s.gameMap.tileSet.attributes[8] = c.attribute0;
    s.gameMap.tileSet.attributes[9] = c.attribute1;
    s.draw();
    EXPECT_EQ(s.pixel(5, 5), baseColour(c.visible));
}

INSTANTIATE_TEST_SUITE_P(Priority, Levels,
                         ::testing::Values(LevelCase{0, 0, 1},          // same level: layer order
                                           LevelCase{0x10, 0, 0},       // upper over lower
                                           LevelCase{0x100, 0, 0},      // middle over lower
                                           LevelCase{0x10, 0x100, 0},   // upper over middle
                                           LevelCase{0x110, 0x10, 1},   // 0x100 wins over 0x10
                                           LevelCase{0x0F, 0x20, 1}));  // other bits: lower

TEST(MapDraw, ATileAttributeChangeTakesEffectAfterTheRefresh) {
    Screen s(32, 1, 20, 15);
    writeImages(s, 32, 1);
    s.gameMap.data.setTile(0, 0, 0, 0);
    s.gameMap.data.setTile(1, 0, 0, 1);
    s.draw();
    EXPECT_EQ(s.pixel(5, 5), baseColour(1));
    s.gameMap.tileSet.attributes[8] = 0x10;
    s.kit->graphics().clearDrawScreen();
    s.view.draw(s.gameMap, s.cast, s.rules, s.host);  // levels not refreshed yet
    EXPECT_EQ(s.pixel(5, 5), baseColour(1));
    s.draw();
    EXPECT_EQ(s.pixel(5, 5), baseColour(0));
}

TEST(MapDraw, DamagedValuesAndImagesDrawNothingAndNeverDivideByZero) {
    Screen s(32, 1, 6, 1);
    writeImages(s, 32, 2);
    // An autotile image narrower than a tile: one frame, its second quarter column missing.
    s.write("Data/MapChip/thin.png", testsupport::encodePng(16, 160, std::vector<uint32_t>(16 * 160, 0xFF00FF00u)));
    s.gameMap.tileSet.images[2] = "MapChip\\thin.png";
    s.gameMap.frameCounter = 20;
    const int32_t values[6] = {50, 209999, 150000, 900000, 304444, 201919};
    for (int x = 0; x < 6; ++x) s.gameMap.data.setTile(0, x, 0, values[x]);
    s.draw();
    for (int x = 0; x < 4 * 32; x += 8) EXPECT_EQ(s.pixel(x, 8), 0xFF000000u) << x;
    EXPECT_EQ(s.pixel(4 * 32 + 4, 4), 0xFF00FF00u);  // thin image: the left quarter only
    EXPECT_EQ(s.pixel(4 * 32 + 20, 4), 0xFF000000u);
    // Digits 1 and 9 (frame 1): only the quarters with digit 1 are drawn.
    EXPECT_EQ(s.pixel(5 * 32 + 4, 4), quarterColour(2, 2));
    EXPECT_EQ(s.pixel(5 * 32 + 20, 4), 0xFF000000u);
    EXPECT_TRUE(s.boxes().empty());
}

TEST(MapDraw, AMissingImageIsReportedOnceAndTheGameGoesOn) {
    Screen s(32, 1, 2, 1);
    writeImages(s, 32, 2);
    s.gameMap.tileSet.images[1] = "MapChip\\nowhere.png";
    s.gameMap.data.setTile(0, 0, 0, 1);
    s.gameMap.data.setTile(0, 1, 0, 204444);
    s.draw();
    s.draw();
    EXPECT_EQ(s.pixel(8, 8), baseColour(1));
    EXPECT_EQ(s.pixel(40, 8), 0xFF000000u);
    EXPECT_EQ(s.boxes(), std::vector<std::string>{"ファイル読み込みエラー|■LoadGraphic error:ファイル " +
                                                  s.kit->folder().root() +
                                                  "/Data\\MapChip\\nowhere.png が見つかりません\n"});
    EXPECT_EQ(s.errors.exitStatus, 0);
}

TEST(MapDraw, ANegativeTileEndsTheGame) {
    Screen s(32, 1, 3, 2);
    writeImages(s, 32, 2);
    s.gameMap.data.setTile(1, 2, 1, -5);
    // Camera column 1; the first row drawn (i = -1) wraps to map row 1. The
    // message gives the unwrapped column and row.
    s.gameMap.scrollX = 4 * 32;
    s.draw();
    EXPECT_EQ(s.boxes(), std::vector<std::string>{"Error!|タイル番号が異常です=>-5 位置(Layer1 X:2 Y:-1)"});
    EXPECT_EQ(s.errors.exitStatus, 1);
    EXPECT_TRUE(s.view.renderer.stopped());
}

TEST(MapDraw, ZoomMovesCellsAwayFromTheCentre) {
    Screen s(32, 1, 3, 2);
    writeImages(s, 32, 2);
    fillSmallMap(s.gameMap.data);
    s.gameMap.effects.zoom.percent = 200;
    s.draw();
    // Tile (1, 0) covers 64..128 instead of 32..64.
    EXPECT_EQ(s.pixel(60, 10), baseColour(0));
    EXPECT_EQ(s.pixel(70, 10), baseColour(1));
    EXPECT_EQ(s.pixel(127, 63), baseColour(1));
}

} // namespace
