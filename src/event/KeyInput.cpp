/*
 * Installs command 123, which turns the game's buttons and directions, a keyboard key or a pad
 * button into a number written to the place in argument 1. The flags in argument 2 pick the device
 * (bits 8..11), the waiting form (0x80) and an option read from argument 3 (0x1000). The immediate
 * form writes once and finishes. The waiting form sets keyInputPending and starts the key queries;
 * the engine then calls pollKeyInput each frame until poll gets a non-zero result, clears the flag
 * and writes it.
 */
#include "event/KeyInput.h"

#include "core/InputState.h"
#include "core/Session.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/EventEngine.h"
#include "event/GameState.h"
#include "event/Interpreter.h"

namespace event {

namespace {

enum Device { kGameInputs = 0, kKeyboard = 1, kPad = 2 };
constexpr int32_t kWait = 0x80;
constexpr int32_t kWithOption = 0x1000;

// The device is bits 8..11 of the flags: flags 0x0205 give 2, the pad.
int device(int32_t flags) { return (flags >> 8) & 15; }

// Direction kinds 3..8: a direction counts while held (immediate), or when newly
// pressed or repeating (waiting).
int32_t directionOnly(const core::InputState& in, int kind, bool waiting) {
    // In the waiting form a held direction also counts on frames where pulse4 is non-zero, which
    // gives key repeat; the immediate form needs only held.
    auto counts = [&](const core::ButtonState& b) { return waiting ? b.pressed || (b.held && in.pulse4 != 0) : b.held; };
    switch (kind) {
        case 3: return counts(in.up) ? 8 : 0;
        case 4: return counts(in.down) ? 2 : 0;
        case 5: return counts(in.left) ? 4 : 0;
        case 6: return counts(in.right) ? 6 : 0;
        // Kinds 7 and 8 read one axis; up wins over down and right over left when both count.
        case 7: return counts(in.up) ? 8 : counts(in.down) ? 2 : 0;
        case 8: return counts(in.right) ? 6 : counts(in.left) ? 4 : 0;
        default: return 0;
    }
}

int32_t gameInputs(const core::InputState& in, const GameState& state, int32_t flags, bool waiting) {
    // Confirm (0x10), cancel (0x20) and sub (0x40) are tried in that order and answer 10, 11 and
    // 12 ahead of any direction. In the waiting form a repeated confirm or cancel counts only
    // while the matching keyInputPulse entry is 1.
    if (flags & 0x10) {
        const bool confirm = waiting ? in.confirm.pressed || (state.keyInputPulse[0] == 1 && in.confirmRepeat)
                                     : in.confirm.held;
        if (confirm) return 10;
    }
    if (flags & 0x20) {
        const bool cancel = waiting ? in.cancel.pressed || (state.keyInputPulse[1] == 1 && in.cancelRepeat)
                                    : in.cancel.held;
        if (cancel) return 11;
    }
    if ((flags & 0x40) && (waiting ? in.sub.pressed : in.sub.held)) return 12;
    const int kind = flags & 15;
    // Kind 1 gives the four-way direction value and kind 2 the eight-way one; the waiting form
    // takes their pulse values instead.
    if (kind == 1) return waiting ? in.pulse4 : in.dir4;
    if (kind == 2) return waiting ? in.pulse8 : in.dir8;
    return directionOnly(in, kind, waiting);
}

// Nothing is read while the frame is interrupted or a text entry takes the keys.
bool inputBlocked(Interpreter& in, const GameState& state) {
    return in.context().session.frameInterrupted || state.textEntryState == 1;
}

void poll(Interpreter& in, const GameState& state) {
    // A blocked frame leaves keyInputPending set, so the same wait is tried again next frame.
    if (inputBlocked(in, state)) return;
    const std::vector<int32_t>& args = in.currentArgs();
    // Arguments missing from the current command read as 0, both for the flags and for the target
    // place.
    const int32_t flags = args.size() > 2 ? args[2] : 0;
    const int32_t r = evaluateKeyInput(in, in.context().input, state, flags, true);
    // 0 means nothing counted and the command keeps waiting; any other value ends the wait.
    if (r == 0) return;
    in.keyInputPending = false;
    in.writeInt(args.size() > 1 ? args[1] : 0, r);
}

} // namespace

int32_t evaluateKeyInput(Interpreter& in, const core::InputState& input, const GameState& state, int32_t flags,
                         bool waiting) {
    switch (device(flags)) {
        case kGameInputs: return gameInputs(input, state, flags, waiting);
        case kKeyboard: return in.keyQueries.keyboard(input.keyboard, in.keyInputOption, waiting);
        case kPad: return in.keyQueries.pad(input.padBits, in.keyInputOption, waiting);
        default: return 0;
    }
}

void installKeyInput(CommandTable& table, EventEngine& engine, GameState& state) {
    table.install(123, [&state](Interpreter& in, const data::EventCommand& c) {
        const int32_t flags = c.arg(2);
        // The option is read only when 0x1000 is set and argument 3 exists; otherwise it is 0, so
        // no option from an earlier command is kept.
        in.keyInputOption = (flags & kWithOption) && c.ints.size() > 3 ? in.readInt(c.arg(3)) : 0;
        const core::InputState& input = in.context().input;
        if (!(flags & kWait)) {
            // While input is blocked the immediate form leaves the target unchanged and still
            // finishes.
            if (!inputBlocked(in, state)) in.writeInt(c.arg(1), evaluateKeyInput(in, input, state, flags, false));
            return true;
        }
        in.keyInputPending = true;
        // Keyboard and pad queries are started with this frame's state before the first poll
        // compares against them.
        if (device(flags) == kKeyboard) in.keyQueries.startKeyboard(input.keyboard, in.keyInputOption);
        if (device(flags) == kPad) in.keyQueries.startPad(input.padBits, in.keyInputOption);
        // The command counts as finished at once; the wait lives in keyInputPending and the
        // engine's poll.
        return true;
    });
    engine.pollKeyInput = [&state](Interpreter& in) { poll(in, state); };
}

} // namespace event
