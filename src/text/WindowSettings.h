#pragma once
// The system variables that steer the windows, read once per frame.
#include <cstdint>

namespace text {

class TextValues;

struct WindowSettings {
    int messageX = -1, messageY = -1;  // game pixels, -1: default position
    int choiceX = -1, choiceY = -1;
    int anchorX = 320, anchorY = 137;
    int initialCursorLine = 0;
    int defaultFontSize = 22;
    int messageSpeed = 120;
    int startDelay = 1;
    int defaultSpeed = 1000000;
    int skinMode = 1;                  // 0 no skin, 1 skin with fade-in
    int decisionSound = -1, cursorSound = -1, cancelSound = -1;
    bool shadow = false;
    int cursorBlend = 0;               // 0..3
    bool mouseAllowed = false;

    static WindowSettings read(TextValues& values);
};

} // namespace text
