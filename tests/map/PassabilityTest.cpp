// Whether one step is taken: map edges, tile attributes (edges, quarters,
// whole tiles), the corners of diagonal steps and the characters in the way.
#include "data/TileSet.h"
#include "map/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using maptest::WorldFixture;

// The four low attribute bits together, which the cases below use as a fully blocked tile.
constexpr int kAll = 0xF;

// One step of one character: the start in half tiles (x, y), a direction on the number pad (6
// right, 4 left, 2 down, 3 down-right) and whether the step is expected to be taken.
struct PassCase {
    const char* name;
    bool halfTiles;
    // Sets up the 5 x 5 map; returns the character that steps.
    std::function<map::Character&(WorldFixture&)> setUp;
    int x, y, direction;
    bool passes;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& o, const PassCase& c) { return o << c.name; }

map::Character& theHero(WorldFixture& w) { return w.cast.hero; }

class Pass : public ::testing::TestWithParam<PassCase> {};

// A 5 x 5 tile map spans half tiles 0 to 9, so the last tile starts at half tile 8; a step right
// from there leaves the map.
TEST_P(Pass, Step) {
    const PassCase& c = GetParam();
    WorldFixture w(5, 5, c.halfTiles ? WorldFixture::halfTiles() : WorldFixture::fullTiles());
    map::Character& mover = c.setUp(w);
    // Placed after setUp, so this start overrides any placement setUp made for the mover.
    mover.placeAt(c.x, c.y, 32);
    EXPECT_EQ(w.world.movement.step(mover, c.direction, true), c.passes);
    // The return value and the move must agree: a refused step leaves the coordinates untouched.
    EXPECT_EQ(mover.x != c.x || mover.y != c.y, c.passes);
}

// Tile (3, 2) covers half tiles 6 and 7 of rows 4 and 5, so a whole-tile step right from (4, 4)
// enters it, while tile (2, 2) is the start tile itself.
const PassCase kCases[] = {
    {"open ground", false, theHero, 4, 4, 6, true},
    {"the left edge of the map", false, theHero, 0, 4, 4, false},
    {"the right edge of the map", false, theHero, 8, 4, 6, false},
    {"the bottom edge of the map", false, theHero, 4, 8, 2, false},
    {"a fully blocked tile", false, [](WorldFixture& w) -> map::Character& { w.tile(3, 2, 1, kAll); return w.cast.hero; },
     4, 4, 6, false},
    {"the edge the step enters", false,
     [](WorldFixture& w) -> map::Character& { w.tile(3, 2, 1, data::kBlockLeft); return w.cast.hero; }, 4, 4, 6, false},
    {"another edge of the tile entered", false,
     [](WorldFixture& w) -> map::Character& { w.tile(3, 2, 1, data::kBlockDown); return w.cast.hero; }, 4, 4, 6, true},
    {"the edge the step leaves", false,
     [](WorldFixture& w) -> map::Character& { w.tile(2, 2, 1, data::kBlockRight); return w.cast.hero; }, 4, 4, 6, false},
    {"a quarter bit stops a whole-tile step", false,
     [](WorldFixture& w) -> map::Character& { w.tile(3, 2, 1, data::kQuarterMode | 1); return w.cast.hero; }, 4, 4, 6,
     false},
    {"a half-tile step crossing a blocked left edge", true,
     [](WorldFixture& w) -> map::Character& { w.tile(2, 2, 1, data::kBlockLeft); return w.cast.hero; }, 4, 4, 4, false},
    {"a half-tile step inside that tile", true,
     [](WorldFixture& w) -> map::Character& { w.tile(2, 2, 1, data::kBlockLeft); return w.cast.hero; }, 5, 4, 4, true},
    {"a free quarter of a quarter tile", true,
     [](WorldFixture& w) -> map::Character& { w.tile(3, 2, 1, data::kQuarterMode | 8 | 4); return w.cast.hero; }, 5, 4,
     6, true},
    {"a diagonal with free corners", false, theHero, 4, 4, 3, true},
    {"a diagonal past a blocked corner", false,
     [](WorldFixture& w) -> map::Character& { w.tile(3, 2, 1, kAll); return w.event(1, 0, 0); }, 4, 4, 3, false},
    {"an event in the way", false,
     [](WorldFixture& w) -> map::Character& { w.event(1, 6, 4); return w.cast.hero; }, 4, 4, 6, false},
    {"an event half a tile aside", false,
     [](WorldFixture& w) -> map::Character& { w.event(1, 7, 4); return w.cast.hero; }, 4, 4, 6, false},
    {"an event a tile beyond", false,
     [](WorldFixture& w) -> map::Character& { w.event(1, 8, 4); return w.cast.hero; }, 4, 4, 6, true},
    {"a pass-through event", false,
     [](WorldFixture& w) -> map::Character& { w.event(1, 6, 4).passThrough = true; return w.cast.hero; }, 4, 4, 6, true},
    {"the hero walks through an event that shows nothing", false,
     [](WorldFixture& w) -> map::Character& { w.event(1, 6, 4, false); return w.cast.hero; }, 4, 4, 6, true},
    {"an event that shows nothing walks through the hero", false,
     [](WorldFixture& w) -> map::Character& { w.hero(6, 4); return w.event(1, 4, 4, false); }, 4, 4, 6, true},
    {"an event with a graphic is stopped by the hero", false,
     [](WorldFixture& w) -> map::Character& { w.hero(6, 4); return w.event(1, 4, 4); }, 4, 4, 6, false},
    {"a pass-through hero crosses blocked tiles", false,
     [](WorldFixture& w) -> map::Character& {
         // The same fully blocked tile as in the case that refuses the step; only passThrough
         // differs.
         w.tile(3, 2, 1, kAll);
         w.cast.hero.passThrough = true;
         return w.cast.hero;
     },
     4, 4, 6, true},
    {"a pass-through hero still stops at the map edge", false,
     [](WorldFixture& w) -> map::Character& { w.cast.hero.passThrough = true; return w.cast.hero; }, 8, 4, 6, false},
};

