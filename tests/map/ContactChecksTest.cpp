// Starting map events by contact: the confirm key, the hero touching or stepping
// onto an event, an event walking into the hero, automatic events; each way
// raises exactly the start it should, and none while an event runs.
#include "map/WorldFixture.h"

#include <gtest/gtest.h>

namespace {

using maptest::WorldFixture;

struct BusyHost : map::WorldHost {
    bool busy = false;
    bool mainInterpreterBusy() const override { return busy; }
};

struct ContactWorld : WorldFixture {
    BusyHost host;
    ContactWorld() { world.setHost(host); }
    // Event `number` at half tile (x, y) with a trigger and something to run.
    void add(int number, int x, int y, int trigger, bool graphic = true) {
        map::Character& e = event(number, x, y, graphic);
        e.trigger = trigger;
        e.hasCommands = true;
    }
    std::vector<int> requested() {
        std::vector<int> ids;
        for (map::Character& e : cast.events)
            if (e.startRequested) ids.push_back(e.id);
        return ids;
    }
    void press() {
        map::PartyFrame f;
        f.confirmPressed = true;
        world.updateParty(f);
    }
};

TEST(Contact, ConfirmStartsTheEventInFrontOfTheHero) {
    ContactWorld w;
    w.add(1, 12, 10, map::kCheck);
    w.add(2, 10, 12, map::kCheck);     // beside, not in front
    w.add(3, 12, 10 + 20, map::kHeroTouch);
    w.hero(10, 10).direction = 6;
    w.press();
    EXPECT_EQ(w.requested(), std::vector<int>{1});
    // Not while an event runs.
    w.cast.events[0].startRequested = false;
    w.host.busy = true;
    w.press();
    EXPECT_TRUE(w.requested().empty());
}

TEST(Contact, ConfirmStartsACheckEventUnderTheHero) {
    ContactWorld w;
    w.add(1, 10, 10, map::kCheck, false);  // nothing to see: the hero stands on it
    w.hero(10, 10).direction = 2;
    w.press();
    EXPECT_EQ(w.requested(), std::vector<int>{1});
}

TEST(Contact, ACounterLetsTheConfirmKeyReachAcrossIt) {
    ContactWorld w;
    w.tile(6, 5, 1, data::kCounter | 0xF);  // the counter, two tiles to the right
    w.add(1, 14, 10, map::kCheck);          // the shopkeeper behind it
    w.hero(10, 10).direction = 6;
    w.press();
    EXPECT_EQ(w.requested(), std::vector<int>{1});
    // Without the counter the shopkeeper is out of reach.
    ContactWorld plain;
    plain.tile(6, 5, 1, 0xF);
    plain.add(1, 14, 10, map::kCheck);
    plain.hero(10, 10).direction = 6;
    plain.press();
    EXPECT_TRUE(plain.requested().empty());
}

TEST(Contact, ATouchEventWithAGraphicStartsWhenTheHeroWalksIntoIt) {
    ContactWorld w;
    w.add(1, 12, 10, map::kHeroTouch);
    w.hero(10, 10);
    w.walk(6, 1);
    EXPECT_EQ(w.requested(), std::vector<int>{1});
    EXPECT_EQ(w.cast.hero.x, 10);  // it stands in the way
}

TEST(Contact, ATouchEventWithoutGraphicStartsWhenTheHeroStandsOnIt) {
    ContactWorld w;
    w.add(1, 12, 10, map::kHeroTouch, false);
    w.hero(10, 10);
    w.walk(6, 1);
    EXPECT_TRUE(w.requested().empty());  // on its way, not there yet
    w.settle();
    EXPECT_EQ(w.cast.hero.x, 12);
    EXPECT_EQ(w.requested(), std::vector<int>{1});
}

TEST(Contact, AnEventTouchEventStartsWhenItWalksIntoTheHero) {
    ContactWorld w;
    w.add(1, 14, 10, map::kEventTouch);
    map::Character& e = w.cast.events[0];
    e.direction = 4;
    w.hero(10, 10);
    w.world.movement.stepForward(e, true);
    EXPECT_TRUE(w.requested().empty());  // two tiles away
    for (int i = 0; i < 10; ++i) w.world.updateEvents(false);
    w.cast.events[0].startRequested = false;
    w.world.movement.stepForward(e, true);
    EXPECT_EQ(w.requested(), std::vector<int>{1});
    EXPECT_EQ(e.x, 12);
}

TEST(Contact, AutomaticEventsAskEveryUpdateAndAnOverlapStartsAnEventTouchEvent) {
    ContactWorld w;
    w.add(1, 20, 20, map::kAutoRun);
    w.add(2, 10, 10, map::kEventTouch, false);
    w.add(3, 30, 20, map::kParallel);
    w.hero(10, 10);
    w.world.updateEvents(true);
    EXPECT_EQ(w.requested(), (std::vector<int>{1, 2}));
    // An event with nothing to run, or fading out, never asks.
    ContactWorld quiet;
    quiet.add(1, 20, 20, map::kAutoRun);
    quiet.cast.events[0].hasCommands = false;
    quiet.add(2, 24, 20, map::kAutoRun);
    quiet.cast.events[1].eraseDuration = 30;
    quiet.cast.events[1].eraseTime = 30;
    quiet.world.updateEvents(true);
    EXPECT_TRUE(quiet.requested().empty());
}

TEST(Contact, TheContactRangeWidensTheReach) {
    ContactWorld w;
    w.add(1, 15, 10, map::kCheck);
    w.hero(10, 10).direction = 6;
    w.press();
    EXPECT_TRUE(w.requested().empty());
    w.cast.events[0].contactX = 2;  // reaches two half tiles further each way
    w.press();
    EXPECT_EQ(w.requested(), std::vector<int>{1});
}

} // namespace
