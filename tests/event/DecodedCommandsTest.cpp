// Variable operations decoded once per command: the decoded form gives the
// results of the full handler, and a command changed in place is decoded again.
#include "CommandHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

constexpr int32_t V = 2000000;
constexpr int32_t kSpare = 2100000;  // spare set 1
constexpr int32_t kSelf = 1100000;   // this map event's self variable 0
constexpr int32_t kString = 3000000;

// Every assignment and calculation, operands as literals and variables (flagged
// and plain), six-digit clamping, saturation, division by zero, spare sets,
// and forms the decoder leaves to the handler (ranges, references, reals,
// random numbers, self variables, strings, the database cell form).
data::CommandList forms() {
    data::CommandList list;
    auto op = [&](int32_t t, int32_t a, int32_t b, int32_t flags, std::vector<int32_t> extra = {}) {
        list.push_back(Op(t, a, b, flags, extra));
    };
    for (int assign = 0; assign <= 9; ++assign)
        for (int calc = 0; calc <= 7; ++calc)
            op(V + 10 + assign, V + 1, (calc == 3 || calc == 4) ? V + 3 : 7, (assign << 8) | (calc << 12));
    op(V + 20, 5, -3, 0x4 | 0x8);
    op(V + 21, 999999, 999999, 0x4 | 0x8 | 0x1 | (2 << 12));         // clamped to six digits
    op(V + 22, 2000000000, 2000000000, 0x4 | 0x8 | (0 << 12));       // saturated
    op(V + 23, V + 2, 0, 0x8 | (3 << 12));                           // division by zero
    op(V + 24, -12, 5, (4 << 12));                                   // plain literals, no flags
    op(kSpare + 3, V + 1, V + 2, (2 << 12));                         // spare set target
    op(V + 25, kSpare + 3, 1, 0x8 | (1 << 12));                      // spare set operand
    op(V + 26, 100000, 3, 0x4 | 0x8 | (1 << 8) | 0x10000, {4});      // a range of five
    op(V + 31, 1, 0, 0x4 | 0x8 | 0x10);                              // target by reference
    op(V + 32, 2, 3, 0x20 | 0x40 | (2 << 12));                       // operands by reference
    op(V + 33, 7, 2, 0x4 | 0x8 | 0x2 | (3 << 12));                   // real division
    op(V + 34, 1, 6, 0x4 | 0x8 | (6 << 12));                         // random number
    op(kSelf + 1, V + 1, 4, 0x8);                                    // self variable target
    op(V + 35, kSelf + 1, 0, 0x8);                                   // self variable operand
    op(V + 36, kString + 1, 0, 0x8);                                 // a string operand
    op(kString + 2, 0, 0, 0x4 | 0x8);                                // a string target
    op(1100000000, 0, 0, 0x4 | 0x8 | (1 << 8), {0, 0, 0});           // the database cell form
    list.push_back(data::EventCommand{});
    return list;
}

struct Pair {
    CommandHarness decoded, full;
    Pair() {
        // The same handler without its decoded form.
        full.table.install(121, full.table.entry(121).direct);
        for (CommandHarness* h : {&decoded, &full}) {
            h->setVar(1, 37);
            h->setVar(2, 0);
            h->setVar(3, -5);
            h->setStr(1, "12");
        }
    }
    void expectSame() {
        EXPECT_EQ(decoded.store.variableSets, full.store.variableSets);
        EXPECT_EQ(decoded.store.mapSelfVariables, full.store.mapSelfVariables);
        EXPECT_EQ(decoded.store.stringVariables, full.store.stringVariables);
        EXPECT_EQ(decoded.screens(), full.screens());
        EXPECT_EQ(decoded.session.random.next(), full.session.random.next());
    }
};

TEST(DecodedCommands, GiveTheResultsOfTheFullHandlerAndAgainOnTheNextRun) {
    const data::CommandList list = forms();
    Pair p;
    ASSERT_FALSE(p.full.table.entry(121).decode);
    ASSERT_TRUE(p.decoded.table.entry(121).decode);
    for (int run = 0; run < 3; ++run) {
        for (CommandHarness* h : {&p.decoded, &p.full}) {
            h->engine.main().start(&list, 3, -1);
            h->engine.runFrame();
        }
        SCOPED_TRACE(run);
        p.expectSame();
    }
    EXPECT_NE(p.decoded.var(20), 0);
}

TEST(DecodedCommands, ACommandChangedInPlaceIsDecodedAgain) {
    CommandHarness h;
    data::CommandList list{Set(1, 5), Add(2, 1), data::EventCommand{}};
    h.engine.main().start(&list, -1, -1);
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 5);
    // The same list, the same storage and length, new numbers and a new form.
    list[0].ints[2] = 9;
    list[1] = Op(V + 3, 1, 0, 0x4 | 0x8 | 0x10);  // now by reference: the variable V3 names (V0) = 1
    h.engine.main().start(&list, -1, -1);
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 9);
    EXPECT_EQ(h.var(0), 1);
    EXPECT_EQ(h.var(2), 1);
    // Another list on the same interpreter, at the same positions.
    data::CommandList other{Add(1, 100), data::EventCommand{}};
    h.engine.main().start(&other, -1, -1);
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 109);
}

TEST(DecodedCommands, AHandlerInstalledOverADecodedOneRunsEveryTime) {
    CommandHarness h;
    data::CommandList list{Set(1, 5), data::EventCommand{}};
    h.engine.main().start(&list, -1, -1);
    h.engine.runFrame();
    int calls = 0;
    h.table.install(121, [&calls](event::Interpreter&, const data::EventCommand&) { return ++calls, true; });
    EXPECT_FALSE(h.table.entry(121).decode);
    for (int i = 0; i < 2; ++i) {
        h.engine.main().start(&list, -1, -1);
        h.engine.runFrame();
    }
    EXPECT_EQ(calls, 2);
}

} // namespace
