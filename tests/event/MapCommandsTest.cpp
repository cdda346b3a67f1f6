// Transfer and placing characters (130), events moving during events (230,
// 231), the tile commands (240..242), the party operation (270) and effects (290)
// as the interpreter hands them to the map and the characters.
#include "CommandHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Command 130 with first argument -1 moves the hero: x 3, y read through variable 1 (9) and map 7
// go to the session's start fields, and pendingPlacement is raised. The command 121 behind it
// changes variable 2 only after the flag is cleared and one more frame passes.
TEST(Transfer, TheHeroGoesToAnotherMapOrStaysOnThisOne) {
    CommandHarness h;
    h.session.currentMap = 4;
    h.setVar(1, 9);
    h.run({C(130, {-1, 3, 2000001, 7}), C(121, {2000002, 1, 0, 0xC})});
    EXPECT_TRUE(h.session.pendingPlacement);
    EXPECT_EQ(h.session.startMap, 7);
    EXPECT_EQ(h.session.startX, 3);
    EXPECT_EQ(h.session.startY, 9);
    EXPECT_EQ(h.var(2), 0);  // the command waits one frame
    // Clearing the flag here is what lets the waiting interpreter reach command 121 on the next
    // frame.
    h.session.pendingPlacement = false;
    h.frames(1);
    EXPECT_EQ(h.var(2), 1);
    // A map argument of -1 takes session.currentMap, so the start map becomes 4.
    h.run({C(130, {-1, 5, 6, -1})});
    EXPECT_EQ(h.session.startMap, 4);  // -1 as written: this map
}

// While a pending placement, a busy window or a running transition holds, the transfer writes
// nothing and startMap stays 0. It takes map 2 only on the frame after all three have cleared, one
// per frame here.
TEST(Transfer, WaitsForAPendingPlacementABusyWindowAndATransition) {
    CommandHarness h;
    h.session.pendingPlacement = true;
    h.queries.windowBusy = true;
    h.queries.transition = true;
    h.run({C(130, {-1, 1, 1, 2})}, 3);
    EXPECT_EQ(h.session.startMap, 0);
    h.session.pendingPlacement = false;
    h.frames(1);
    h.queries.windowBusy = false;
    h.frames(1);
    // The transition still holds after the first two clear, so no placement has been made yet.
    EXPECT_FALSE(h.session.pendingPlacement);
    h.queries.transition = false;
    h.frames(1);
    EXPECT_TRUE(h.session.pendingPlacement);
    EXPECT_EQ(h.session.startMap, 2);
}

// A first argument of -10001 picks entry 0 of the location list. Its map cell 2000003 is read
// through variable 3 (11), while x 4 and y 5 are taken as written.
TEST(Transfer, TheLocationListGivesPlacesThatMayBeVariables) {
    CommandHarness h;
    // System database type 7: entry 0 is map V3, x 4, y 5.
    ASSERT_TRUE(h.dbs.system.writeIntCell(7, 0, 0, 2000003));
    ASSERT_TRUE(h.dbs.system.writeIntCell(7, 0, 1, 4));
    ASSERT_TRUE(h.dbs.system.writeIntCell(7, 0, 2, 5));
    h.setVar(3, 11);
    h.run({C(130, {-10001, 0})});
    EXPECT_EQ(h.session.startMap, 11);
    EXPECT_EQ(h.session.startX, 4);
    EXPECT_EQ(h.session.startY, 5);
}

// Only characters listed in world.present are placed. -2 resolves to event 3, for which the copy
// was started, and event 12 is skipped because it is absent. Variable 2 is set after startCopy but
// before the frames run, so the fourth command places -3, the value at execution time.
TEST(Transfer, OtherCharactersArePlacedWhenTheyExist) {
    CommandHarness h;
    h.world.present = {-1, 3, -3};
    h.world.pages[3] = {{}};
    h.setVar(1, 3);
    h.engine.main().startCopy({C(130, {-2, 1, 2}), C(130, {2000001, 3, 4}), C(130, {12, 5, 6}),
                               C(130, {2000002, 7, 8})},
                              3, -1);
    h.setVar(2, -3);
    h.frames(4);
    EXPECT_EQ(h.world.placed, (std::vector<std::vector<int>>{{3, 1, 2}, {3, 3, 4}, {-3, 7, 8}}));
    h.world.placed.clear();
    h.setVar(1, -1000);  // -1000 and below: nobody
    h.run({C(130, {2000001, 1, 1})});
    EXPECT_TRUE(h.world.placed.empty());
}

