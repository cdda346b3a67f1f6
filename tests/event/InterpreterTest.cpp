#include "EventHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

TEST(Interpreter, AnEndlessLoopIsReportedOncePerFiveFramesAndTheGameGoesOn) {
    Harness h;
    h.engine.main().startCopy(script(R"([{"loop": [{"set": "V1", "+=": 1}]}])"), -1, -1);
    for (int f = 0; f < 12; ++f) h.engine.runFrame();
    // Frames 1, 7 and 13 would report: each report is followed by a 5-frame pause.
    ASSERT_EQ(h.errors.messages.size(), 2u);
    EXPECT_EQ(h.errors.messages[0].rfind("1フレームあたりの処理が50000個を越えました！ イベント-1 (コモン-1) ", 0), 0u);
    EXPECT_EQ(h.errors.locations[0], "永久ループになっていないかご確認下さい");
    EXPECT_GT(h.var(1), 40000);
}

TEST(Interpreter, ListEndingMidFrameLetsTheMainInterpreterPickTheNextWork) {
    Harness h;
    TestCommon autoRun;
    autoRun.trigger = 0x01 | (0 << 4);  // auto-run while variable 0 > 0
    autoRun.variable = 2000000;
    autoRun.value = 0;
    autoRun.commands = script(R"([{"set": "V5", "+=": 1}, {"set": "V0", "=": 0}])");
    h.commons.events = {TestCommon{}, autoRun};
    h.engine.reset();
    h.setVar(0, 1);
    h.run(script(R"([{"set": "V1", "=": 1}])"));
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(h.var(5), 1);  // the auto-run event ran in the same frame
    h.engine.runFrame();
    EXPECT_EQ(h.var(5), 1);  // its condition no longer holds
}

TEST(Interpreter, AutoRunRunsAgainWhileItsConditionHolds) {
    Harness h;
    TestCommon autoRun;
    autoRun.trigger = 0x01 | (4 << 4);  // while variable 0 < 3
    autoRun.value = 3;
    autoRun.commands = script(R"([{"set": "V0", "+=": 1}, {"wait": 1}])");
    h.commons.events = {autoRun};
    h.engine.reset();
    for (int f = 0; f < 10; ++f) h.engine.runFrame();
    EXPECT_EQ(h.var(0), 3);
}

TEST(Interpreter, ParallelCommonEventsFollowTheirConditions) {
    Harness h;
    TestCommon counter;
    counter.trigger = 0x02 | (2 << 4);  // parallel while variable 9 == 1
    counter.variable = 2000009;
    counter.value = 1;
    counter.commands = script(R"([{"set": "V1", "+=": 1}, {"wait": 0}])");
    TestCommon always;
    always.trigger = 0x03;
    always.commands = script(R"([{"set": "V2", "+=": 1}])");
    h.commons.events = {counter, always};
    h.engine.reset();
    h.engine.buildParallelRunners();
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 1);
    h.setVar(9, 1);
    h.ctx.conditionsDirty = true;
    for (int f = 0; f < 3; ++f) h.engine.runFrame();
    EXPECT_EQ(h.var(1), 3);
    // The condition turns false: the runner's interpreter is dropped at the next refresh.
    h.setVar(9, 0);
    h.ctx.conditionsDirty = true;
    h.engine.runFrame();
    EXPECT_EQ(h.var(1), 3);
    EXPECT_EQ(h.var(2), 5);  // restarted every time it runs out: once per frame
}

// The table of docs/scripts.md: a pass ends with a restart on the next frame,
// so a wait at its end makes the pass one frame longer than the wait.
TEST(Interpreter, ParallelPassesTakeAFrameMoreThanTheirWaits) {
    Harness h;
    const char* scripts[] = {
        R"([{"set": "V1", "+=": 1}])",
        R"([{"set": "V2", "+=": 1}, {"wait": 1}])",
        R"([{"set": "V3", "+=": 1}, {"wait": 2}])",
        R"([{"loop": [{"set": "V4", "+=": 1}, {"wait": 1}]}])",
    };
    for (const char* s : scripts) {
        TestCommon always;
        always.trigger = 0x03;
        always.commands = script(s);
        h.commons.events.push_back(always);
    }
    h.engine.reset();
    h.engine.buildParallelRunners();
    for (int f = 0; f < 600; ++f) h.engine.runFrame();
    EXPECT_EQ(h.var(1), 600);
    EXPECT_EQ(h.var(2), 300);
    EXPECT_EQ(h.var(3), 200);
    EXPECT_EQ(h.var(4), 600);
}

