// Move routes: what each route command does, waiting, repeating and skipping,
// and a forced route handing back to the route it interrupted.
#include "map/WorldFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using maptest::WorldFixture;

// Values and sounds kept for the routes to read and write.
struct ValuesHost : map::WorldHost {
    std::map<int32_t, int32_t> values;
    std::vector<int> sounds;
    int conditionChanges = 0;
    int32_t readInt(int32_t v) override {
        if (v < 1000000) return v;
        auto it = values.find(v);
        return it == values.end() ? 0 : it->second;
    }
    void writeInt(int32_t v, int32_t value) override { values[v] = value; }
    void conditionsChanged() override { ++conditionChanges; }
    std::string characterGraphic(int entry) override { return "CharaChip\\entry" + std::to_string(entry) + ".png"; }
    void playSound(int number) override { sounds.push_back(number); }
};

data::RouteCommand cmd(int code, std::vector<int32_t> args = {}) {
    data::RouteCommand c;
    c.code = (uint8_t)code;
    c.args = std::move(args);
    return c;
}

data::MoveRoute route(std::vector<data::RouteCommand> commands, uint8_t flags = 0) {
    data::MoveRoute r;
    r.routeFlags = flags;
    r.commands = std::move(commands);
    return r;
}

struct RouteWorld : WorldFixture {
    ValuesHost host;
    RouteWorld() { world.setHost(host); }
    // A map event with a forced route, moved frame by frame until it ends (at most `frames`).
    int runUntilDone(map::Character& c, int frames = 200) {
        int n = 0;
        for (; n < frames && c.routeActive; ++n) world.updateEvents(true);
        return n;
    }
};

struct CodeCase {
    const char* name;
    data::RouteCommand command;
    // What the event at half tile (10, 10), facing down, looks like after the route.
    int x, y, direction;
};

class RouteCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RouteCodes, MoveAndTurnTheCharacter) {
    RouteWorld w;
    w.hero(2, 2);
    w.event(1, 10, 10);
    w.event(2, 20, 10);
    map::Character& e = *w.cast.find(1);
    w.world.routes.startForced(e, route({GetParam().command}));
    w.runUntilDone(e);
    EXPECT_FALSE(e.routeActive);
    EXPECT_EQ(e.x, GetParam().x);
    EXPECT_EQ(e.y, GetParam().y);
    EXPECT_EQ(e.direction, GetParam().direction);
}

const CodeCase kCodeCases[] = {
    {"down", cmd(0), 10, 12, 2},
    {"left", cmd(1), 8, 10, 4},
    {"upRight", cmd(7), 12, 8, 9},
    {"faceLeft", cmd(9), 10, 10, 4},
    {"faceUpLeft", cmd(14), 10, 10, 7},
    {"towardHero", cmd(17), 8, 8, 7},
    {"awayFromHero", cmd(18), 12, 10, 6},  // equal distances: the random bit lengthens the horizontal one
    {"forward", cmd(19), 10, 12, 2},
    {"backward", cmd(20), 10, 8, 2},  // keeps facing down
    {"jump", cmd(21, {1, -2}), 12, 6, 8},
    {"jumpInPlace", cmd(21, {0, 0}), 10, 10, 2},
    {"turnRight", cmd(22), 10, 10, 1},  // eight facings: 45 degrees clockwise on screen
    {"turnLeft", cmd(23), 10, 10, 3},
    {"faceHero", cmd(26), 10, 10, 7},
    {"faceAwayFromHero", cmd(27), 10, 10, 2},
    {"towardTile", cmd(54, {5, 8}), 10, 12, 2},
    {"towardEvent", cmd(53, {2}), 12, 10, 6},
    {"towardAMissingEvent", cmd(53, {7}), 10, 10, 2},
    {"unknown", cmd(99), 10, 10, 2},
};

