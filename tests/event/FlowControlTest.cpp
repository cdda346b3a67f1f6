/*
 * Exercises the flow-control commands on a bare Harness: conditions on numbers and text, branch
 * and case lists, counted and endless loops with break and continue, labels and jumps, waits, and
 * the commands that end the event or the game. Each test assembles a script, runs it on the main
 * interpreter for one or a few frames, and checks which variables were written. An untouched
 * variable reads 0, so a 0 shows a branch or command was skipped. The parameterised suites push
 * the operator and loop-count cases through one test body each.
 */
#include "EventHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// holds says whether "variable op right" is true; name becomes the test's suffix.
struct ConditionCase {
    const char* name;
    int32_t variable;
    const char* op;
    int32_t right;
    bool holds;
};

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, TakesTheThenOrTheElseBranch) {
    const ConditionCase& c = GetParam();
    Harness h;
    h.setVar(1, c.variable);
    // With variable 5 and operator ">" and right 4 this becomes [{"if": ["V1", ">", 4], ...}]; the
    // then branch sets V11 and the else branch V10, and both are checked, so exactly one of them
    // must be 1.
    std::string json = std::string(R"([{"if": ["V1", ")") + c.op + R"(", )" + std::to_string(c.right) +
                       R"(], "then": [{"set": "V11", "=": 1}], "else": [{"set": "V10", "=": 1}]}])";
    h.run(script(json.c_str()));
    EXPECT_EQ(h.var(11), c.holds ? 1 : 0);
    EXPECT_EQ(h.var(10), c.holds ? 0 : 1);
}

// The "&" cases show the test needs every bit of the right side: 7 & 5 is 5 and holds, while 6 & 5
// is 4 and does not.
INSTANTIATE_TEST_SUITE_P(
    Operators, ConditionTest,
    ::testing::Values(ConditionCase{"Greater", 5, ">", 4, true}, ConditionCase{"NotGreater", 4, ">", 4, false},
                      ConditionCase{"GreaterOrEqual", 4, ">=", 4, true}, ConditionCase{"Equal", 4, "==", 4, true},
                      ConditionCase{"LessOrEqual", 5, "<=", 4, false}, ConditionCase{"Less", 3, "<", 4, true},
                      ConditionCase{"NotEqual", 3, "!=", 4, true}, ConditionCase{"AllBits", 7, "&", 5, true},
                      ConditionCase{"NotAllBits", 6, "&", 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Conditions, UnknownOperatorIsFalse) {
    Harness h;
    h.setVar(1, 1);
    // Operator 9 (flags 16 | 9) never holds.
    h.run(script(R"([{"code": "condition", "args": [1, "V1", 1, 25], "do": []},
                     {"code": "case", "args": [1], "do": [{"set": "V11", "=": 1}]},
                     {"code": "branchEnd"}])"));
    EXPECT_EQ(h.var(11), 0);
}

// With no conditions the result is 0, so case 0 is entered and case 1 is not.
TEST(Conditions, NoConditionsGiveZero) {
    Harness h;
    h.run(script(R"([{"code": "condition", "args": [0]},
                     {"code": "case", "args": [0], "do": [{"set": "V20", "=": 1}]},
                     {"code": "case", "args": [1], "do": [{"set": "V21", "=": 1}]},
                     {"code": "branchEnd"}])"));
    EXPECT_EQ(h.var(20), 1);
    EXPECT_EQ(h.var(21), 0);
}

TEST(Conditions, OnlyTheFirstOfTwoEqualCasesIsEntered) {
    Harness h;
    h.setVar(1, 9);
    // V21 shows that leaving the first case goes past branchEnd rather than on into the second
    // case.
    h.run(script(R"([{"code": "condition", "args": [1, "V1", 9, 18]},
                     {"code": "case", "args": [1], "do": [{"set": "V20", "+=": 1}]},
                     {"code": "case", "args": [1], "do": [{"set": "V20", "+=": 10}]},
                     {"code": "branchEnd"},
                     {"set": "V21", "=": 1}])"));
    EXPECT_EQ(h.var(20), 1);
    EXPECT_EQ(h.var(21), 1);
}

TEST(Conditions, TheFirstTrueOfSeveralPicksItsBranch) {
    Harness h;
    h.setVar(1, 3);
    h.setVar(2, 3);
    // The first condition fails (3 > 100) and the second holds (3 == 3), so branch 2 runs and the
    // else branch is not taken.
    h.run(script(R"([{"if": [["V1", ">", 100], ["V1", "==", "V2"]],
                      "branches": [[{"set": "V20", "=": 1}], [{"set": "V20", "=": 2}]],
                      "else": [{"set": "V20", "=": 3}]}])"));
    EXPECT_EQ(h.var(20), 2);
}

TEST(Conditions, Strings) {
    Harness h;
    h.store.strings[3000001] = "dragon slayer";
    h.store.strings[3000002] = "slay";
    // "dragon slayer" is not "x" but contains "slay", so the second branch runs; the != test then
    // fails, which sends the second ifText to its else branch.
    h.run(script(R"([{"ifText": [["S1", "==", "x"], ["S1", "contains", {"var": "S2"}]],
                      "branches": [[{"set": "V20", "=": 1}], [{"set": "V20", "=": 2}]]},
                     {"ifText": ["S1", "!=", "dragon slayer"], "then": [{"set": "V21", "=": 1}],
                      "else": [{"set": "V21", "=": 2}]}])"));
    EXPECT_EQ(h.var(20), 2);
    EXPECT_EQ(h.var(21), 2);
}

struct LoopCase {
    int32_t count;
    int32_t passes;
};

class CountedLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(CountedLoopTest, RunsItsBodyNTimes) {
    Harness h;
    h.setVar(9, GetParam().count);
    h.run(script(R"([{"repeat": "V9", "do": [{"set": "V1", "+=": 1}]}, {"set": "V2", "=": 1}])"));
    EXPECT_EQ(h.var(1), GetParam().passes);
    EXPECT_EQ(h.var(2), 1);
}

// A negative count runs the body no times, the same as 0; V2 in the body's test shows the loop is
// left in every case.
INSTANTIATE_TEST_SUITE_P(Counts, CountedLoopTest,
                         ::testing::Values(LoopCase{0, 0}, LoopCase{1, 1}, LoopCase{-3, 0}, LoopCase{5, 5}));

TEST(Loops, NestedLoopsMultiply) {
    Harness h;
    // Three outer passes of four inner passes: 3 × 4 = 12.
    h.run(script(R"([{"repeat": 3, "do": [{"repeat": 4, "do": [{"set": "V1", "+=": 1}]}]}])"));
    EXPECT_EQ(h.var(1), 12);
}

TEST(Loops, EndlessLoopEndsByBreak) {
    Harness h;
    h.run(script(R"([{"loop": [{"set": "V1", "+=": 1}, {"if": ["V1", ">=", 7], "then": ["break"]}]},
                     {"set": "V2", "=": 1}])"));
    EXPECT_EQ(h.var(1), 7);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Loops, AnEndlessLoopOutlivesItsCounter) {
    Harness h;
    // The wait makes each pass take at least one frame, so the loop is still running when its
    // counter is set.
    h.run(script(R"([{"loop": [{"set": "V1", "+=": 1}, {"wait": 1}]}])"));
    // As if it had already run 2^31 passes.
    ASSERT_EQ(h.engine.main().loopCounters.size(), 1u);
    h.engine.main().loopCounters.back() = INT32_MIN + 1;
    for (int i = 0; i < 6; ++i) h.engine.runFrame();
    EXPECT_TRUE(h.engine.main().isRunning());
    // Starting at INT32_MIN + 1, the counter stops at INT32_MIN instead of wrapping, and the
    // endless loop keeps running.
    EXPECT_EQ(h.engine.main().loopCounters.back(), INT32_MIN);
    EXPECT_GE(h.var(1), 3);
}

TEST(Loops, ContinueOnTheLastPassLeavesTheLoop) {
    Harness h;
    // continue skips the V5 step on every pass; on the third pass it leaves the loop, which V2
    // shows.
    h.run(script(R"([{"repeat": 3, "do": [{"set": "V1", "+=": 1}, "continue", {"set": "V5", "+=": 1}]},
                     {"set": "V2", "=": 1}])"));
    EXPECT_EQ(h.var(1), 3);
    EXPECT_EQ(h.var(5), 0);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Loops, BreakWithoutLoopEndGoesOn) {
    Harness h;
    // A loop start without its end: break finds no loop end to go to.
    h.run(script(R"([{"code": "loop"}, {"code": "break", "indent": 1}, {"set": "V1", "=": 1},
                     {"set": "V2", "=": 1}])"));
    // The break is ignored, and the commands after it run with no error reported.
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(h.var(2), 1);
    EXPECT_TRUE(h.errors.messages.empty());
}

TEST(Loops, LoopEndAndContinueWithoutALoopDoNothing) {
    Harness h;
    // A stray loopEnd and continue pass control on to the next command.
    h.run(script(R"([{"code": "loopEnd"}, "continue", {"set": "V1", "=": 1}])"));
    EXPECT_EQ(h.var(1), 1);
}

TEST(Labels, JumpGoesToTheFirstOfTwoAndMissingLabelsGoOn) {
    Harness h;
    // The jump skips V1; the first label L is used, and control falls through the second label as
    // well, so V2 gets 1 + 10 = 11; the jump to a label that does not exist goes on to V3.
    h.run(script(R"([{"jump": "L"}, {"set": "V1", "=": 1},
                     {"label": "L"}, {"set": "V2", "+=": 1},
                     {"label": "L"}, {"set": "V2", "+=": 10},
                     {"code": "jump", "strings": ["nowhere"]}, {"set": "V3", "=": 1}])"));
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 11);
    EXPECT_EQ(h.var(3), 1);
}

