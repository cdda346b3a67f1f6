// The key input command (123) in its immediate and waiting forms.
#include "CommandHarness.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Flag bits for command 123's second argument; the cases below combine them with small values in
// the low bits.
constexpr int32_t kConfirm = 0x10, kCancel = 0x20, kSub = 0x40, kWait = 0x80;
constexpr int32_t kKeyboard = 0x100, kPad = 0x200, kOption = 0x1000;

// pressed stays false unless asked for, so a plain hold is not a fresh press for the waiting form.
void hold(core::ButtonState& b, bool pressed = false) {
    b.held = true;
    b.pressed = pressed;
}

// set prepares the input before the command runs; want is the value V1 must hold afterwards.
struct ImmediateCase {
    const char* name;
    int32_t flags;
    std::function<void(core::InputState&)> set;
    int32_t want;
};

class ImmediateKeyInput : public ::testing::TestWithParam<ImmediateCase> {};

TEST_P(ImmediateKeyInput, Reads) {
    const ImmediateCase& c = GetParam();
    CommandHarness h;
    // V1 starts at 99, so a written 0 shows up as a change.
    h.setVar(1, 99);
    c.set(h.input);
    h.run({C(123, {2000001, c.flags})});
    EXPECT_EQ(h.var(1), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ImmediateKeyInput,
    ::testing::Values(
        ImmediateCase{"NothingHeldWritesZero", kConfirm | 1, [](core::InputState&) {}, 0},
        ImmediateCase{"ConfirmBeforeDirections", kConfirm | 1,
                      [](core::InputState& in) { hold(in.confirm), hold(in.down), in.dir4 = 2; }, 10},
        ImmediateCase{"CancelThenSub", kCancel | kSub, [](core::InputState& in) { hold(in.sub); }, 12},
        ImmediateCase{"EightWay", 2, [](core::InputState& in) { in.dir8 = 9; }, 9},
        ImmediateCase{"LeftOrRightPrefersRight", 8, [](core::InputState& in) { hold(in.left), hold(in.right); }, 6},
        ImmediateCase{"UpOrDownPrefersUp", 7, [](core::InputState& in) { hold(in.down), hold(in.up); }, 8},
        ImmediateCase{"DownOnly", 4, [](core::InputState& in) { hold(in.up); }, 0},
        ImmediateCase{"AnyKeyboardKey", kKeyboard, [](core::InputState& in) { in.keyboard[30] = 1; }, 130},
        ImmediateCase{"KeyboardSkipsEnter", kKeyboard, [](core::InputState& in) { in.keyboard[28] = 1; }, 0},
        ImmediateCase{"AnyPadButton", kPad, [](core::InputState& in) { in.padBits = 1u << (3 + 4); }, 304},
        ImmediateCase{"OtherDevicesGiveZero", 0x300 | kConfirm, [](core::InputState& in) { hold(in.confirm); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With kOption, the third argument names the one key: 144 against the held 145 writes 0, and 145
// writes 145; without the flag the third argument is ignored.
TEST(KeyInput, TheOptionChoosesOneKeyOnlyWithItsFlag) {
    CommandHarness h;
    h.input.keyboard[45] = 1;  // X
    h.run({C(123, {2000001, kKeyboard | kOption, 144}), C(123, {2000002, kKeyboard | kOption, 145}),
           C(123, {2000003, kKeyboard, 144})});
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 145);
    EXPECT_EQ(h.var(3), 145);  // without the flag: any key
}

// A held but not freshly pressed confirm leaves the command waiting for two frames; the press is
// written at once, but the next command waits for the following frame.
TEST(KeyInput, WaitingForConfirmNeedsAFreshPress) {
    CommandHarness h;
    hold(h.input.confirm);
    h.run({C(123, {2000001, kWait | kConfirm}), C(121, {2000002, 1, 0, 0xC})}, 2);
    EXPECT_EQ(h.var(1), 0);
    EXPECT_EQ(h.var(2), 0);
    EXPECT_TRUE(h.engine.main().keyInputPending);
    hold(h.input.confirm, true);
    h.frames(1);
    EXPECT_EQ(h.var(1), 10);
    EXPECT_FALSE(h.engine.main().keyInputPending);
    EXPECT_EQ(h.var(2), 0);  // the frame of the report ends there
    h.frames(1);
    EXPECT_EQ(h.var(2), 1);
}

// Setting keyInputPulse[0] lets the repeat pulse satisfy the wait even without a fresh press.
TEST(KeyInput, WaitingTakesTheRepeatPulseWhenSystemVariable59Says) {
    CommandHarness h;
    hold(h.input.confirm);
    h.input.confirmRepeat = true;
    h.run({C(123, {2000001, kWait | kConfirm})}, 2);
    EXPECT_EQ(h.var(1), 0);
    h.state.keyInputPulse[0] = 1;
    h.frames(1);
    EXPECT_EQ(h.var(1), 10);
}

// Holding right alone is not enough; a pulse4 of 6 is reported as 6.
TEST(KeyInput, WaitingDirectionsCountPressesAndRepeats) {
    CommandHarness h;
    hold(h.input.right);
    h.run({C(123, {2000001, kWait | 6})}, 2);
    EXPECT_EQ(h.var(1), 0);
    h.input.pulse4 = 6;  // key repeat
    h.frames(1);
    EXPECT_EQ(h.var(1), 6);
}

// Z, held at the start, is ignored until it is released and pressed again, while A, pressed after
// the start, is reported at once.
TEST(KeyInput, AKeyHeldAtTheStartIsReportedAfterItsRelease) {
    CommandHarness h;
    h.input.keyboard[44] = 1;  // Z held as the command starts
    h.run({C(123, {2000001, kWait | kKeyboard})}, 3);
    EXPECT_EQ(h.var(1), 0);
    h.input.keyboard[30] = 1;  // A, a lower code, while Z is still down: reported at once
    h.frames(1);
    EXPECT_EQ(h.var(1), 130);
    h.input.keyboard.fill(0);
    h.input.keyboard[44] = 1;
    h.run({C(123, {2000002, kWait | kKeyboard})}, 2);
    EXPECT_EQ(h.var(2), 0);
    h.input.keyboard[44] = 0;
    h.frames(1);
    h.input.keyboard[44] = 1;
    h.frames(1);
    EXPECT_EQ(h.var(2), 144);
}

// While textEntryState is nonzero the immediate read leaves V1 at 5 and the waiting form keeps
// waiting; once it is 0 again the held press is read as 10.
TEST(KeyInput, NothingIsReadWhileATextEntryIsOpen) {
    CommandHarness h;
    h.state.textEntryState = 1;
    hold(h.input.confirm, true);
    h.setVar(1, 5);
    h.run({C(123, {2000001, kConfirm}), C(123, {2000002, kWait | kConfirm})}, 2);
    EXPECT_EQ(h.var(1), 5);
    EXPECT_EQ(h.var(2), 0);
    h.state.textEntryState = 0;
    h.frames(1);
    EXPECT_EQ(h.var(2), 10);
}

} // namespace
