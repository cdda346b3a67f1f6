/*
 * Checks ReplayLog, which keeps two parallel arrays: codes and values. Code 250 carries the seed
 * taken from GameRandom, and 251 carries a seed to check. Codes 1 to 240 are runs: the count of
 * frames that repeat one input word held in values. recordInputs grows the current run, writes it
 * once it reaches 240 frames or the input changes, and flush writes whatever run is still open.
 * playbackInputs plays runs by counting their codes down in place, sets stop and reports one error
 * when the log ends, and reports a seed mismatch without stopping. GameRandom modes and the MsRand
 * sequence are covered at the end.
 */
#include "core/ReplayLog.h"

#include "core/ErrorReporter.h"
#include "core/GameRandom.h"
#include "core/Text.h"

#include "support/RecordingErrors.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingErrors;

TEST(ReplayLog, IdleFramesAreRunsOfAtMost240) {
    core::GameRandom rnd([] { return 77u; });
    core::ReplayLog log;
    log.start(rnd);
    // 500 empty frames give two full runs of 240, with 20 frames still open in runLength. The open
    // run is not in codes yet.
    for (int i = 0; i < 500; ++i) log.recordInputs({});
    EXPECT_EQ(log.codes(), (std::vector<uint8_t>{250, 240, 240}));
    // The seed record holds the generator's current value, 77.
    EXPECT_EQ(log.values()[0], 77);
    EXPECT_EQ(log.runLength(), 20);
    core::GameInputs confirm;
    confirm.confirm = true;
    // The input changes, so the open idle run is written as code 20. The confirm frame starts a
    // new run, which flush writes as code 1 with value 16.
    log.recordInputs(confirm);
    EXPECT_EQ(log.codes(), (std::vector<uint8_t>{250, 240, 240, 20}));
    log.flush();
    EXPECT_EQ(log.codes().back(), 1);
    EXPECT_EQ(log.values().back(), 16);
}

TEST(ReplayLog, RunRecordsArePlayedAndConsumedInPlace) {
    core::GameRandom rnd([] { return 1u; });
    RecordingErrors errors;
    core::ReplayLog log;
    // The seed value 5 differs from the generator's 1, yet only the end-of-log message is
    // reported: the seed at position 0 is not compared.
    log.install({250, 3, 1}, {5, 16, 1});
    bool stop = false;
    for (int i = 0; i < 3; ++i) {
        core::GameInputs in = log.playbackInputs(rnd, errors, stop);
        EXPECT_TRUE(in.confirm);
        EXPECT_FALSE(in.up);
    }
    // After its three frames are played, the run's code has been counted down to 0 in place, not
    // removed.
    EXPECT_EQ(log.codes()[1], 0);
    core::GameInputs in = log.playbackInputs(rnd, errors, stop);
    EXPECT_TRUE(in.up);
    EXPECT_FALSE(in.confirm);
    EXPECT_FALSE(stop);
    // This fifth call finds no run left, so it sets stop and reports the end message. framesPlayed
    // counts this call too, giving 5.
    log.playbackInputs(rnd, errors, stop);
    EXPECT_TRUE(stop);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "リプレイデータが終了しました");
    EXPECT_EQ(log.framesPlayed(), 5);
}

TEST(ReplayLog, ALogOfOnlyItsSeedEndsAtOnce) {
    core::GameRandom rnd([] { return 1u; });
    RecordingErrors errors;
    core::ReplayLog log;
    log.start(rnd);
    bool stop = false;
    // A log that holds only its seed record ends on the first playback call.
    log.playbackInputs(rnd, errors, stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(errors.messages.size(), 1u);
}

TEST(ReplayLog, SeedChecksOnlyFromPositionTen) {
    core::GameRandom rnd([] { return 9u; });
    RecordingErrors errors;
    core::ReplayLog log;
    std::vector<uint8_t> codes = {250, 0, 0, 0, 0, 251, 0, 0, 0, 0, 251, 1};
    std::vector<int32_t> values = {9, 0, 0, 0, 0, 123, 0, 0, 0, 0, 456, 0};
    // Seed-check records (code 251) sit at positions 5 and 10.
    log.install(codes, values);
    bool stop = false;
    // A seed mismatch is reported with the saved and current values, but it does not set stop.
    log.playbackInputs(rnd, errors, stop);
    EXPECT_FALSE(stop);
    ASSERT_EQ(errors.messages.size(), 1u);  // position 5 skipped, position 10 compared
    EXPECT_EQ(errors.messages[0], "乱数シードが違います 保存=456 現在=9");
}

TEST(GameRandom, ModesAndLazySeed) {
    core::GameRandom rnd([] { return 1000u; });
    EXPECT_EQ(rnd.call(1), 1000u);  // read-only: seeded, not advanced
    EXPECT_EQ(rnd.call(1), 1000u);
    // Mode 0 advances the generator: a linear congruential step in 32-bit unsigned arithmetic that
    // wraps, then a shift right by 4. That keeps every result below 2 to the 28th, as the next
    // check expects.
    uint32_t next = (1000u * 1103515245u + 94123u) >> 4;
    EXPECT_EQ(rnd.call(0), next);
    EXPECT_LT(rnd.call(0), 1u << 28);
    // Mode 2 sets the state to its second argument and returns it. Mode 7 yields that same 42
    // here.
    EXPECT_EQ(rnd.call(2, 42), 42u);
    EXPECT_EQ(rnd.call(7), 42u);
}

TEST(MsRand, MatchesTheRuntimeSequence) {
    core::MsRand r(1);
    // These are the first three values of the C runtime rand for seed 1.
    EXPECT_EQ(r.next(), 41);
    EXPECT_EQ(r.next(), 18467);
    EXPECT_EQ(r.next(), 6334);
}

} // namespace