// Commands 230 and 231 set and clear eventsMoveDuringEvents. The first 240 reads its target
// through variable 1 (2) and records attribute 16. The 242 with first argument 2 is the one that
// sets tiles, and its last argument is read through variable 1. Only three world calls come from
// the six tile commands.
TEST(MapCommands, EventsMoveDuringEventsAndTheTileCommands) {
    CommandHarness h;
    h.setVar(1, 2);
    h.run({C(230), C(240, {2000001, 0x10}), C(240, {-1000000, 5}), C(241, {2000001}),
           C(242, {2, 1, 2, 3, 4, 2000001}), C(242, {0, 1, 1, 1, 1, 1}), C(242, {4, 1, 1, 1, 1, 1})});
    EXPECT_EQ(h.state.eventsMoveDuringEvents, 1);
    EXPECT_EQ(h.world.calls, (std::vector<std::string>{"attr2=16", "restoreAttr", "tileSet2"}));
    EXPECT_EQ(h.world.tiles, (std::vector<std::vector<int>>{{1, 1, 2, 3, 4, 2}}));
    h.run({C(231)});
    EXPECT_EQ(h.state.eventsMoveDuringEvents, 0);
}

// Each case gives six graphic names before the command, the 270 commands to run, and the six names
// expected after them, with no error screen allowed.
struct PartyCase {
    const char* name;
    std::array<std::string, 6> before;
    std::vector<data::EventCommand> commands;
    std::array<std::string, 6> after;
};

class PartyOperation : public ::testing::TestWithParam<PartyCase> {};

TEST_P(PartyOperation, ChangesMembers) {
    const PartyCase& c = GetParam();
    CommandHarness h;
    h.world.party = c.before;
    h.run(c.commands);
    EXPECT_EQ(h.world.party, c.after);
    EXPECT_TRUE(h.screens().empty());
}

using P = std::array<std::string, 6>;
// In the low bits, 1 inserts and 0 removes, leaving a gap. Inserting at position 1 pushes everyone
// back and drops slot 6, while inserting at 6 overwrites the last slot. 2 replaces, and 3 clears
// every slot holding the given name. 4 closes the gaps, and its sub-operation in bits 4 and up
// selects 1 (empty all), 7 (store) and 8 (restore). Restoring with nothing stored empties the
// party.
INSTANTIATE_TEST_SUITE_P(
    Operations, PartyOperation,
    ::testing::Values(
        PartyCase{"InsertFirstPushesTheHeroBack", P{"h", "a", "b", "c", "d", "e"}, {C(270, {1, 1}, 0, {"n"})},
                  P{"n", "h", "a", "b", "c", "d"}},
        PartyCase{"InsertLastReplacesTheLast", P{"h", "a", "b", "c", "d", "e"}, {C(270, {1, 6}, 0, {"n"})},
                  P{"h", "a", "b", "c", "d", "n"}},
        PartyCase{"RemoveAndReplace", P{"h", "a", "b", "", "", ""}, {C(270, {0, 2}), C(270, {2, 3}, 0, {"x"})},
                  P{"h", "", "x", "", "", ""}},
        PartyCase{"RemoveByName", P{"a", "b", "a", "", "a", ""}, {C(270, {3}, 0, {"a"})}, P{"", "b", "", "", "", ""}},
        PartyCase{"CloseTheGaps", P{"", "b", "", "d", "", ""}, {C(270, {4})}, P{"b", "d", "", "", "", ""}},
        PartyCase{"CloseTheGapsOfNobody", P{}, {C(270, {4})}, P{}},
        PartyCase{"EmptyEveryone", P{"h", "a", "", "", "", "e"}, {C(270, {4 | 1 << 4})}, P{}},
        PartyCase{"StoreThenRestore", P{"h", "a", "", "", "", ""},
                  {C(270, {4 | 7 << 4}), C(270, {4 | 1 << 4}), C(270, {4 | 8 << 4})}, P{"h", "a", "", "", "", ""}},
        PartyCase{"RestoreWithNothingStoredEmptiesEveryone", P{"h", "a", "", "", "", ""}, {C(270, {4 | 8 << 4})},
                  P{}}),
    [](const auto& info) { return std::string(info.param.name); });

