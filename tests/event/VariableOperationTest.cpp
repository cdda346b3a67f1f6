/*
 * Drives the variable-operation command through the event harness. Each test seeds variables or
 * store cells, runs a short command list with Harness::run, and reads back the variables, store
 * writes or error messages. Op builds a command from a target id, operands A and B, a packed flag
 * word and optional extra arguments, and script builds the same commands from a JSON-like text.
 * Two parameterized suites walk the integer and the real-number arithmetic. The other tests cover
 * ranges, indirection, string places, clamping, random numbers and special sources.
 */
#include "EventHarness.h"

#include <gtest/gtest.h>

#include <set>

using namespace eventtest;

namespace {

constexpr int32_t kLitA = 0x4, kLitB = 0x8;
// Packs the flag word: kLitA and kLitB are always set, the assignment kind goes in from bit 8 and
// the calculation kind from bit 12, so assign must stay below 16; ops(4, 3) is 0x4 | 0x8 | 0x400 |
// 0x3000 = 0x340C.
int32_t ops(int assign, int calc) { return kLitA | kLitB | (assign << 8) | (calc << 12); }

// One integer case: variable 10 starts at cur, A and B are the operands, assign and calc are the
// kinds packed by ops, and want is the expected value of variable 10 afterwards.
struct IntCase {
    const char* name;
    int32_t cur, a, b;
    int assign, calc;
    int32_t want;
};

class IntegerOperationTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerOperationTest, Computes) {
    const IntCase& c = GetParam();
    Harness h;
    h.setVar(10, c.cur);
    // Address 2000010 is normal variable 10, the same one setVar and var use; each case runs a
    // single command.
    h.run({Op(2000010, c.a, c.b, ops(c.assign, c.calc))});
    EXPECT_EQ(h.var(10), c.want);
}

