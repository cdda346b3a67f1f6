#include "core/InputState.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "kit/Kit.h"

#include <algorithm>
#include <climits>

namespace core {
namespace {

void setButton(ButtonState& b, bool held) {
    b.pressed = held && !b.held;
    b.held = held;
}

// Opposite directions on one axis: the most recent press wins; `second` wins a tie.
void resolveAxis(const ButtonState& first, const ButtonState& second, bool& selFirst, bool& selSecond) {
    if (first.pressed) {
        selFirst = true;
        selSecond = false;
    }
    if (!first.held) {
        selFirst = false;
        if (second.held) selSecond = true;
    }
    if (second.pressed) {
        selSecond = true;
        selFirst = false;
    }
    if (!second.held) {
        selSecond = false;
        if (first.held) selFirst = true;
    }
}

bool keyDown(const std::array<uint8_t, 256>& k, int scanCode) {
    return scanCode >= 0 && scanCode < 256 && k[scanCode] != 0;
}

} // namespace

void InputState::update(kit::Kit& kit, const KeyConfig& keys, ReplayLog& replay, Session& session,
                        ErrorReporter& errors) {
    const kit::DeviceState& s = kit.devices();
    Devices d;
    d.keys = s.keys;
    d.pad = kit.pad1State();
    d.active = s.active;
    d.mouseX = s.mouseX;
    d.mouseY = s.mouseY;
    d.mouseButtons = s.mouseButtons;
    d.wheel = kit.takeWheel();
    d.magnification = kit.windowMagnification();
    apply(d, keys, replay, session, &errors);
}

void InputState::apply(const Devices& dev, const KeyConfig& kc, ReplayLog& replay, Session& session,
                       ErrorReporter* errors) {
    // 1. An inactive window reads pad, mouse buttons, wheel, Shift, Ctrl and PrintScreen as released.
    const uint32_t pad = dev.active ? dev.pad : 0;
    const int mouseButtons = dev.active ? dev.mouseButtons : 0;
    const int wheelNow = dev.active ? dev.wheel : 0;
    const auto& k = dev.keys;
    auto padBit = [&](uint32_t bit) { return (pad & bit) != 0; };
    const bool devConfirm = padBit(kc.padBit(KeySlot::Confirm)) || keyDown(k, kc.scanCode(KeySlot::Confirm)) ||
                            keyDown(k, 28) || keyDown(k, 57);
    const bool devCancel = padBit(kc.padBit(KeySlot::Cancel)) || keyDown(k, kc.scanCode(KeySlot::Cancel)) ||
                           keyDown(k, 82) || keyDown(k, 210) || keyDown(k, 1) || keyDown(k, 14);
    const bool devSub = padBit(kc.padBit(KeySlot::Sub)) || keyDown(k, 42) || keyDown(k, 54) ||
                        keyDown(k, kc.scanCode(KeySlot::Sub));
    auto replayControls = [&] {
        setButton(replayFast, devConfirm);
        setButton(replayStop, devCancel || keyDown(k, 148));
        setButton(replayFaster, devSub);
    };
    // A replay that is being stopped plays nothing more; only its controls are read,
    // so that the player can still dismiss the screen that reported the end.
    if (session.replayStopRequested) {
        replayControls();
        return;
    }
    // 2. Keyboard snapshot.
    keyboard = dev.keys;
    padBits = pad;

    // 3. Game inputs from the devices; the directions are the pad's (cursor keys included).
    GameInputs g;
    g.up = pad & 8;
    g.down = pad & 1;
    g.left = pad & 2;
    g.right = pad & 4;
    g.confirm = devConfirm;
    g.cancel = devCancel;
    g.sub = devSub;
    g.fourth = padBit(0x4000);

    if (!session.replayPlaying) {
        replay.recordInputs(g);
    } else {
        // 4. During a replay the game inputs come from the log; the device buttons steer the replay.
        if (errors) g = replay.playbackInputs(session.random, *errors, session.replayStopRequested);
        replayControls();
    }

    // 5. Mouse, read in normal play only: a replay has no mouse, so a real click
    // cannot change a replayed game (the buttons stay released, the pointer still).
    if (session.replayPlaying) {
        mouseDx = mouseDy = wheel = 0;
        setButton(mouseLeft, false);
        setButton(mouseRight, false);
        setButton(mouseMiddle, false);
    } else {
        int64_t mx = dev.mouseX, my = dev.mouseY;
        // devicePosition below undoes these steps; keep the two together.
        if (!(session.tileSize == 32 && dev.magnification == 1.0)) {
            mx += 1;
            my += 1;
        }
        mx = std::clamp<int64_t>(mx, 0, 640);
        my = std::clamp<int64_t>(my, -10, 480);
        if (session.tileSize == 16) {
            mx /= 2;
            my /= 2;
        }
        mouseDx = mouseSeen_ ? (int)mx - mouseX : 0;
        mouseDy = mouseSeen_ ? (int)my - mouseY : 0;
        mouseSeen_ = true;
        mouseX = (int)mx;
        mouseY = (int)my;
        setButton(mouseLeft, mouseButtons & 1);
        setButton(mouseRight, mouseButtons & 2);
        setButton(mouseMiddle, mouseButtons & 4);
        wheel = wheelNow;
    }

    // 6. Shift, Ctrl, PrintScreen.
    setButton(shift, dev.active && (keyDown(k, 42) || keyDown(k, 54)));
    setButton(ctrl, dev.active && (keyDown(k, 29) || keyDown(k, 157)));
    setButton(printScreen, dev.active && keyDown(k, 183));

    // 7. Edges and hold counters of the game inputs.
    setButton(up, g.up);
    setButton(down, g.down);
    setButton(left, g.left);
    setButton(right, g.right);
    setButton(confirm, g.confirm);
    setButton(cancel, g.cancel);
    setButton(sub, g.sub);
    setButton(fourth, g.fourth);

    // 8. Opposite directions: the most recent press wins (down and right win a tie).
    resolveAxis(up, down, selUp_, selDown_);
    resolveAxis(left, right, selLeft_, selRight_);
    dir4 = selUp_ ? 8 : selDown_ ? 2 : selLeft_ ? 4 : selRight_ ? 6 : 0;
    const int previous8 = dir8;
    if (selUp_ && selLeft_) dir8 = 7;
    else if (selUp_ && selRight_) dir8 = 9;
    else if (selDown_ && selLeft_) dir8 = 1;
    else if (selDown_ && selRight_) dir8 = 3;
    else dir8 = dir4;
    const bool anyDirection = up.held || down.held || left.held || right.held;

    // 9. Pulses and key repeat. A hold counter reads 0 in the first frame of a press,
    // so with a delay of 16 the first repeat comes 16 frames after the press.
    pulse4 = 0;
    if (up.pressed) pulse4 = 8;
    if (down.pressed) pulse4 = 2;
    if (left.pressed) pulse4 = 4;
    if (right.pressed) pulse4 = 6;
    pulse8 = dir8 != previous8 ? dir8 : 0;
    const int step = std::max(session.frameStep, 1);
    const int n = std::max(kc.repeatDelay / step, 1);
    const int m = std::max(kc.repeatInterval / step, 1);
    auto repeats = [&](int hold) { return hold == n || (hold > n && (hold - n) % m == 0); };
    // Counts frames held; returns whether this frame repeats.
    auto hold = [&](int& counter, bool held) {
        if (!held) {
            counter = 0;
            return false;
        }
        return repeats(counter++);
    };
    if (hold(dirHold, anyDirection)) {
        pulse4 = dir4;
        pulse8 = dir8;
    }
    confirmRepeat = hold(confirmHold, confirm.held) || confirm.pressed;
    cancelRepeat = hold(cancelHold, cancel.held) || cancel.pressed;

    // 10. Function keys.
    setButton(f4, keyDown(k, 62));
    setButton(f5, keyDown(k, 63));
    setButton(f8, keyDown(k, 66));
    setButton(f9, keyDown(k, 67));
    setButton(f12, keyDown(k, 88));
}

int KeyQueries::once(int found, int& last) {
    if (found == 0 || found != last) {
        last = found;
        return found;
    }
    return 0;
}

int KeyQueries::keyboard(const std::array<uint8_t, 256>& keys, int option, bool reportOnce) {
    if (option < 100 || option > 355) return anyKey(keys, reportOnce);
    const int found = oneKey(keys, option);
    return reportOnce ? once(found, lastKey_) : found;
}

int KeyQueries::pad(uint32_t bits, int option, bool reportOnce) {
    if (option < 300 || option > 320) return anyPadButton(bits, reportOnce);
    const int found = onePadButton(bits, option);
    return reportOnce ? once(found, lastPad_) : found;
}

int KeyQueries::anyKey(const std::array<uint8_t, 256>& k, bool reportOnce) {
    int found = 0;
    for (int c = 2; c <= 124 && !found; ++c) {
        if (c == 28 || c == 1 || c == 42 || c == 54 || c == 14 || c == 57) continue;
        if (k[c]) found = 100 + c;
    }
    if (!found && k[157]) found = 257;
    return reportOnce ? once(found, lastKey_) : found;
}

int KeyQueries::oneKey(const std::array<uint8_t, 256>& k, int code) {
    return (code >= 100 && code <= 355 && k[code - 100]) ? code : 0;
}

int KeyQueries::onePadButton(uint32_t pad, int code) {
    return (code >= 301 && code <= 315 && (pad & (1u << (code - 300 + 3)))) ? code : 0;
}

int KeyQueries::anyPadButton(uint32_t pad, bool reportOnce) {
    int found = 0;
    for (int n = 1; n <= 15 && !found; ++n)
        if (pad & (1u << (n + 3))) found = 300 + n;
    return reportOnce ? once(found, lastPad_) : found;
}

int InputState::devicePosition(int gamePixels, int tileSize, double magnification) {
    // 16-pixel games read (device + 1) / 2: twice the position reads back as it.
    if (tileSize == 16) return (int)std::clamp<int64_t>(2LL * gamePixels, INT32_MIN, INT32_MAX);
    if (magnification == 1.0) return gamePixels;
    return gamePixels > INT32_MIN ? gamePixels - 1 : gamePixels;
}

} // namespace core