INSTANTIATE_TEST_SUITE_P(Table, RouteCodes, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routes, SettingsAndValues) {
    RouteWorld w;
    map::Character& e = w.event(3, 10, 10);
    w.host.values[2000010] = 7;
    w.world.routes.startForced(
        e, route({cmd(29, {5}), cmd(30, {1}), cmd(31, {99}), cmd(32), cmd(35), cmd(36), cmd(38), cmd(40), cmd(44, {4}),
                  cmd(45, {300}), cmd(46, {12}), cmd(48), cmd(52), cmd(28, {2000000, 2000010}),
                  cmd(55, {2000000, 1100001}), cmd(28, {1100002, 42})}));
    w.runUntilDone(e);
    EXPECT_EQ(e.speed, 5);
    EXPECT_EQ(e.frequency, 1);
    EXPECT_EQ(e.animSpeed, 6);  // past the interval table: its last entry
    EXPECT_TRUE(e.stepAnim);
    EXPECT_FALSE(e.walkAnim);
    EXPECT_TRUE(e.directionFix);
    EXPECT_TRUE(e.passThrough);
    EXPECT_TRUE(e.onTop);
    EXPECT_EQ(e.graphicFile, "CharaChip\\entry4.png");
    EXPECT_EQ(e.opacity, 255);
    EXPECT_EQ(w.host.sounds, std::vector<int>{12});
    EXPECT_EQ(e.stepSize, 1);
    EXPECT_EQ(e.restPattern, 2);
    // Assign and add; 1100000.. is the event's own self variable (event 3: 1000030..).
    EXPECT_EQ(w.host.values[1000032], 42);
    EXPECT_EQ(w.host.values[2000000], 7 + 0);
    EXPECT_EQ(w.host.conditionChanges, 3);

    map::Character& f = w.event(4, 14, 10);  // (e moves in the list: not read below)
    w.world.routes.startForced(f, route({cmd(45, {-5})}));
    EXPECT_EQ(f.opacity, 0);
}

TEST(Routes, ACommonSelfVariableIsRefusedAndCountsAsZero) {
    RouteWorld w;
    map::Character& e = w.event(1, 10, 10);
    w.world.routes.startForced(e, route({cmd(47, {1600003}), cmd(0)}));
    ASSERT_EQ(w.errors.screens().size(), 1u);
    EXPECT_EQ(w.errors.messages[0], "[動作指定]ではコモンセルフ変数を利用できません。");
    EXPECT_EQ(w.errors.locations[0], testsupport::RecordingErrors::kLocation);
    EXPECT_EQ(e.wait, 0);
    w.runUntilDone(e);
    EXPECT_EQ(e.y, 12);  // the route went on
}

TEST(Routes, AWaitHoldsTheNextCommand) {
    RouteWorld w;
    map::Character& e = w.event(1, 10, 10);
    w.world.routes.startForced(e, route({cmd(47, {10}), cmd(8 + 1)}));
    for (int i = 0; i < 9; ++i) w.world.updateEvents(true);
    EXPECT_EQ(e.direction, 2);
    w.world.updateEvents(true);
    w.world.updateEvents(true);
    EXPECT_EQ(e.direction, 4);
}

TEST(Routes, ABlockedStepHoldsTheRouteUnlessItSkips) {
    for (bool skip : {false, true}) {
        RouteWorld w;
        w.event(1, 10, 10);
        w.event(2, 10, 8);
        map::Character& e = *w.cast.find(1);
        map::Character& wall = *w.cast.find(2);
        w.world.routes.startForced(e, route({cmd(3), cmd(10)}, skip ? 2 : 0));
        for (int i = 0; i < 20; ++i) w.world.updateEvents(true);
        EXPECT_EQ(e.y, 10) << skip;
        EXPECT_EQ(e.routeActive, !skip) << skip;
        EXPECT_EQ(e.direction, skip ? 6 : 8) << skip;
        // Once the way is free the held route goes on.
        wall.placeAt(0, 0, w.world.rules.tileSize);
        w.runUntilDone(e);
        EXPECT_EQ(e.y, skip ? 10 : 8) << skip;
    }
}

