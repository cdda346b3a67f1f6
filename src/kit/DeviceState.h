#pragma once
// What the input devices report, collected by the kit's message processing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct DeviceState {
    std::array<uint8_t, 256> keys{};  // 1 while the key with that scan code is down
    // First joypad: its own four directions and buttons 1..15 (bit n - 1).
    bool padUp = false, padDown = false, padLeft = false, padRight = false;
    uint32_t padButtons = 0;
    // Mouse in back-buffer pixels; buttons: 1 left, 2 right, 4 middle.
    int mouseX = 0, mouseY = 0;
    int mouseButtons = 0;
    int wheel = 0;  // notches since the last read
    bool active = true;
    std::string typed;  // UTF-8 text typed since the last read (text entry)
    // Text the input method is composing (UTF-8; empty when it composes nothing).
    std::string composition;
    // Scan codes of key presses since the last read, auto-repeats included (text entry).
    std::vector<uint8_t> keyPresses;
};

// Pad-1 bits: bit 0 down, 1 left, 2 right, 3 up (the cursor keys count as the
// pad's directions), button n at bit n + 3.
uint32_t pad1State(const DeviceState& d);

} // namespace kit