TEST(Labels, TargetsAreExpanded) {
    Harness h;
    h.setVar(9, 2);
    // With V9 at 2 the target expands to "L2", so the V1 step after L1 is skipped.
    h.run(script(R"([{"jump": "L\\v[9]"}, {"label": "L1"}, {"set": "V1", "=": 1},
                     {"label": "L2"}, {"set": "V2", "=": 1}])"));
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Labels, JumpingOutOfALoop) {
    Harness h;
    // The jump leaves the endless loop on the fourth pass, so V1 stops at 4.
    h.run(script(R"([{"loop": [{"set": "V1", "+=": 1}, {"if": ["V1", "==", 4], "then": [{"jump": "out"}]}]},
                     {"label": "out"}, {"set": "V2", "=": 1}])"));
    EXPECT_EQ(h.var(1), 4);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Waits, NegativeWaitIsNoWait) {
    Harness h;
    // A negative wait lets the next command run in the same frame.
    h.run(script(R"([{"wait": -5}, {"set": "V1", "=": 1}])"), 1);
    EXPECT_EQ(h.var(1), 1);
}

// Steps frames until V1 is nonzero, capped at 20, so a script that never sets V1 returns 20
// instead of hanging the test.
int framesUntilVariableOne(Harness& h, const char* json) {
    h.engine.main().startCopy(script(json), -1, -1);
    int frames = 0;
    while (h.var(1) == 0 && frames < 20) {
        h.engine.runFrame();
        ++frames;
    }
    return frames;
}

