#pragma once
// The logical inputs of one frame, made from the keyboard, the first joypad and
// the mouse after key configuration: directions with key repeat, the four game
// buttons, the mouse, and the fixed keys the player handles itself.
#include "core/KeyConfig.h"
#include "core/ReplayLog.h"

#include <array>
#include <cstdint>

namespace kit {
class Kit;
}

namespace core {

class ErrorReporter;
struct Session;

struct ButtonState {
    bool held = false;
    bool pressed = false;  // held now, not held in the previous frame
};

class InputState {
public:
    // Reads the devices (or the replay) for one frame. The session gives the frame
    // step, the tile size (for the mouse) and the replay flags.
    void update(kit::Kit& kit, const KeyConfig& keys, ReplayLog& replay, Session& session, ErrorReporter& errors);
    // Applies one frame of already-decided device readings (used by update; tests drive it directly).
    struct Devices {
        std::array<uint8_t, 256> keys{};
        uint32_t pad = 0;  // pad-1 bits, cursor keys included
        bool active = true;
        int mouseX = 0, mouseY = 0, mouseButtons = 0, wheel = 0;
        double magnification = 1.0;
    };
    void apply(const Devices& d, const KeyConfig& keys, ReplayLog& replay, Session& session, ErrorReporter* errors);
    // The device position (back-buffer pixels) that the next reading takes as
    // `gamePixels`: the inverse of the reading's offset and halving, for scripts
    // that move the pointer.
    static int devicePosition(int gamePixels, int tileSize, double magnification);
    void reset() { *this = InputState(); }

    // Game inputs.
    ButtonState up, down, left, right, confirm, cancel, sub, fourth;
    // Directions: 4-way code (2, 4, 6, 8; 0 none), 8-way code (1..9; 0 none), pulses, hold counter.
    int dir4 = 0, dir8 = 0, pulse4 = 0, pulse8 = 0, dirHold = 0;
    int confirmHold = 0, cancelHold = 0;
    bool confirmRepeat = false, cancelRepeat = false;
    // Replay controls (device confirm, cancel, sub during a replay). Once the
    // replay's stop was requested they are all that is still read.
    ButtonState replayFast, replayStop, replayFaster;
    // Mouse in screen pixels (game pixels in 16-pixel games).
    int mouseX = 0, mouseY = 0, mouseDx = 0, mouseDy = 0, wheel = 0;
    ButtonState mouseLeft, mouseRight, mouseMiddle;
    // Fixed keys.
    ButtonState shift, ctrl, printScreen, f4, f5, f8, f9, f12;
    std::array<uint8_t, 256> keyboard{};
    uint32_t padBits = 0;  // pad-1 bits (cursor keys included); none while the window is inactive

private:
    bool selUp_ = false, selDown_ = false, selLeft_ = false, selRight_ = false;
    bool mouseSeen_ = false;
};

// Key-code queries of the key input command.
class KeyQueries {
public:
    // The keyboard query for an option: 100..355 tests one key, anything else any key.
    int keyboard(const std::array<uint8_t, 256>& keys, int option, bool reportOnce);
    // The pad query for an option: 300..320 tests one button, anything else any button.
    int pad(uint32_t pad, int option, bool reportOnce);
    // The initialising forms: what is held now counts as reported already.
    void startKeyboard(const std::array<uint8_t, 256>& keys, int option) { lastKey_ = keyboard(keys, option, false); }
    void startPad(uint32_t bits, int option) { lastPad_ = pad(bits, option, false); }

    // First scan code 2..124 down (except Enter, ESC, Shift, BS, SPACE) as 100 + code;
    // else right Ctrl as 257; else 0. With reportOnce a key is reported again only
    // after it was released.
    int anyKey(const std::array<uint8_t, 256>& keys, bool reportOnce);
    // The code (100..355) when its key is down, else 0.
    static int oneKey(const std::array<uint8_t, 256>& keys, int code);
    // The code (301..315) when its pad button is down, else 0.
    static int onePadButton(uint32_t pad, int code);
    // First pad button 1..15 down as 300 + n, with the report-once rule.
    int anyPadButton(uint32_t pad, bool reportOnce);

private:
    // A code is reported again only after it was released (nothing down resets the memory).
    static int once(int found, int& last);
    int lastKey_ = 0, lastPad_ = 0;
};

} // namespace core