// Calculation codes used are 0 plus, 1 minus, 2 times, 3 divide, 4 remainder and 5 bitwise and,
// with 9 unknown; assignment codes are 0 store, 1 to 5 the compound forms, 6 max, 7 min and 8
// absolute value, with 12 unknown. Plus, minus and times saturate at ±2000000000, so 100000 ×
// 100000 stores 2000000000. A zero divisor divides by one, so 9 ÷ 0 gives 9 and 9 mod 0 gives 0.
// In AbsOfASaturatedSum, INT32_MIN + 0 saturates to -2000000000 before the absolute value makes it
// 2000000000.
INSTANTIATE_TEST_SUITE_P(
    Operators, IntegerOperationTest,
    ::testing::Values(
        IntCase{"Plus", 0, 7, 5, 0, 0, 12}, IntCase{"Minus", 0, 7, 5, 0, 1, 2}, IntCase{"Times", 0, -7, 5, 0, 2, -35},
        IntCase{"DivideTruncates", 0, -7, 2, 0, 3, -3}, IntCase{"RemainderTakesTheSignOfA", 0, -7, 2, 0, 4, -1},
        IntCase{"And", 0, 12, 10, 0, 5, 8}, IntCase{"UnknownCalculationIsZero", 5, 12, 10, 0, 9, 0},
        IntCase{"DivideByZeroIsByOne", 0, 9, 0, 0, 3, 9}, IntCase{"RemainderByZeroIsByOne", 0, 9, 0, 0, 4, 0},
        IntCase{"PlusSaturates", 0, 2000000000, 2000000000, 0, 0, 2000000000},
        IntCase{"MinusSaturates", 0, -2000000000, 2000000000, 0, 1, -2000000000},
        IntCase{"TimesSaturates", 0, 100000, 100000, 0, 2, 2000000000},
        // Division, remainder and absolute value are not saturated; only a result
        // beyond the int range is kept at its nearest end.
        IntCase{"DivisionIsNotSaturated", 0, INT32_MAX, 1, 0, 3, INT32_MAX},
        IntCase{"MinIntDividedByMinusOne", 0, INT32_MIN, -1, 0, 3, INT32_MAX},
        IntCase{"MinIntRemainderMinusOne", 0, INT32_MIN, -1, 0, 4, 0},
        IntCase{"AssignAdd", 10, 5, 0, 1, 0, 15}, IntCase{"AssignSubtract", 10, 5, 0, 2, 0, 5},
        IntCase{"AssignMultiply", 10, 5, 0, 3, 0, 50}, IntCase{"AssignDivide", 10, 5, 0, 4, 0, 2},
        IntCase{"AssignDivideByZero", 10, 0, 0, 4, 0, 10}, IntCase{"AssignRemainder", 10, 4, 0, 5, 0, 2},
        IntCase{"AssignMax", 10, 4, 0, 6, 0, 10}, IntCase{"AssignMin", 10, 4, 0, 7, 0, 4},
        IntCase{"AssignAbs", 10, -4, 0, 8, 0, 4}, IntCase{"AbsOfASaturatedSum", 10, INT32_MIN, 0, 8, 0, 2000000000},
        // A ÷ 1 keeps A whole, so the absolute value sees it unsaturated.
        IntCase{"AbsOfMinInt", 10, INT32_MIN, 1, 8, 3, INT32_MAX},
        IntCase{"AbsIsNotSaturated", 10, -2100000000, 1, 8, 3, 2100000000},
        IntCase{"AssignDivideIsNotSaturated", INT32_MAX, 1, 0, 4, 0, INT32_MAX},
        IntCase{"AssignDivideMinIntByMinusOne", INT32_MIN, -1, 0, 4, 0, INT32_MAX},
        IntCase{"AssignAddSaturates", 1999999999, 5, 0, 1, 0, 2000000000},
        IntCase{"UnknownAssignmentStoresNothing", 10, 4, 0, 12, 0, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// An assignment divide truncates, so 52 ÷ 5 stores 10.
TEST(VariableOperation, TargetDividedByFive) {
    Harness h;
    h.setVar(10, 52);
    h.run({Op(2000010, 5, 0, ops(4, 0))});
    EXPECT_EQ(h.var(10), 10);
}

// Same layout as IntCase; these cases run with the real-number bit 0x2 added to the flag word.
struct RealCase {
    const char* name;
    int32_t cur, a, b;
    int assign, calc;
    int32_t want;
};

class RealOperationTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealOperationTest, Computes) {
    const RealCase& c = GetParam();
    Harness h;
    h.setVar(10, c.cur);
    h.run({Op(2000010, c.a, c.b, ops(c.assign, c.calc) | 0x2)});
    EXPECT_EQ(h.var(10), c.want);
}

// With the real bit, A and B give an exact quotient before the assignment. TimesOneAndAHalf
// computes 3 ÷ 2 = 1.5 and stores 10 × 1.5 = 15, while AddAHalf truncates 10.5 toward zero to 10.
// An assignment divide by a zero result keeps the target at 10, and the random calculation yields
// 0. Results outside the int range become INT32_MAX rather than saturating, but += still saturates
// at 2000000000. In RemainderOfAHugeDivisor the sum INT32_MAX + INT32_MAX is not cut first, so
// INT32_MAX mod that sum stays INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Operators, RealOperationTest,
    ::testing::Values(RealCase{"TimesOneAndAHalf", 10, 3, 2, 3, 3, 15}, RealCase{"DivideByAHalf", 10, 1, 2, 4, 3, 20},
                      RealCase{"AssignTruncates", 0, 7, 2, 0, 3, 3}, RealCase{"NegativeTruncatesTowardZero", 0, -7, 2, 0, 3, -3},
                      RealCase{"AddAHalf", 10, 1, 2, 1, 3, 10}, RealCase{"SubtractAHalf", 10, 1, 2, 2, 3, 9},
                      RealCase{"MaxWithAFraction", 1, 3, 2, 6, 3, 1}, RealCase{"MinWithAFraction", 2, 3, 2, 7, 3, 1},
                      RealCase{"AbsOfAFraction", 0, -3, 2, 8, 3, 1}, RealCase{"ProductAtTheLimit", 0, 100000, 100000, 0, 2, 2000000000},
                      RealCase{"DivideByZeroResult", 10, 0, 1, 4, 3, 10}, RealCase{"RandomIsZeroInReals", 5, 1, 9, 0, 6, 0},
                      // Truncations of a real result are not saturated: the nearest int32.
                      RealCase{"AssignedSumBeyondTheIntRange", 0, INT32_MAX, INT32_MAX, 0, 0, INT32_MAX},
                      RealCase{"QuotientIsNotSaturated", 0, INT32_MAX, 1, 0, 3, INT32_MAX},
                      RealCase{"AssignDivideBeyondTheIntRange", INT32_MAX, 1, 2, 4, 3, INT32_MAX},
                      RealCase{"AbsOfMinInt", 0, INT32_MIN, 0, 8, 0, INT32_MAX},
                      RealCase{"MaxBeyondTheIntRange", 0, INT32_MAX, INT32_MAX, 6, 0, INT32_MAX},
                      RealCase{"AssignAddStillSaturates", 1999999999, 5, 0, 1, 0, 2000000000},
                      RealCase{"RemainderOfAHugeDivisor", INT32_MAX, INT32_MAX, INT32_MAX, 5, 0, INT32_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariableOperation, RangesWriteEveryTarget) {
    Harness h;
    h.run(script(R"([{"set": "V20", "=": 7, "range": 3}])"));
    // A range of 3 writes four targets, V20 through V23, and leaves V24 alone.
    for (int i = 20; i <= 23; ++i) EXPECT_EQ(h.var(i), 7) << i;
    EXPECT_EQ(h.var(24), 0);
}

TEST(VariableOperation, ARangeRepeatsTheCellFormOnTheSameCell) {
    Harness h;
    // Argument 5 is the type (2) and, with the range flag, the number of repetitions.
    h.run({Op(1100000000, 1, 0, ops(1, 0) | 0x10000, {2, 3, 4})});
    // Target 1100000000 with the extra arguments 2, 3 and 4 names changeable database type 2,
    // entry 3, item 4, which is id 1102000304. A count of 2 gives 2 + 1 = 3 additions of 1 to that
    // one cell, just as the range of 3 above gave four writes.
    EXPECT_EQ(h.store.ints[1102000304], 3);
    EXPECT_EQ(h.store.writes, (std::vector<int32_t>{1102000304, 1102000304, 1102000304}));
}

TEST(VariableOperation, HugeRangesAreCut) {
    Harness h;
    h.run({Op(2000000, 1, 0, ops(0, 0) | 0x10000, {2000000000})});
    // The count of 2000000000 is cut, so at most 100001 writes are recorded.
    EXPECT_LE(h.store.writes.size(), 100001u);
}

TEST(VariableOperation, IndirectTargetsAndOperands) {
    Harness h;
    h.setVar(10, 7);   // holds the address of the real target: normal variable 7
    h.setVar(11, 12);  // holds the address of operand A: normal variable 12
    h.setVar(12, 99);
    // refTarget makes the value in V10 the target address and refA makes the value in V11 the
    // operand address, so 99 from V12 plus 1 lands in V7 while V10 keeps 7.
    h.run(script(R"([{"set": "V10", "=": ["V11", "+", 1], "refTarget": true, "refA": true}])"));
    EXPECT_EQ(h.var(7), 100);
    EXPECT_EQ(h.var(10), 7);
}

TEST(VariableOperation, OperandsFromStringPlacesAreParsed) {
    Harness h;
    h.store.strings[3000001] = "  -42abc";
    // S1 is string place 3000001; leading spaces are skipped and reading stops at the first
    // non-digit, giving -42.
    h.run(script(R"([{"set": "V10", "=": "S1"}])"));
    EXPECT_EQ(h.var(10), -42);
}

TEST(VariableOperation, ClampToSixDigits) {
    Harness h;
    // The clamp flag keeps results within ±999999: 5000000 becomes 999999 and -999999 is kept.
    h.run(script(R"([{"set": "V10", "=": 5000000, "clamp": true}, {"set": "V11", "=": -999999, "clamp": true}])"));
    EXPECT_EQ(h.var(10), 999999);
    EXPECT_EQ(h.var(11), -999999);
}

TEST(VariableOperation, RandomBetweenAAndB) {
    Harness h;
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        // A = 5 and B = 1 are in reverse order and still give every value from 1 to 5; 200 draws
        // make seeing all five near certain.
        h.run(script(R"([{"set": "V10", "=": [5, "rand", 1]}])"));
        seen.insert(h.var(10));
    }
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 5);
    EXPECT_EQ(seen.size(), 5u);
    h.run({Op(2000010, INT32_MIN, INT32_MAX, ops(0, 6))});  // a span of 2^32 values: no division by zero
}

TEST(VariableOperation, StringTargetsCopyExpandedText) {
    Harness h;
    h.setVar(1, 77);
    // When S2 is copied, the \v[1] code in it expands to the value of V1, and += appends the
    // expanded text.
    h.store.strings[3000002] = "v=\\v[1]";
    h.run(script(R"([{"set": "S1", "=": "S2"}])"));
    EXPECT_EQ(h.store.strings[3000001], "v=77");
    h.run(script(R"([{"set": "S1", "+=": "S2"}])"));
    EXPECT_EQ(h.store.strings[3000001], "v=77v=77");
    h.run({Op(3000001, 0, 2000001, 0)});  // B is no string place: nothing copied
    // The target ends empty instead of keeping its earlier text.
    EXPECT_EQ(h.store.strings[3000001], "");
}

TEST(VariableOperation, NumbersIntoStringPlacesAreReported) {
    Harness h;
    h.store.strings[3000001] = "keep";
    // A number source into a string target gives exactly one report and leaves the string
    // unchanged.
    h.run({Op(3000001, 2000005, 0, 0)});
    ASSERT_EQ(h.errors.messages.size(), 1u);
    EXPECT_EQ(h.errors.messages[0], "エラー：[変数操作] 格納先の内容が文字列なのに");
    EXPECT_EQ(h.store.strings[3000001], "keep");
}

TEST(VariableOperation, MarksConditionsForReevaluation) {
    Harness h;
    // Running a Set through a step of the main interpreter raises the context's conditionsDirty
    // flag.
    h.engine.main().startCopy({Set(1, 2)}, -1, -1);
    h.engine.main().stepCommands();
    EXPECT_TRUE(h.ctx.conditionsDirty);
}

TEST(SpecialSources, OtherDataWithoutAMap) {
    Harness h;
    h.session.currentMap = 4;
    h.input.mouseLeft.held = true;
    h.input.mouseDx = -3;
    // The second word selects the source by its bits from 12 up, and the third word picks the
    // item. The six commands write V1 to V6 in turn with the current map, the held left button,
    // the mouse x movement and three things that are absent.
    const int32_t other = 3 << 12;
    h.run({C(124, {2000001, other, 0, 0}), C(124, {2000002, other, 7, 0}), C(124, {2000003, other, 11, 0}),
           C(124, {2000004, other, 13, 0}), C(124, {2000005, other, 1, 0}), C(124, {2000006, 1 << 12, -2, 0})});
    EXPECT_EQ(h.var(1), 4);
    EXPECT_EQ(h.var(2), 1);
    EXPECT_EQ(h.var(3), -3);
    EXPECT_EQ(h.var(4), -1);  // no map event under the mouse
    EXPECT_EQ(h.var(5), -1);  // no music
    EXPECT_EQ(h.var(6), -1);  // no hero yet
}

} // namespace