TEST(Interpreter, ReservedCommonEventsRunFirst) {
    Harness h;
    TestCommon reserved;
    reserved.commands = script(R"([{"set": "V7", "=": 70}])");
    h.commons.events = {TestCommon{}, reserved};
    h.engine.reset();
    h.ctx.reservedCommonEvent = 1;
    h.engine.runFrame();
    EXPECT_EQ(h.var(7), 70);
    EXPECT_EQ(h.ctx.reservedCommonEvent, 0);
}

// A stand-in call command: runs common event argument 1 as a child.
void installTestCall(event::CommandTable& table, TestCommons& commons) {
    table.install(210, [&commons](event::Interpreter& in, const data::EventCommand& c) {
        in.startChild(commons.commands(c.arg(1)), in.mapEvent(), c.arg(1));
        return true;
    });
}

TEST(Interpreter, AChildRunsItsFirstCommandsInTheFrameOfTheCall) {
    Harness h;
    TestCommon callee;
    callee.commands = script(R"([{"set": "V1", "=": 1}, {"wait": 2}, {"set": "V2", "=": 1}])");
    h.commons.events = {TestCommon{}, callee};
    installTestCall(h.table, h.commons);
    h.engine.reset();
    h.run(script(R"([{"code": 210, "args": [1]}, {"set": "V3", "=": 1}])"), 1);
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(h.var(3), 0);  // the parent waits for its child
    for (int f = 0; f < 3; ++f) h.engine.runFrame();
    EXPECT_EQ(h.var(2), 1);
    EXPECT_EQ(h.var(3), 1);  // and goes on in the frame the child ends
}

TEST(Interpreter, RunawayRecursionIsRefusedNotACrash) {
    Harness h;
    h.session.testMode = true;
    TestCommon self;
    self.commands = script(R"([{"set": "V1", "+=": 1}, {"code": 210, "args": [0]}])");
    h.commons.events = {self};
    installTestCall(h.table, h.commons);
    h.engine.reset();
    h.run(script(R"([{"code": 210, "args": [0]}])"), 1);
    EXPECT_EQ(h.var(1), event::Interpreter::kMaxCallDepth);
    ASSERT_FALSE(h.errors.messages.empty());
    EXPECT_NE(h.errors.messages[0].find("呼び出し"), std::string::npos);
}

TEST(Interpreter, RelativeAddressesUseTheRunningEvents) {
    Harness h;
    event::Interpreter& in = h.engine.main();
    in.start(nullptr, -1, -1);
    EXPECT_EQ(in.translateInt(1100003), 999993);      // no map event
    EXPECT_EQ(in.translateInt(1600003), 14999903);    // no common event
    in.start(nullptr, 7, 12);
    EXPECT_EQ(in.translateInt(1100003), 1000073);
    EXPECT_EQ(in.translateInt(1600042), 15001242);
    EXPECT_EQ(in.translateInt(9190004), 9100074);
    EXPECT_EQ(in.translateString(1600005), 15001205);
    EXPECT_EQ(in.translateInt(2000001), 2000001);
    EXPECT_EQ(in.readInt(-5), -5);
}

TEST(Interpreter, BranchResultsCoverEveryIndent) {
    Harness h;
    h.setVar(1, 1);
    // An indent of 200 (a byte from a file) must index safely.
    h.run({C(111, {1, 2000001, 1, 16 | 2}, 200), C(401, {1}, 200), Set(2, 1, 201), C(499, {}, 200)});
    EXPECT_EQ(h.var(2), 1);
}

} // namespace