TEST(Waits, AWaitOfNRunsTheNextCommandNFramesLater) {
    Harness h;
    // The wait's first count-down is in the frame of the command.
    EXPECT_EQ(framesUntilVariableOne(h, R"([{"wait": 3}, {"set": "V1", "=": 1}])"), 4);
}

TEST(Waits, AtThirtyFramesPerSecondAWaitOfFiveTakesThreeUpdates) {
    Harness h;
    h.session.frameStep = 2;
    // 5 -> 3 -> 1 -> -1: three updates of waiting, then the command.
    EXPECT_EQ(framesUntilVariableOne(h, R"([{"wait": 5}, {"set": "V1", "=": 1}])"), 4);
}

TEST(Events, EndStopsTheEventAndTheRestIsNotRun) {
    Harness h;
    h.run(script(R"([{"set": "V1", "=": 1}, "end", {"set": "V2", "=": 1}])"));
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(h.var(2), 0);
    EXPECT_FALSE(h.engine.main().isRunning());
}

TEST(Events, ErasingAnEventNotOnTheMapContinuesNextFrame) {
    Harness h;
    // Event 5 does not exist on this map, yet the erase still ends the frame; the next command
    // runs in the following frame.
    h.run(script(R"([{"erase": 5, "fade": 0}, {"set": "V1", "=": 1}])"), 1);
    EXPECT_EQ(h.var(1), 0);
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 1);
}

TEST(Events, ReturnToTitleAndEndGame) {
    Harness title;
    // The title command stops the event, so the V1 step after it never runs.
    title.run(script(R"(["title", {"set": "V1", "=": 1}])"));
    EXPECT_EQ(title.session.runState, core::kReturnToTitle);
    EXPECT_EQ(title.var(1), 0);
    Harness quit;
    quit.run(script(R"(["quit", {"set": "V1", "=": 1}])"));
    EXPECT_EQ(quit.session.runState, core::kQuit);
}

TEST(Commands, UnknownCodesAreInlineAndDoNothing) {
    Harness h;
    // Codes 0, 9999 and -5 have no handlers; they are passed over in the same frame, and V1 is
    // still set.
    h.run(script(R"([{"code": 0}, {"code": 9999, "args": [1, 2]}, {"code": -5}, {"set": "V1", "=": 1}])"));
    EXPECT_EQ(h.var(1), 1);
}

} // namespace
