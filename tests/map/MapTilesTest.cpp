/*
 * Checks the map tile functions: derivedAutotile working out an autotile's pattern from its
 * neighbours, deriveAllAutotiles over a layer, setTiles writing a rectangle and re-deriving around
 * it, tileSetTileNumberAt and drawLevels. The grid helper builds a layer 0 map from rows of
 * symbols, and each case compares raw cell values. In those values, 100000 and above is an
 * autotile of kind value / 100000 whose last four digits are its pattern; smaller values are base
 * tiles.
 */
#include "map/MapTiles.h"

#include <gtest/gtest.h>

using data::MapData;

namespace {

// Rows of symbols: '.' base tile 0, 'w' autotile kind 2, 'x' autotile kind 3, '#' base tile 5.
MapData grid(std::vector<std::string> rows) {
    MapData m;
    // The width comes from the first row, so every row must be at least that long.
    m.clearLayers((int)rows[0].size(), (int)rows.size());
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const char c = rows[(size_t)y][(size_t)x];
            m.setTile(0, x, y, c == 'w' ? 200000 : c == 'x' ? 300000 : c == '#' ? 5 : 0);
        }
    return m;
}

struct PatternCase {
    const char* what;
    std::vector<std::string> rows;
    int x, y;
    int32_t expected;
};

class Pattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, DerivedFromTheNeighbours) {
    const PatternCase& c = GetParam();
    // A fresh map is built for each case, so no case sees another's cells.
    EXPECT_EQ(map::derivedAutotile(grid(c.rows), 0, c.x, c.y), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Neighbourhoods, Pattern,
    ::testing::Values(
        PatternCase{"alone", {"...", ".w.", "..."}, 1, 1, 200000},
        PatternCase{"surrounded", {"www", "www", "www"}, 1, 1, 204444},
        PatternCase{"vertical run", {".w.", ".w.", ".w."}, 1, 1, 201111},
        PatternCase{"horizontal run", {"...", "www", "..."}, 1, 1, 202222},
        PatternCase{"cross without corners", {".w.", "www", ".w."}, 1, 1, 203333},
        PatternCase{"another autotile is not the same", {"www", "www", "wwx"}, 1, 1, 204443},
        PatternCase{"base tiles are never the same", {"#w#", "www", "###"}, 1, 1, 203322},
        PatternCase{"outside the map counts as the same", {"w"}, 0, 0, 204444},
        PatternCase{"top-left corner", {"w.", ".."}, 0, 0, 204120},
        PatternCase{"bottom edge", {"...", "www"}, 1, 1, 202244},
        // Neighbours never wrap, also on maps that loop: the far edge is not looked at.
        PatternCase{"left edge of a row", {"w.w"}, 0, 0, 204141}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "top-left corner" becomes
        // top_left_corner.
        std::string n = info.param.what;
        for (char& c : n)
            if (!isalnum((unsigned char)c)) c = '_';
        return n;
    });

std::vector<int32_t> row(const MapData& m, int y) {
    std::vector<int32_t> v;
    for (int x = 0; x < m.width; ++x) v.push_back(m.tile(0, x, y));
    return v;
}

// INT32_MAX / 100000 and (INT32_MAX - 5) / 100000 are both 21474, so the two cells are one kind,
// and deriving must not overflow near the top of the range.
TEST(Pattern, CellValuesAtTheTopOfTheIntRange) {
    MapData m;
    m.clearLayers(2, 1);
    m.setTile(0, 0, 0, INT32_MAX);
    m.setTile(0, 1, 0, INT32_MAX - 5);
    map::deriveAllAutotiles(m, 0);
    // Kind 21474 with its neighbour of the same kind on the right.
    EXPECT_EQ(m.tile(0, 0, 0) / 100000, 21474);
    EXPECT_EQ(m.tile(0, 0, 0), map::derivedAutotile(m, 0, 0, 0));
}

TEST(SetTiles, BaseTileReDerivesTheAutotilesAroundIt) {
    MapData m = grid({"wwww", "wwww", "wwww", "wwww"});
    map::deriveAllAutotiles(m, 0);
    // Writes 8 + 3, which lands as base tile 3, over the 2 x 2 block at (1, 1). Values of 20 or
    // more are refused.
    map::setTiles(m, 20, 0, 1, 1, 2, 2, 8 + 3);
    // Only the ring of autotiles around the block changes. For example, the cell at (0, 1) becomes
    // 204141 because its right neighbour is now a base tile.
    EXPECT_EQ(row(m, 0), (std::vector<int32_t>{204443, 204422, 204422, 204434}));
    EXPECT_EQ(row(m, 1), (std::vector<int32_t>{204141, 3, 3, 201414}));
    EXPECT_EQ(row(m, 2), (std::vector<int32_t>{204141, 3, 3, 201414}));
    EXPECT_EQ(row(m, 3), (std::vector<int32_t>{204344, 202244, 202244, 203444}));
}

TEST(SetTiles, AutotileRectangleGetsItsBorderDerived) {
    MapData m = grid({".....", ".....", ".....", "....."});
    // A value of 1 fills the 3 x 3 block at the origin with kind 2 autotiles.
    map::setTiles(m, 20, 0, 0, 0, 3, 3, 1);
    // The middle cell is strictly inside and keeps pattern 4444 without being looked at.
    EXPECT_EQ(row(m, 0), (std::vector<int32_t>{204444, 204444, 204141, 0, 0}));
    EXPECT_EQ(row(m, 1), (std::vector<int32_t>{204444, 204444, 204141, 0, 0}));
    EXPECT_EQ(row(m, 2), (std::vector<int32_t>{204422, 204422, 204120, 0, 0}));
    EXPECT_EQ(row(m, 3), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

TEST(SetTiles, ClippedAtTheRightAndTheBottom) {
    MapData m = grid({"....", "....", "...."});
    // The 10 x 10 block starting at (2, 1) is cut to columns 2 to 3 and rows 1 to 2 of the 4 x 3
    // map.
    map::setTiles(m, 20, 0, 2, 1, 10, 10, 8 + 7);
    EXPECT_EQ(row(m, 0), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(row(m, 1), (std::vector<int32_t>{0, 0, 7, 7}));
    EXPECT_EQ(row(m, 2), (std::vector<int32_t>{0, 0, 7, 7}));
}

TEST(SetTiles, RefusedArguments) {
    const MapData before = grid({"w.", ".."});
    struct Case {
        int layer, x, y, t;
    };
    for (const Case& c : {Case{3, 0, 0, 9}, Case{-1, 0, 0, 9}, Case{0, 2, 0, 9}, Case{0, 0, -1, 9}, Case{0, 0, 0, 20},
                          Case{0, 0, 0, -1}}) {
        // Each case starts from its own copy, so one refused write cannot affect the next.
        MapData m = before;
        map::setTiles(m, 20, c.layer, c.x, c.y, 1, 1, c.t);
        EXPECT_EQ(m.layers, before.layers);
    }
}

TEST(TileNumbers, ValuesAndWrappedHalfTilePositions) {
    MapData m;
    m.clearLayers(3, 2);
    m.setTile(0, 0, 0, 4);       // base tile 4 -> 12
    m.setTile(0, 2, 0, 203412);  // autotile kind 2 -> 1
    m.setTile(0, 1, 1, 100000);  // blank -> 0
    m.setTile(0, 2, 1, 800000);  // kind 8 -> 7
    EXPECT_EQ(map::tileSetTileNumberAt(m, 0, 0, 0), 12);
    EXPECT_EQ(map::tileSetTileNumberAt(m, 1, 1, 0), 12);
    // Positions are in half tiles and wrap. Half tile -1 is cell -1, which wraps to cell 2 on this
    // 3-wide map. Likewise (6, 4) is cell (3, 2), which wraps to (0, 0).
    EXPECT_EQ(map::tileSetTileNumberAt(m, -1, 0, 0), 1);   // the cell at the opposite edge
    EXPECT_EQ(map::tileSetTileNumberAt(m, 6, 4, 0), 12);
    EXPECT_EQ(map::tileSetTileNumberAt(m, 2, 3, 0), 0);
    EXPECT_EQ(map::tileSetTileNumberAt(m, -2, -1, 0), 7);
}

TEST(DrawLevels, MiddleBeforeUpperBeforeLower) {
    // Attribute bit 0x100 gives level 1 and wins over bit 0x10, which gives level 2. Any other
    // bits give level 0.
    EXPECT_EQ(map::drawLevels({0, 0x10, 0x100, 0x110, 0x0F, 0x20}),
              (std::vector<uint8_t>{0, 2, 1, 1, 0, 0}));
}

} // namespace
