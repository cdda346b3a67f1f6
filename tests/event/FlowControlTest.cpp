#include "EventHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// A condition on variable 1 with the given operator against a literal, then cases.
data::CommandList branchOn(int op, int32_t right, std::vector<int32_t> cases) {
    data::CommandList l = {C(111, {1, 2000001, right, 16 | op})};
    for (int32_t v : cases) {
        l.push_back(C(401, {v}));
        l.push_back(Add(10 + v, 1, 1));
    }
    l.push_back(C(499));
    return l;
}

struct ConditionCase {
    const char* name;
    int32_t variable;
    int op;
    int32_t right;
    int entered;  // the case value that runs (-1: none)
};

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, EntersTheMatchingCase) {
    const ConditionCase& c = GetParam();
    Harness h;
    h.setVar(1, c.variable);
    h.run(branchOn(c.op, c.right, {0, 1}));
    EXPECT_EQ(h.var(10), c.entered == 0 ? 1 : 0);
    EXPECT_EQ(h.var(11), c.entered == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, ConditionTest,
    ::testing::Values(ConditionCase{"Greater", 5, 0, 4, 1}, ConditionCase{"NotGreater", 4, 0, 4, 0},
                      ConditionCase{"GreaterOrEqual", 4, 1, 4, 1}, ConditionCase{"Equal", 4, 2, 4, 1},
                      ConditionCase{"LessOrEqual", 5, 3, 4, 0}, ConditionCase{"Less", 3, 4, 4, 1},
                      ConditionCase{"NotEqual", 3, 5, 4, 1}, ConditionCase{"AllBits", 7, 6, 5, 1},
                      ConditionCase{"NotAllBits", 6, 6, 5, 0}, ConditionCase{"UnknownOperator", 1, 9, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Conditions, NoConditionsGiveZero) {
    Harness h;
    h.run({C(111, {0}), C(401, {0}), Set(20, 1, 1), C(401, {1}), Set(21, 1, 1), C(499)});
    EXPECT_EQ(h.var(20), 1);
    EXPECT_EQ(h.var(21), 0);
}

TEST(Conditions, OnlyTheFirstOfTwoEqualCasesIsEntered) {
    Harness h;
    h.setVar(1, 9);
    h.run({C(111, {1, 2000001, 9, 16 | 2}), C(401, {1}), Add(20, 1, 1), C(401, {1}), Add(20, 10, 1), C(499),
           Set(21, 1)});
    EXPECT_EQ(h.var(20), 1);
    EXPECT_EQ(h.var(21), 1);
}

TEST(Conditions, SecondTrueConditionGivesTwoAndRightSideMayBeAVariable) {
    Harness h;
    h.setVar(1, 3);
    h.setVar(2, 3);
    h.run({C(111, {2, 2000001, 100, 16 | 0, 2000001, 2000002, 2}), C(401, {2}), Set(20, 1, 1), C(499)});
    EXPECT_EQ(h.var(20), 1);
}

TEST(Conditions, Strings) {
    Harness h;
    h.store.strings[3000001] = "dragon slayer";
    h.store.strings[3000002] = "slay";
    // 1: string 1 equals "x"; 2: string 1 contains string 2 (right side from a variable).
    const int32_t equalText = 3000001, containsVar = 3000001 | (1 << 24) | (2 << 28);
    h.run({C(112, {2, equalText, containsVar, 0, 3000002}, 0, {"x", ""}), C(401, {2}), Set(20, 1, 1), C(499)});
    EXPECT_EQ(h.var(20), 1);
    Harness h2;
    h2.store.strings[3000001] = "x";
    h2.run({C(112, {1, 3000001 | (1 << 28)}, 0, {"x"}), C(401, {0}), Set(20, 1, 1), C(499)});  // not equal: false
    EXPECT_EQ(h2.var(20), 1);
}

struct LoopCase {
    int32_t count;
    int32_t passes;
};

class CountedLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(CountedLoopTest, RunsItsBodyNTimes) {
    Harness h;
    h.run({C(179, {GetParam().count}), Add(1, 1, 1), C(498), Set(2, 1)});
    EXPECT_EQ(h.var(1), GetParam().passes);
    EXPECT_EQ(h.var(2), 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountedLoopTest,
                         ::testing::Values(LoopCase{0, 0}, LoopCase{1, 1}, LoopCase{-3, 0}, LoopCase{5, 5}));

TEST(Loops, NestedLoopsMultiply) {
    Harness h;
    h.run({C(179, {3}), C(179, {4}, 1), Add(1, 1, 2), C(498, {}, 1), C(498)});
    EXPECT_EQ(h.var(1), 12);
}

TEST(Loops, EndlessLoopEndsByBreak) {
    Harness h;
    h.run({C(170), Add(1, 1, 1), C(111, {1, 2000001, 7, 16 | 1}, 1), C(401, {1}, 1), C(171, {}, 2), C(499, {}, 1),
           C(498), Set(2, 1)});
    EXPECT_EQ(h.var(1), 7);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Loops, ContinueOnTheLastPassLeavesTheLoop) {
    Harness h;
    h.run({C(179, {3}), Add(1, 1, 1), C(176, {}, 1), Add(5, 1, 1), C(498), Set(2, 1)});
    EXPECT_EQ(h.var(1), 3);
    EXPECT_EQ(h.var(5), 0);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Loops, BreakWithoutLoopEndGoesOn) {
    Harness h;
    h.run({C(170), C(171, {}, 1), Set(1, 1, 1), Set(2, 1)});
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(h.var(2), 1);
    EXPECT_TRUE(h.errors.messages.empty());
}

TEST(Loops, LoopEndAndContinueWithoutALoopDoNothing) {
    Harness h;
    h.run({C(498), C(176), Set(1, 1)});
    EXPECT_EQ(h.var(1), 1);
}

TEST(Labels, JumpGoesToTheFirstOfTwoAndMissingLabelsGoOn) {
    Harness h;
    h.run({C(213, {}, 0, {"L"}), Set(1, 1), C(212, {}, 0, {"L"}), Add(2, 1), C(212, {}, 0, {"L"}), Add(2, 10),
           C(213, {}, 0, {"nowhere"}), Set(3, 1)});
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 11);
    EXPECT_EQ(h.var(3), 1);
}

TEST(Labels, TargetsAreExpanded) {
    Harness h;
    h.setVar(9, 2);
    h.run({C(213, {}, 0, {"L\\v[9]"}), C(212, {}, 0, {"L1"}), Set(1, 1), C(212, {}, 0, {"L2"}), Set(2, 1)});
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 1);
}

TEST(Waits, NegativeWaitIsNoWait) {
    Harness h;
    h.run({C(180, {-5}), Set(1, 1)}, 1);
    EXPECT_EQ(h.var(1), 1);
}

TEST(Waits, AWaitOfNRunsTheNextCommandNFramesLater) {
    Harness h;
    h.engine.main().startCopy({C(180, {3}), Set(1, 1)}, -1, -1);
    int frames = 0;
    while (h.var(1) == 0 && frames < 20) {
        h.engine.runFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // the wait's first decrement is in the frame of the command
}

TEST(Waits, AtThirtyFramesPerSecondAWaitOfFiveTakesThreeUpdates) {
    Harness h;
    h.session.frameStep = 2;
    h.engine.main().startCopy({C(180, {5}), Set(1, 1)}, -1, -1);
    int frames = 0;
    while (h.var(1) == 0 && frames < 20) {
        h.engine.runFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // 5 -> 3 -> 1 -> -1: three updates of waiting, then the command
}

TEST(Events, EndStopsTheEventAndTheRestIsNotRun) {
    Harness h;
    h.run({Set(1, 1), C(172), Set(2, 1)});
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(h.var(2), 0);
    EXPECT_FALSE(h.engine.main().isRunning());
}

TEST(Events, ErasingAnEventNotOnTheMapContinuesNextFrame) {
    Harness h;
    h.run({C(173, {5, 0}), Set(1, 1)}, 1);
    EXPECT_EQ(h.var(1), 0);
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 1);
}

TEST(Events, ReturnToTitleAndEndGame) {
    Harness title;
    title.run({C(174), Set(1, 1)});
    EXPECT_EQ(title.session.runState, core::kReturnToTitle);
    EXPECT_EQ(title.var(1), 0);
    Harness quit;
    quit.run({C(175), Set(1, 1)});
    EXPECT_EQ(quit.session.runState, core::kQuit);
}

TEST(Commands, UnknownCodesAreInlineAndDoNothing) {
    Harness h;
    h.run({C(0), C(9999, {1, 2}), C(-5), C(101, {}, 0, {"message without a window yet"}), Set(1, 1)});
    EXPECT_EQ(h.var(1), 1);
}

} // namespace
