/*
 * Checks how InputState turns one frame's raw devices (pad bits, a 256-entry key array, mouse,
 * wheel and a window-active flag) into game inputs through apply, which also takes a KeyConfig, a
 * ReplayLog and a Session. Driver owns one of each and feeds frames one call at a time. InputState
 * keeps state between calls, so each test depends on the order of its frames: a button is pressed
 * on its first frame and only held after that, opposite directions are settled by which press came
 * last, and repeat pulses count frames scaled by session.frameStep. The last two tests cover
 * KeyConfig slot swapping and the KeyQueries scanning helpers on their own.
 */
#include "core/InputState.h"

#include "core/ErrorReporter.h"
#include "core/GameRandom.h"
#include "core/Session.h"
#include "core/Text.h"

#include "support/RecordingErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using core::InputState;

namespace {

using testsupport::RecordingErrors;

// Drives InputState frame by frame with pad-1 direction bits and keys.
struct Driver {
    InputState in;
    core::KeyConfig keys;
    core::ReplayLog replay;
    // The session is built with a callable that returns 1; a replay seed record of 1 in the replay
    // tests below uses that same value.
    core::Session session{[] { return 1u; }};
    RecordingErrors errors;

    // Builds a fresh Devices for every frame, so any key not listed and any pad bit not set counts
    // as released on that frame.
    void frame(uint32_t pad, std::initializer_list<int> down = {}, bool active = true) {
        InputState::Devices d;
        d.pad = pad;
        d.active = active;
        for (int k : down) d.keys[k] = 1;
        apply(d);
    }
    // The error sink is passed by pointer; replay playback can report to it when the log runs out.
    void apply(const InputState::Devices& d) { in.apply(d, keys, replay, session, &errors); }
};

// Pad bits for the four directions. The expected dir4 and dir8 values below follow a
// numeric-keypad layout: 2 down, 4 left, 6 right, 8 up, 1 down-left, 9 up-right, 0 none.
constexpr uint32_t D = 1, L = 2, R = 4, U = 8;

// One case: the pad words fed one per frame, and the 4-way and 8-way directions expected after the
// last frame.
struct DirCase {
    const char* name;
    std::vector<uint32_t> frames;
    int dir4, dir8;
};

class DirectionTest : public ::testing::TestWithParam<DirCase> {};

// Only the state after the final frame is checked, so a case's earlier frames exist to set up
// which direction was pressed first.
TEST_P(DirectionTest, ResolvesOppositesByTheMostRecentPress) {
    Driver d;
    for (uint32_t f : GetParam().frames) d.frame(f);
    EXPECT_EQ(d.in.dir4, GetParam().dir4);
    EXPECT_EQ(d.in.dir8, GetParam().dir8);
}

// When both opposites first appear on the same frame, down beats up and right beats left. When one
// was already held, the newcomer wins, and releasing it falls back to the one still held. On a
// diagonal the 4-way result keeps the vertical part: up with right gives 8 and 9, down with left
// gives 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DirectionTest,
    ::testing::Values(DirCase{"RightThenLeftGivesLeft", {R, R | L}, 4, 4},
                      DirCase{"ReleasingLeftReturnsToRight", {R, R | L, R}, 6, 6},
                      DirCase{"UpAndRight", {U | R}, 8, 9},
                      DirCase{"DownWinsATie", {U | D}, 2, 2},
                      DirCase{"RightWinsATie", {L | R}, 6, 6},
                      DirCase{"UpThenDownGivesDown", {U, U | D}, 2, 2},
                      DirCase{"ReleasingDownReturnsToUp", {U, U | D, U}, 8, 8},
                      DirCase{"DownLeftDiagonal", {D | L}, 2, 1},
                      DirCase{"Nothing", {U, 0}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames (0 = first frame held) with a 4-way pulse while down is held for 40 frames.
std::vector<int> pulseFrames(int frameStep) {
    Driver d;
    // frameStep has to be set before the first frame, because the repeat timing is counted from
    // the frame where down is first held.
    d.session.frameStep = frameStep;
    std::vector<int> out;
    for (int f = 0; f < 40; ++f) {
        d.frame(D);
        // A pulse4 value of 2 is a pulse for down. At frameStep 1 the pulses come at 0, 16, 21,
        // 26, 31, 36: the first press, a 16-frame delay, then one every 5 frames. At frameStep 2
        // they come at 0 and 8, then every 2 frames.
        if (d.in.pulse4 == 2) out.push_back(f);
    }
    return out;
}

TEST(InputState, KeyRepeatAtFrameStepOne) {
    EXPECT_EQ(pulseFrames(1), (std::vector<int>{0, 16, 21, 26, 31, 36}));
}

TEST(InputState, KeyRepeatAtFrameStepTwo) {
    EXPECT_EQ(pulseFrames(2), (std::vector<int>{0, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38}));
}

// Key 44, which keyName reports as "Z", held for 25 frames gives the same 0, 16, 21 pattern as the
// directions at frameStep 1.
TEST(InputState, ConfirmRepeatsLikeTheDirections) {
    Driver d;
    std::vector<int> repeats;
    for (int f = 0; f < 25; ++f) {
        d.frame(0, {44});
        if (d.in.confirmRepeat) repeats.push_back(f);
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 16, 21}));
}

TEST(InputState, ButtonsFromKeysPadAndFixedKeys) {
    Driver d;
    d.frame(0, {28});  // Enter confirms
    EXPECT_TRUE(d.in.confirm.pressed);
    d.frame(0, {28});
    EXPECT_TRUE(d.in.confirm.held);
    EXPECT_FALSE(d.in.confirm.pressed);
    d.frame(1u << 5, {});  // pad button 2 cancels
    EXPECT_TRUE(d.in.cancel.pressed);
    // The Enter key is not in this frame's key list, so confirm is no longer held.
    EXPECT_FALSE(d.in.confirm.held);
    d.frame(0, {54});  // right Shift is sub
    EXPECT_TRUE(d.in.sub.pressed);
    d.frame(0x4000, {});  // pad button 11 is the fourth button
    EXPECT_TRUE(d.in.fourth.pressed);
    // Two different keys mapped to cancel, held together, still give a single held cancel.
    d.frame(0, {1, 210});  // ESC and Insert cancel
    EXPECT_TRUE(d.in.cancel.held);
    // Three keys are pressed on the same frame, and each one sets its own fixed button.
    d.frame(0, {62, 183, 157});
    EXPECT_TRUE(d.in.f4.pressed);
    EXPECT_TRUE(d.in.printScreen.pressed);
    EXPECT_TRUE(d.in.ctrl.pressed);
}

TEST(InputState, InactiveWindowReleasesPadMouseAndModifiers) {
    Driver d;
    InputState::Devices dev;
    // Pad bit 4 is pad code 301, which is the default confirm button. R is held as well, key 42 is
    // held, and mouse button 1 is down.
    dev.pad = (1u << 4) | R;
    dev.keys[42] = 1;
    dev.mouseButtons = 1;
    dev.active = false;
    d.apply(dev);
    EXPECT_FALSE(d.in.confirm.held);
    EXPECT_FALSE(d.in.right.held);
    EXPECT_FALSE(d.in.shift.held);
    EXPECT_FALSE(d.in.mouseLeft.held);
    EXPECT_TRUE(d.in.sub.held);  // the keyboard is still read: left Shift is sub
}

// With tileSize 16 the mouse coordinates are halved and rounded up: 301 gives 151 and 201 gives
// 101. With tileSize 32 they are clamped: 900 becomes 640 and -50 becomes -10.
TEST(InputState, MouseInSixteenPixelGames) {
    Driver d;
    d.session.tileSize = 16;
    InputState::Devices dev;
    dev.mouseX = 301;
    dev.mouseY = 201;
    d.apply(dev);
    EXPECT_EQ(d.in.mouseX, 151);
    EXPECT_EQ(d.in.mouseY, 101);
    dev.mouseX = 900;
    dev.mouseY = -50;
    d.session.tileSize = 32;
    d.apply(dev);
    EXPECT_EQ(d.in.mouseX, 640);
    EXPECT_EQ(d.in.mouseY, -10);
}

// INT32_MAX would overflow if 1 were added before halving. The expected results are the clamped
// 320 and 240 for tileSize 16.
TEST(InputState, TheMouseNeverOverflowsAtTheEdgeOfTheRange) {
    Driver d;
    d.session.tileSize = 16;
    InputState::Devices dev;
    dev.mouseX = INT32_MAX;
    dev.mouseY = INT32_MAX;
    d.apply(dev);
    EXPECT_EQ(d.in.mouseX, 320);
    EXPECT_EQ(d.in.mouseY, 240);
}

TEST(InputState, AReplayHasNoMouseAndItsDeviceButtonsSteerIt) {
    Driver d;
    // A seed record (code 250, value 1), then a run of 30 frames whose value 16 is the confirm
    // bit. The same encoding is checked in the ReplayLog tests.
    d.replay.install({250, 30}, {1, 16});
    d.session.replayPlaying = true;
    InputState::Devices dev;
    dev.mouseX = 100;
    dev.mouseY = 80;
    dev.mouseButtons = 1;
    dev.wheel = 3;
    dev.keys[1] = 1;  // ESC: the device's cancel
    // While the replay plays, confirm comes from the log. The device's ESC drives replayStop
    // instead of cancel, and the mouse position, mouse buttons and wheel are all reported as zero.
    d.apply(dev);
    EXPECT_TRUE(d.in.confirm.pressed);  // from the log
    EXPECT_FALSE(d.in.cancel.held);
    EXPECT_TRUE(d.in.replayStop.held);
    EXPECT_EQ(d.in.mouseX, 0);
    EXPECT_EQ(d.in.mouseY, 0);
    EXPECT_FALSE(d.in.mouseLeft.held);
    EXPECT_EQ(d.in.wheel, 0);
}

TEST(InputState, AStoppedReplayPlaysNothingMoreButStillReadsItsControls) {
    Driver d;
    d.replay.install({250, 30}, {1, 16});
    d.session.replayPlaying = true;
    // This frame plays one logged frame, so confirm is held from the log.
    d.frame(0);
    EXPECT_TRUE(d.in.confirm.held);
    d.session.replayStopRequested = true;
    // Once the stop is requested, the log is not read again: framesPlayed stays 1. The device's
    // down and Enter do not reach the game inputs or the keyboard array, but Enter does set the
    // replayFast control.
    d.frame(D, {28});
    EXPECT_EQ(d.replay.framesPlayed(), 1);
    EXPECT_TRUE(d.in.confirm.held);  // the game inputs are left as they were
    EXPECT_FALSE(d.in.down.held);
    EXPECT_EQ(d.in.keyboard[28], 0);
    EXPECT_TRUE(d.in.replayFast.pressed);  // the player's own confirm key
}

// Setting a slot to a code another slot already uses swaps the two codes. Confirm takes 145 from
// Cancel, and Cancel gets Confirm's old 144. Pad codes swap the same way: Confirm had 301 and now
// gets Sub's old 303. The code 316 is refused and leaves the slot as it was.
TEST(KeyConfig, SettingAKeyInUseSwapsTheTwoSlots) {
    core::KeyConfig k;
    k.setKey(core::KeySlot::Confirm, 145);  // X, the cancel key
    EXPECT_EQ(k.keyCode(core::KeySlot::Confirm), 145);
    EXPECT_EQ(k.keyCode(core::KeySlot::Cancel), 144);
    k.setPad(core::KeySlot::Sub, 301);
    EXPECT_EQ(k.padCode(core::KeySlot::Sub), 301);
    EXPECT_EQ(k.padCode(core::KeySlot::Confirm), 303);
    k.setPad(core::KeySlot::Sub, 316);  // not a button: ignored
    EXPECT_EQ(k.padCode(core::KeySlot::Sub), 301);
    EXPECT_EQ(core::keyName(44), "Z");
    EXPECT_EQ(core::keyName(2), "1");
    EXPECT_EQ(core::keyName(11), "0");
    // Names are compared through core::sjis because keyName returns Shift-JIS text. Key 13 has no
    // name and gives an empty string.
    EXPECT_EQ(core::keyName(200), core::sjis("↑"));
    EXPECT_EQ(core::keyName(13), "");
    EXPECT_EQ(core::padButtonName(3), core::sjis("ボタン3"));
}

// anyKey ignores keys 28, 1, 42, 54, 14 and 57 and returns 0 when only those are down. With false,
// key 157 is reported as 257. With true, key 30 is reported as 130 even though 157 is still down.
// A key is reported only once while it stays held, and again after a call in which it was up.
// oneKey and onePadButton test a single given code. anyPadButton with bits 6 and 9 set reports
// 303, also only once.
TEST(KeyQueries, AnyKeySkipsTheExcludedKeysAndReportsOnce) {
    core::KeyQueries q;
    std::array<uint8_t, 256> k{};
    for (int c : {28, 1, 42, 54, 14, 57}) k[c] = 1;
    EXPECT_EQ(q.anyKey(k, false), 0);
    k[157] = 1;
    EXPECT_EQ(q.anyKey(k, false), 257);
    k[30] = 1;
    EXPECT_EQ(q.anyKey(k, true), 130);
    EXPECT_EQ(q.anyKey(k, true), 0);  // still held: reported once
    std::array<uint8_t, 256> none{};
    EXPECT_EQ(q.anyKey(none, true), 0);
    EXPECT_EQ(q.anyKey(k, true), 130);  // released and pressed again
    EXPECT_EQ(core::KeyQueries::oneKey(k, 130), 130);
    EXPECT_EQ(core::KeyQueries::oneKey(k, 131), 0);
    EXPECT_EQ(core::KeyQueries::onePadButton(1u << 4, 301), 301);
    EXPECT_EQ(core::KeyQueries::onePadButton(1u << 4, 300), 0);
    EXPECT_EQ(q.anyPadButton((1u << 6) | (1u << 9), true), 303);
    EXPECT_EQ(q.anyPadButton((1u << 6) | (1u << 9), true), 0);
}

} // namespace