// Test names may hold only letters, digits and underscores, so every other character of the
// description becomes '_'.
INSTANTIATE_TEST_SUITE_P(Table, Pass, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return n;
});

// From half tile 8 on a 5-wide looping map, a step right lands on tile 0 of the same row.
TEST(Pass, LoopingMapsWrapTheStepAcrossTheSeam) {
    WorldFixture w(5, 5);
    w.world.map.loopHorizontal = true;
    w.tile(0, 2, 1, kAll);
    EXPECT_FALSE(w.world.movement.pass.canPass(w.cast.hero, 8, 4, 6));  // into tile 0 on the other side
    // Base tile 0 still has attribute 0, while the kAll set above stays on base tile 1, so the
    // seam opens.
    w.world.map.data.setTile(0, 0, 2, 0);
    EXPECT_TRUE(w.world.movement.pass.canPass(w.cast.hero, 8, 4, 6));
}

// Going down-right from (4, 4), the right neighbour (3, 2) is blocked and the tile below, (2, 3),
// is free.
TEST(Pass, ABlockedDiagonalSlidesForTheHeroButNotForAnEventByItself) {
    WorldFixture w(5, 5);
    w.tile(3, 2, 1, kAll);  // right of the start: only the downward half of down-right is free
    map::Character& hero = w.hero(4, 4);
    EXPECT_TRUE(w.world.movement.step(hero, 3, true));
    EXPECT_EQ(hero.x, 4);
    EXPECT_EQ(hero.y, 6);
    EXPECT_EQ(hero.direction, 3);
    // The trail records 2 (down) rather than the 3 that was asked for.
    EXPECT_EQ(w.cast.history.front(), 2);  // the trail keeps the step actually made

    // The event starts on tile (2, 1); blocking (3, 1) leaves only the downward half of its
    // diagonal free.
    map::Character& e = w.event(1, 4, 2);
    w.tile(3, 1, 1, kAll);
    EXPECT_FALSE(w.world.movement.step(e, 3, true));
    EXPECT_EQ(e.direction, 3);  // it turned all the same
    // With routeSlide set, the event takes the free downward half, from y 2 to 4, just as the hero
    // did.
    e.routeSlide = true;        // a route may grant it
    EXPECT_TRUE(w.world.movement.step(e, 3, true));
    EXPECT_EQ(e.y, 4);
}

} // namespace
