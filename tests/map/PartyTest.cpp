// The hero walking from the input, the followers retracing its steps, and the
// map events moving by themselves.
#include "map/WorldFixture.h"

#include <gtest/gtest.h>

namespace {

using maptest::WorldFixture;

std::vector<int> followerXs(const WorldFixture& w) {
    std::vector<int> xs;
    for (const map::Character& f : w.cast.followers) xs.push_back(f.x);
    return xs;
}

TEST(Party, TheHeroWalksATileForEveryStepHeld) {
    WorldFixture w;
    map::Character& h = w.hero(4, 4);
    w.walk(6, 8);  // speed 4: a whole tile in 8 frames
    EXPECT_EQ(h.x, 6);
    EXPECT_EQ(h.drawX, 6 * 64);
    w.walk(6, 1);
    EXPECT_EQ(h.x, 8);  // the next step begins as soon as it stands
    w.settle();
    EXPECT_EQ(h.direction, 6);
}

TEST(Party, TheHeroWaitsForEventsWindowsAndRoutes) {
    for (int which = 0; which < 4; ++which) {
        WorldFixture w;
        map::Character& h = w.hero(4, 4);
        map::PartyFrame f;
        f.eventRunning = which == 0;
        f.windowBusy = which == 1;
        f.transitionStopsHero = which == 2;
        if (which == 3) {
            h.routeActive = true;
            h.route.routeFlags = 1;  // an empty route that repeats never ends
        }
        w.walk(6, 4, f);
        EXPECT_EQ(h.x, 4) << which;
    }
}

struct TrailCase {
    int spacing;
    std::vector<int> followers;  // x of the five followers after three steps right from x = 4
};

class Trail : public ::testing::TestWithParam<TrailCase> {};

TEST_P(Trail, FollowersRetraceTheHerosSteps) {
    WorldFixture w;
    w.hero(4, 4);
    map::PartyFrame f;
    f.stepSpacing = GetParam().spacing;
    for (int step = 0; step < 3; ++step) {
        w.walk(6, 1, f);
        w.settle(f);
    }
    EXPECT_EQ(w.cast.hero.x, 10);
    EXPECT_EQ(followerXs(w), GetParam().followers);
    EXPECT_EQ(w.cast.history.size(), map::Characters::kHistory);
}

INSTANTIATE_TEST_SUITE_P(Spacing, Trail,
                         ::testing::Values(TrailCase{1, {8, 6, 4, 4, 4}}, TrailCase{2, {6, 4, 4, 4, 4}},
                                           // Spacing far past the trail: nobody moves.
                                           TrailCase{32767, {4, 4, 4, 4, 4}}));

// Followers that show a graphic, walking behind a hero that makes the given
// steps from half tile (4, 4); where the followers end up.
struct KeepCase {
    const char* name;
    bool halfTiles, fullHeight;
    int spacing;
    std::vector<int> steps;
    std::vector<std::pair<int, int>> followers;  // half tiles of the first followers
    int hiddenEvent = -1;                        // half-tile x on row 4 of an event without graphic, or -1
    int wallTileX = -1;                          // a fully blocked tile on tile row 2, or -1
    bool heroPassesThrough = false;
};

class KeepToTheTrail : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepToTheTrail, FollowersStepWhereTheHeroStepped) {
    const KeepCase& c = GetParam();
    map::MoveRules rules = c.halfTiles ? WorldFixture::halfTiles() : WorldFixture::fullTiles();
    rules.fullHeight = c.fullHeight;
    WorldFixture w(20, 15, rules);
    for (map::Character& f : w.cast.followers) f.graphicFile = "CharaChip\\friend.png";
    w.cast.hero.graphicFile = "CharaChip\\hero.png";
    w.cast.hero.passThrough = c.heroPassesThrough;
    if (c.hiddenEvent >= 0) w.event(1, c.hiddenEvent, 4, false);
    if (c.wallTileX >= 0) w.tile(c.wallTileX, 2, 1, 0xF);
    w.hero(4, 4);
    map::PartyFrame f;
    f.stepSpacing = c.spacing;
    for (int d : c.steps) {
        w.walk(d, 1, f);
        w.settle(f);
    }
    for (size_t i = 0; i < c.followers.size(); ++i) {
        EXPECT_EQ(w.cast.followers[i].x, c.followers[i].first) << "follower " << i;
        EXPECT_EQ(w.cast.followers[i].y, c.followers[i].second) << "follower " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepToTheTrail,
    ::testing::Values(
        // Half-tile steps, spacing 1: the first follower is always beside the hero.
        KeepCase{"HalfTilesCloseBehind", true, false, 1, {6, 6, 6}, {{6, 4}, {5, 4}, {4, 4}}},
        // A tight U-turn of full-height characters: the follower's step down ends
        // right above the hero who has turned back left.
        KeepCase{"UTurn", true, true, 2, {6, 6, 2, 2, 4, 4}, {{6, 6}, {6, 4}}},
        // A story trigger without graphic that the hero walked over.
        KeepCase{"OverAnEventWithoutGraphic", false, false, 1, {6, 6, 6}, {{8, 4}, {6, 4}}, 6},
        // A pass-through hero walks through a wall; the tiles keep the followers behind it.
        KeepCase{"ThroughAWall", false, false, 1, {6, 6, 6}, {{6, 4}, {6, 4}}, -1, 4, true}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

TEST(Party, FollowersStayWhenTheyAreNotActiveAndCopyInCopyMode) {
    WorldFixture w;
    w.hero(4, 4);
    map::PartyFrame off;
    off.followersActive = false;
    for (int step = 0; step < 2; ++step) {
        w.walk(6, 1, off);
        w.settle(off);
    }
    EXPECT_EQ(followerXs(w), (std::vector<int>{4, 4, 4, 4, 4}));
    w.cast.copyMode = true;
    w.walk(2, 1);
    w.settle();
    for (const map::Character& f : w.cast.followers) {
        EXPECT_EQ(f.x, 4);
        EXPECT_EQ(f.y, 6);  // every follower made the hero's latest step
    }
}

TEST(Party, GatheringPutsEveryoneOnTheHero) {
    WorldFixture w;
    w.hero(4, 4);
    map::PartyFrame f;
    f.stepSpacing = 1;
    for (int step = 0; step < 3; ++step) {
        w.walk(2, 1, f);
        w.settle(f);
    }
    w.cast.gather();
    for (const map::Character& fo : w.cast.followers) {
        EXPECT_EQ(fo.x, w.cast.hero.x);
        EXPECT_EQ(fo.y, w.cast.hero.y);
    }
    EXPECT_EQ(w.cast.trailAt(0), 0);
}

TEST(Party, OnALoopingMapTheHeroComesBackInsideWithTheCamera) {
    WorldFixture w(25, 20);
    w.world.map.loopHorizontal = true;
    map::Character& h = w.hero(48, 4);  // the last column
    w.world.camera.centreOn(24, 2);
    const int cameraOffset = h.drawX - w.world.map.scrollX;
    w.walk(6, 1);
    w.settle();
    EXPECT_EQ(h.x, 0);
    EXPECT_EQ(h.drawX, 0);
    EXPECT_EQ(h.drawX - w.world.map.scrollX, cameraOffset);  // the view does not jump
}

TEST(Party, PlacingOffTheMapIsReportedAndTakenInside) {
    WorldFixture w(20, 15);
    w.world.placeParty(25, -3);
    EXPECT_EQ(w.cast.hero.x, 38);
    EXPECT_EQ(w.cast.hero.y, 0);
    ASSERT_EQ(w.errors.screens().size(), 1u);
    EXPECT_EQ(w.errors.screens()[0].message, "エラー：キャラクターをマップ外[X25 Y-3](Map1)に場所移動させようとしました");
    EXPECT_EQ(w.errors.screens()[0].location, "強制的にマップ内におさめます、このマップ最大位置は[19,14]です");
    // The camera shows the hero; the followers gather on it.
    EXPECT_EQ(w.world.map.scrollX, 0);
    EXPECT_EQ(w.cast.followers[4].x, 38);
}

TEST(Events, FrequencySpacesTheStepsOfARandomWalker) {
    WorldFixture w;
    w.hero(0, 0);
    map::Character& e = w.event(1, 20, 14);
    e.moveType = 2;
    e.frequency = 2;  // idle above 80 frames
    int firstMove = -1;
    for (int frame = 1; frame <= 400 && firstMove < 0; ++frame) {
        w.world.updateEvents(true);
        if (e.x != 20 || e.y != 14 || e.idle == 0) firstMove = frame;
    }
    EXPECT_EQ(firstMove, 81);
    // Events hold still while an event that stops them runs.
    map::Character& still = w.event(2, 4, 20);
    still.moveType = 2;
    still.frequency = 0;
    for (int frame = 0; frame < 100; ++frame) w.world.updateEvents(false);
    EXPECT_EQ(still.x, 4);
    EXPECT_EQ(still.y, 20);
}

TEST(Events, AHugeFrequencyNeverOverflowsIntoAStep) {
    WorldFixture w;
    map::Character& e = w.event(1, 20, 14);
    e.moveType = 2;
    e.frequency = 32767;
    e.idle = INT32_MAX - 100;
    for (int frame = 0; frame < 200; ++frame) w.world.updateEvents(true);
    EXPECT_EQ(e.x, 20);
    EXPECT_EQ(e.y, 14);
}

TEST(Events, RandomWalksRepeatWithTheSeedAndStayOnOpenGround) {
    auto run = [](uint32_t seed) {
        WorldFixture w(12, 12);
        w.random.call(2, seed);
        // A wall around a 10 x 10 room.
        for (int i = 0; i < 12; ++i) {
            w.tile(i, 0, 1, 0xF);
            w.tile(i, 11, 1, 0xF);
            w.tile(0, i, 1, 0xF);
            w.tile(11, i, 1, 0xF);
        }
        w.hero(0, 0);
        std::vector<std::pair<int, int>> path;
        map::Character& e = w.event(1, 10, 10);
        e.moveType = 2;
        e.frequency = 0;
        for (int frame = 0; frame < 600; ++frame) {
            w.world.updateEvents(true);
            EXPECT_TRUE(e.x >= 2 && e.x <= 20 && e.y >= 2 && e.y <= 20) << e.x << "," << e.y;
            if (path.empty() || path.back() != std::make_pair(e.x, e.y)) path.emplace_back(e.x, e.y);
        }
        return path;
    };
    const auto a = run(99), b = run(99), c = run(100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GT(a.size(), 20u);
}

TEST(Events, AnEventMovingTowardTheHeroComesToItsSide) {
    for (bool eightWay : {true, false}) {
        map::MoveRules rules = WorldFixture::fullTiles();
        rules.eightWay = eightWay;
        WorldFixture w(20, 15, rules);
        map::Character& h = w.hero(20, 14);
        map::Character& e = w.event(1, 6, 4);
        e.moveType = 3;
        e.frequency = 0;
        int nearest = 1000;
        for (int frame = 0; frame < 1200; ++frame) {
            w.world.updateEvents(true);
            nearest = std::min(nearest, std::max(std::abs(e.x - h.x), std::abs(e.y - h.y)));
        }
        EXPECT_EQ(nearest, 2) << "eight-way " << eightWay;  // next to the hero, never on it
    }
}

} // namespace