TEST(Routes, ARepeatingRouteStartsOverAndARouteWithNothingToDoNeverHangs) {
    RouteWorld w;
    w.event(1, 10, 10);
    w.event(2, 0, 20);
    map::Character& e = *w.cast.find(1);
    w.world.routes.startForced(e, route({cmd(2), cmd(1)}, 1));
    for (int i = 0; i < 40; ++i) w.world.updateEvents(true);
    EXPECT_TRUE(e.routeActive);
    EXPECT_TRUE(e.x == 10 || e.x == 12);
    // Repeat and skip with only impossible moves: one command a frame, forever.
    map::Character& boxed = *w.cast.find(2);
    w.world.routes.startForced(boxed, route({cmd(1)}, 3));
    for (int i = 0; i < 10; ++i) w.world.updateEvents(true);
    EXPECT_TRUE(boxed.routeActive);
    EXPECT_EQ(boxed.x, 0);
    // An empty repeating route keeps the hero from walking.
    map::Character& h = w.hero(4, 4);
    w.world.routes.startForced(h, route({}, 1));
    w.walk(6, 10);
    EXPECT_EQ(h.x, 4);
    EXPECT_TRUE(h.routeActive);
}

TEST(Routes, AForcedRouteHandsBackToTheRouteItInterrupted) {
    RouteWorld w;
    map::Character& e = w.event(1, 10, 10);
    e.moveType = 1;
    e.frequency = 0;
    e.route = route({cmd(2), cmd(2), cmd(2)});  // right, right, right
    w.world.updateEvents(true);  // the custom route takes its first step
    w.world.updateEvents(true);
    ASSERT_EQ(e.routeIndex, 1);
    for (int i = 0; i < 10; ++i) w.world.updateEvents(true);  // arrives, takes the second step
    // The forced route interrupts: the page route waits where it was.
    w.world.routes.startForced(e, route({cmd(0)}));
    const int32_t savedAt = e.savedIndex;
    EXPECT_EQ(e.savedRoute.commands.size(), 3u);
    // A second forced route replaces the first; the page route stays put aside.
    w.world.routes.startForced(e, route({cmd(0), cmd(0)}));
    EXPECT_EQ(e.savedIndex, savedAt);
    const int32_t yBefore = e.y;
    w.runUntilDone(e);
    EXPECT_EQ(e.y, yBefore + 4);
    EXPECT_EQ(e.route.commands.size(), 3u);
    EXPECT_EQ(e.routeIndex, savedAt);
    EXPECT_TRUE(e.savedRoute.commands.empty());
    // Then the page route goes on to its end and stops.
    for (int i = 0; i < 60; ++i) w.world.updateEvents(true);
    EXPECT_EQ(e.x, 16);
    EXPECT_EQ(e.y, yBefore + 4);
    EXPECT_EQ(e.routeIndex, 3);
}

TEST(Routes, AJumpFliesOverAndLandsOnlyWhereItCanStand) {
    RouteWorld w;
    for (auto [number, x, y] : {std::tuple{1, 10, 10}, {2, 12, 10}, {3, 20, 20}, {4, 24, 20}}) w.event(number, x, y);
    map::Character& e = *w.cast.find(1);  // event 2 stands in the way and is jumped over
    w.world.routes.startForced(e, route({cmd(21, {2, 0})}));
    EXPECT_EQ(e.x, 14);
    EXPECT_GT(e.jumpLeft, 0);
    w.runUntilDone(e);
    EXPECT_EQ(e.drawX, 14 * 64);
    // Onto another character: blocked, and held without the skip bit.
    map::Character& g = *w.cast.find(3);
    w.world.routes.startForced(g, route({cmd(21, {2, 0})}));
    EXPECT_EQ(g.x, 20);
    EXPECT_EQ(g.direction, 6);  // it turned toward the jump
    EXPECT_TRUE(g.routeActive);
}

} // namespace
