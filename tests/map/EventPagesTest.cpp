// Event pages: which page a map event shows, what applying it gives the
// character, and erasing an event with and without a fade.
#include "map/WorldFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using maptest::WorldFixture;

struct Values : map::WorldHost {
    std::map<int32_t, int32_t> v;
    int32_t readInt(int32_t id) override {
        if (id < 1000000) return id;
        auto it = v.find(id);
        return it == v.end() ? 0 : it->second;
    }
};

// A condition: in use, comparison kind, left VarId, right operand.
data::EventPage pageWith(int kind, int32_t left, int32_t right) {
    data::EventPage p;
    p.conditionOps[0] = (uint8_t)(1 | kind << 4);
    p.conditionVariables[0] = left;
    p.conditionValues[0] = right;
    return p;
}

struct ConditionCase {
    const char* name;
    data::EventPage page;
    bool holds;
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, AreReadForTheEvent) {
    WorldFixture w;
    Values values;
    values.v[2000001] = 5;
    values.v[2000002] = 6;
    values.v[2000003] = 0x7FFFFFFF;
    values.v[1000071] = 3;  // self variable 1 of event 7
    values.v[9100071] = 9;  // own value 1 of event 7
    w.world.setHost(values);
    EXPECT_EQ(w.world.pages.conditionsHold(GetParam().page, 7), GetParam().holds);
}

data::EventPage disabledFirst() {
    data::EventPage p = pageWith(2, 2000001, 99);
    p.conditionOps[0] = 0x20;  // not in use: the list ends here
    p.conditionOps[1] = 0x21;
    p.conditionVariables[1] = 2000001;
    p.conditionValues[1] = 99;
    return p;
}

data::EventPage twoConditions(int32_t second) {
    data::EventPage p = pageWith(2, 2000001, 5);
    p.conditionOps[1] = 0x21;
    p.conditionVariables[1] = 2000002;
    p.conditionValues[1] = second;
    return p;
}

const ConditionCase kConditionCases[] = {
    {"greater", pageWith(0, 2000001, 4), true},
    {"greaterFails", pageWith(0, 2000001, 5), false},
    {"atLeast", pageWith(1, 2000001, 5), true},
    {"equal", pageWith(2, 2000001, 5), true},
    {"atMost", pageWith(3, 2000001, 4), false},
    {"less", pageWith(4, 2000001, 6), true},
    {"notEqual", pageWith(5, 2000001, 5), false},
    {"bitsSet", pageWith(6, 2000001, 4), true},
    {"bitsMissing", pageWith(6, 2000001, 2), false},
    // Kind 6 compares with the operand as stored, not with the variable it names.
    {"bitsAgainstTheStoredOperand", pageWith(6, 2000003, 2000002), false},
    {"unknownKind", pageWith(7, 2000001, 5), false},
    {"rightIsAVariable", pageWith(4, 2000001, 2000002), true},
    {"ownSelfVariable", pageWith(2, 1100001, 3), true},
    {"ownSelfVariableAbsolute", pageWith(2, 1000001, 3), true},
    {"ownValue", pageWith(2, 9190001, 9), true},
    {"rightOwnSelfVariable", pageWith(2, 2000001, 1100001), false},
    {"firstNotInUseAlwaysHolds", disabledFirst(), true},
    {"allMustHold", twoConditions(7), false},
    {"bothHold", twoConditions(6), true},
};

