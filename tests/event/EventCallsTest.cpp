// Calls (210), reservations (211) and calls by name (300).
#include "CommandHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

TestCommon common(const char* json) {
    TestCommon c;
    c.commands = script(json);
    return c;
}

// Common event 1 stores its two integer arguments and its first text argument.
void addReceiver(CommandHarness& h) {
    h.commons.events = {TestCommon{}, common(R"([{"set": "V1", "=": "CSelf0"}, {"set": "V2", "=": "CSelf1"},
                                                 {"setText": "S1", "=": {"var": "CSelf5"}}])")};
    h.store.resizeCommonSelf(2);
    h.engine.reset();
}

TEST(EventCalls, ArgumentsGoIntoTheCalleesSelfVariables) {
    CommandHarness h;
    addReceiver(h);
    h.setVar(9, 42);
    h.setStr(3, "荷物");
    // 0x12: two integers (arguments 3, 4), one text (argument 5).
    h.run({C(210, {500001, 0x12, 7, 2000009, 3000003}), C(121, {2000003, 1, 0, 0xC})});
    EXPECT_EQ(h.var(1), 7);
    EXPECT_EQ(h.var(2), 42);
    EXPECT_EQ(h.str(1), "荷物");
    EXPECT_EQ(h.var(3), 1);  // the caller went on in the same frame
}

TEST(EventCalls, AChildReturnsThroughSelfVariablesTheCallerReads) {
    CommandHarness h;
    h.commons.events = {TestCommon{}, common(R"([{"set": "CSelf3", "=": ["CSelf0", "*", 2]}])")};
    h.store.resizeCommonSelf(2);
    h.engine.reset();
    // The caller reads the callee's slot 3 by its absolute address once the child has ended.
    h.run(script(R"([{"callCommon": 1, "args": [21]}, {"set": "V1", "=": "CSelf1:3"}])"));
    EXPECT_EQ(h.var(1), 42);
}

TEST(EventCalls, RelativeNumbersAreLimitedToTheTable) {
    EXPECT_EQ(event::commonEventOf(600100, 3, 20), 3);
    EXPECT_EQ(event::commonEventOf(600101, 3, 20), 4);
    EXPECT_EQ(event::commonEventOf(610100, 3, 20), 19);
    EXPECT_EQ(event::commonEventOf(600000, 3, 20), 0);
    EXPECT_EQ(event::commonEventOf(599999, 3, 20), 99999);  // below 600000 a number is absolute
    EXPECT_EQ(event::commonEventOf(600100, 3, 0), -1);
    EXPECT_EQ(event::commonEventOf(500007, 3, 20), 7);
    EXPECT_EQ(event::commonEventOf(499999, 3, 20), -1);
    EXPECT_EQ(event::commonEventOf(INT32_MAX, INT32_MAX, 20), 19);
}

TEST(EventCalls, ACommonEventCallingItselfNestsDeeper) {
    CommandHarness h;
    // Each level counts, calls itself (relative 600100) while V1 < 3, and records its depth.
    h.commons.events = {common(R"([{"set": "V1", "+=": 1},
        {"if": ["V1", "<", 3], "then": [{"callCommon": {"relative": 0}}]},
        {"set": "V2", "max=": "V1"}])")};
    h.engine.reset();
    int deepest = 0;
    h.table.install(1, [&deepest](event::Interpreter& in, const data::EventCommand&) {
        deepest = std::max(deepest, in.depth());
        return true;
    });
    h.commons.events[0].commands.insert(h.commons.events[0].commands.begin(), C(1));
    h.run(script(R"([{"callCommon": 0}])"));
    EXPECT_EQ(h.var(1), 3);
    EXPECT_EQ(deepest, 3);
}

TEST(EventCalls, MapEventPagesRunAsCopiesAndMissingOnesAreReportedInTestPlay) {
    CommandHarness h;
    h.world.pages[4] = {script(R"([{"set": "V1", "=": 1}])"), script(R"([{"set": "V1", "=": 2}])")};
    h.world.active[4] = 1;
    h.run({C(210, {4, 0})});
    EXPECT_EQ(h.var(1), 1);
    h.run({C(210, {4, -1})});  // the active page
    EXPECT_EQ(h.var(1), 2);
    // The event itself (-1) from a map event's list.
    h.engine.main().startCopy({C(210, {-1, 0})}, 4, -1);
    h.frames(1);
    EXPECT_EQ(h.var(1), 1);
    h.run({C(210, {4, 2}), C(210, {9, 0}), C(210, {500007, 0})});
    EXPECT_TRUE(h.screens().empty());  // silent outside test play
    h.session.testMode = true;
    h.run({C(210, {4, 2}), C(210, {500007, 0})});
    EXPECT_EQ(h.errors.screens(),
              (std::vector<testsupport::ErrorScreenText>{
                  {"【テストプレイ専用エラー】", "存在しないマップEv4,ページ3を呼び出そうとしました", ""},
                  {"【テストプレイ専用エラー】", "存在しないコモンEv7を呼び出そうとしました", ""}}));
}

TEST(EventCalls, ReservationsKeepTheLastAndMapEventsAreAskedToStart) {
    CommandHarness h;
    h.commons.events = {TestCommon{}, common(R"([{"set": "V1", "=": 1}])"), common(R"([{"set": "V1", "=": 2}])")};
    h.engine.reset();
    h.world.pages[3] = {data::CommandList{}};
    h.run({C(211, {500001}), C(211, {500002}), C(211, {3, 0}), C(211, {3, 1}), C(211, {8, 0})});
    EXPECT_EQ(h.world.starts, std::vector<int>{3});  // page 1 of a one-page event is refused
    // The main interpreter took the reservation as soon as its list ended.
    EXPECT_EQ(h.var(1), 2);
    EXPECT_EQ(h.ctx.reservedCommonEvent, 0);
}

TEST(EventCalls, ByNameAndFromCommonFilesLoadedOnce) {
    CommandHarness h;
    addReceiver(h);
    h.commons.names["Receive"] = 1;
    h.commons.files["Data\\extra.common"] = {common(R"([{"set": "V5", "+=": 1}])")};
    h.run({C(300, {0, 0x01, 11}, 0, {"Receive"})});
    EXPECT_EQ(h.var(1), 11);
    h.run({C(300, {0, 0}, 0, {"Nobody"}), C(300, {0, 0}, 0, {"Data\\missing.common"})});
    EXPECT_TRUE(h.screens().empty());
    h.run({C(300, {0, 0}, 0, {"Data\\extra.common"}), C(300, {0, 0}, 0, {"Data\\extra.common"})});
    EXPECT_EQ(h.var(5), 2);
    EXPECT_EQ(h.commons.count(), 3);
    // With bit 8 the name's value codes are expanded first.
    h.setVar(4, 1);
    h.commons.names["Receive1"] = 1;
    h.run({C(300, {0, 0x101, 5}, 0, {"Receive\\v[4]"})});
    EXPECT_EQ(h.var(1), 5);
}

} // namespace
