#pragma once
// Which keyboard key and pad button act as confirm, cancel and sub, and the key
// repeat timing. Part of the main event object's game state (saved with it).
#include <cstdint>
#include <string>

namespace core {

enum class KeySlot { Confirm = 0, Cancel = 1, Sub = 2 };

struct KeyConfig {
    int keys[3] = {144, 145, 146};  // 100 + scan code (Z, X, C)
    uint32_t pads[3] = {16, 32, 64}; // pad bits: button n = bit n + 3
    int repeatDelay = 16;            // frames at frame step 1
    int repeatInterval = 5;

    // Sets a slot's keyboard key (100 + scan code) or pad button (301..315). A key
    // or button that another slot uses moves to that slot's old one (they swap).
    void setKey(KeySlot slot, int code);
    void setPad(KeySlot slot, int code);
    int keyCode(KeySlot s) const { return keys[(int)s]; }
    // 301..315 for a single pad button, 0 for any other bit pattern.
    int padCode(KeySlot s) const;

    int scanCode(KeySlot s) const { return keys[(int)s] - 100; }
    uint32_t padBit(KeySlot s) const { return pads[(int)s]; }
};

// Display name of a scan code (CP932), empty for codes without one.
std::string keyName(int scanCode);
// "ボタン" + n (CP932).
std::string padButtonName(int button);

} // namespace core