INSTANTIATE_TEST_SUITE_P(Table, Conditions, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Event 1 at tile (5, 5) with pages: 0 always, 1 when V1 = 1, 2 when V2 = 1.
struct PagesWorld : WorldFixture {
    Values values;
    std::vector<size_t> changed;
    PagesWorld() {
        world.setHost(values);
        data::MapEvent e;
        e.number = 1;
        e.x = e.y = 5;
        e.pages.assign(3, data::EventPage{});
        e.pages[0].direction = 4;
        e.pages[0].graphicFile = "CharaChip\\a.png";
        e.pages[1] = pageWith(2, 2000001, 1);
        e.pages[1].direction = 6;
        e.pages[2] = pageWith(2, 2000002, 1);
        e.pages[2].direction = 4;
        e.pages[2].trigger = map::kParallel;
        e.pages[2].route.moveType = 2;
        world.map.data.events = {e};
        world.onPageChanged = [this](size_t i) { changed.push_back(i); };
    }
    map::Character& e() { return cast.events[0]; }
};

TEST(Pages, TheLastPageThatHoldsIsShownAndTheDirectionFollowsOnlyAChange) {
    PagesWorld w;
    w.values.v[2000001] = 1;
    w.values.v[2000002] = 1;
    w.world.buildEvents();
    EXPECT_EQ(w.e().page, 2);
    EXPECT_EQ(w.e().trigger, map::kParallel);
    EXPECT_EQ(w.e().moveType, 2);
    EXPECT_EQ(w.e().direction, 4);
    EXPECT_EQ(w.changed, std::vector<size_t>{0});
    // The character turned; page 0 starts facing left as page 2 did: it stays turned.
    w.e().direction = 8;
    w.values.v[2000001] = 0;
    w.values.v[2000002] = 0;
    w.world.pages.selectAll();
    EXPECT_EQ(w.e().page, 0);
    EXPECT_EQ(w.e().direction, 8);
    EXPECT_EQ(w.e().graphicFile, "CharaChip\\a.png");
    // Page 1 starts facing right: applied.
    w.values.v[2000001] = 1;
    w.world.pages.selectAll();
    EXPECT_EQ(w.e().page, 1);
    EXPECT_EQ(w.e().direction, 6);
    // Choosing the same page again changes nothing.
    w.world.pages.selectAll();
    EXPECT_EQ(w.changed.size(), 3u);
}

TEST(Pages, NoPageLeavesAnEventWithNothing) {
    PagesWorld w;
    for (data::EventPage& p : w.world.map.data.events[0].pages) p = pageWith(2, 2000003, 1);
    w.world.buildEvents();
    EXPECT_EQ(w.e().page, -1);
    EXPECT_FALSE(w.e().hasGraphic());
    EXPECT_TRUE(w.e().passThrough);
    EXPECT_FALSE(w.e().hasCommands);
}

TEST(Pages, ErasingFadesOutThenTheEventHasNoPage) {
    PagesWorld w;
    w.world.buildEvents();
    w.world.pages.erase(0, 10);
    w.world.updateEvents(true);
    EXPECT_TRUE(w.world.fading(0));
    EXPECT_EQ(w.e().opacity, 255 * 9 / 10);
    for (int i = 0; i < 9; ++i) w.world.updateEvents(true);
    EXPECT_EQ(w.e().opacity, 0);
    EXPECT_EQ(w.e().page, 0);
    w.world.updateEvents(true);
    EXPECT_TRUE(w.e().erased);
    EXPECT_EQ(w.e().page, -1);
    EXPECT_FALSE(w.world.fading(0));
    // Erased stays erased, whatever the values say.
    w.values.v[2000001] = 1;
    w.world.pages.selectAll();
    EXPECT_EQ(w.e().page, -1);
    // Without a fade the event goes at its next update.
    PagesWorld now;
    now.world.buildEvents();
    now.world.pages.erase(0, 0);
    EXPECT_EQ(now.e().page, 0);
    now.world.updateEvents(true);
    EXPECT_EQ(now.e().page, -1);
}

// A forced route that repeats ends with the page it was given on; one that
// ends by itself runs on, and the new page's route waits for it.
TEST(Pages, APageSwitchOrAnErasureEndsARouteThatWouldNeverEnd) {
    enum class Then { SwitchPage, Erase };
    struct Case {
        const char* name;
        bool repeats;
        Then then;
        bool stillForced;
    } cases[] = {
        {"repeating, page switched", true, Then::SwitchPage, false},
        {"repeating, erased", true, Then::Erase, false},
        {"ending by itself, page switched", false, Then::SwitchPage, true},
        {"ending by itself, erased", false, Then::Erase, false},
    };
    const data::RouteCommand right{2, {}, {}}, left{1, {}, {}};
    for (const Case& c : cases) {
        PagesWorld w;
        auto& pages = w.world.map.data.events[0].pages;
        pages[0].route.commands = {right};
        pages[1].route.commands = {left, left};
        w.world.buildEvents();
        ASSERT_EQ(w.e().page, 0) << c.name;
        data::MoveRoute pace;
        pace.commands = {right, left, right, left};
        pace.routeFlags = c.repeats ? 1 : 0;
        w.world.routes.startForced(w.e(), pace);
        ASSERT_TRUE(w.e().routeActive) << c.name;
        if (c.then == Then::SwitchPage) {
            w.values.v[2000001] = 1;
            w.world.pages.selectAll();
            EXPECT_EQ(w.e().page, 1) << c.name;
        } else {
            w.world.pages.erase(0, 0);
            w.world.updateEvents(true);
            EXPECT_EQ(w.e().page, -1) << c.name;
        }
        EXPECT_EQ(w.e().routeActive, c.stillForced) << c.name;
        EXPECT_EQ(w.world.anyMovingByRoute(), c.stillForced) << c.name;
        if (c.stillForced) {
            // The pacing goes on; the new page's route is what comes after it.
            EXPECT_EQ(w.e().route.commands.size(), 4u) << c.name;
            EXPECT_EQ(w.e().savedRoute.commands, pages[1].route.commands) << c.name;
            EXPECT_EQ(w.e().savedIndex, 0) << c.name;
        } else {
            EXPECT_TRUE(w.e().savedRoute.commands.empty()) << c.name;
            EXPECT_EQ(w.e().routeIndex, 0) << c.name;
            if (c.then == Then::SwitchPage) EXPECT_EQ(w.e().route.commands, pages[1].route.commands) << c.name;
        }
    }
}

} // namespace