// With 0x100 the name comes from a text place. 3000004 is string 4 directly, while 2000001 is
// variable 1, whose value 3000004 is followed as an address to the same string.
TEST(PartyOperation, GraphicNamesFromPlacesAndAddresses) {
    CommandHarness h;
    h.setStr(4, "walk.png");
    h.setVar(1, 3000004);  // not a text place: it holds the address of one
    h.run({C(270, {2 | 0x100, 2, 3000004}), C(270, {2 | 0x100, 3, 2000001})});
    EXPECT_EQ(h.world.party[1], "walk.png");
    EXPECT_EQ(h.world.party[2], "walk.png");
}

// Positions 0 and 7 each raise one error screen and leave the party untouched.
TEST(PartyOperation, PositionsOutsideOneToSixAreReported) {
    CommandHarness h;
    h.world.party = P{"h", "", "", "", "", ""};
    h.run({C(270, {1, 0}, 0, {"x"}), C(270, {0, 7})});
    EXPECT_EQ(h.world.party, (P{"h", "", "", "", "", ""}));
    const std::string loc = RecordingErrors::kLocation;
    EXPECT_EQ(h.errors.screens(),
              (std::vector<testsupport::ErrorScreenText>{
                  {"キャラ操作エラー：「0」人目以下の値が指定されました", "この指定は「1」人目以上でなければなりません", loc},
                  {"キャラ操作エラー：「7」人目以上の値が指定されました", "この指定は「6」人目以下でなければなりません",
                   loc}}));
}

// Sub-operations 2 to 6 record their calls in order. Sub-operations 10 and 11 and operation 5
// record no world call, and sub-operation 9 then sets followersActive.
TEST(PartyOperation, PartyWideSwitches) {
    CommandHarness h;
    h.run({C(270, {4 | 2 << 4}), C(270, {4 | 3 << 4}), C(270, {4 | 4 << 4}), C(270, {4 | 5 << 4}),
           C(270, {4 | 6 << 4}), C(270, {4 | 10 << 4}), C(270, {4 | 11 << 4}), C(270, {5})});
    EXPECT_EQ(h.world.calls, (std::vector<std::string>{"gather", "copyOn", "copyOff", "opacity0", "opacity255"}));
    EXPECT_EQ(h.state.followersActive, 0);
    EXPECT_EQ(h.world.shadowResets, 8);  // before every operation
    h.run({C(270, {4 | 9 << 4})});
    EXPECT_EQ(h.state.followersActive, 1);
}

// Target -2 is present, and variable 1 resolves the shake target to -4. The flash is stored with
// its colour packed into one integer and its duration of 30 last. The third effect, sub-operation
// 2, adds nothing to either list.
TEST(Effect, FlashAndShakeACharacterWhenItIsThere) {
    CommandHarness h;
    h.world.present = {-2, -4};
    h.setVar(1, -4);
    // Flash: red 150 is limited to 100; shake: amplitudes 3, 4, 5 swings, half period 6.
    h.run({C(290, {1, 30, -2, 0, 150, -20, 0}), C(290, {1 | 1 << 4, 6, 2000001, 0, 3, 4, 5}),
           C(290, {1 | 2 << 4, 1, -2})});
    EXPECT_EQ(h.world.flashes, (std::vector<std::vector<int>>{{-2, 200 * 65536 + 80 * 256 + 100, 30}}));
    EXPECT_EQ(h.world.shakes, (std::vector<std::vector<int>>{{-4, 3, 4, 5, 6}}));
    // A character that is not there holds the event on the command.
    h.setVar(1, -9);  // beyond the five followers
    // Variable 1 now names -9, which is absent, so the flash stops the event here and the command
    // 121 after it never runs within the three frames.
    h.run({C(290, {1, 10, 2000001}), C(121, {2000002, 1, 0, 0xC})}, 3);
    EXPECT_EQ(h.var(2), 0);
    EXPECT_EQ(h.world.flashes.size(), 1u);
}

// The picture effect reorders its arguments, putting the picture numbers first, then the
// sub-operation (3), the three values and the duration (20) last. Only the zoom with sub-operation
// 0 records a call, and the other two commands record nothing in these lists.
TEST(Effect, PicturesAndTheMapZoomGoToTheirOwners) {
    CommandHarness h;
    h.run({C(290, {0 | 3 << 4, 20, 1, 5, 7, 8, 9}), C(290, {2, 40, 0, 0, 320, 240, 150}), C(290, {2 | 1 << 4, 40}),
           C(290, {3, 40})});
    EXPECT_EQ(h.effects.pictureEffects, (std::vector<std::vector<int>>{{1, 5, 3, 7, 8, 9, 20}}));
    EXPECT_EQ(h.effects.zooms, (std::vector<std::vector<int>>{{320, 240, 150, 40}}));
}

} // namespace
