/*
 * Runs the player with no window, taking input from a script. Each pump applies, in order, every
 * script event whose frame is at or below the one last given to beginFrame (1 before any call) to
 * held_, then copies the result into the caller's devices. From a quit event on, that pump and
 * every later one return false.
 */
#include "kit/HeadlessBackend.h"

#include <cstdio>

namespace kit {

bool HeadlessBackend::pump(DeviceState& d) {
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame_) {
        if (!applyInputEvent(script_.events[next_], held_)) closing_ = true;
        ++next_;
    }
    // Held state is reported afresh; wheel notches, typed text and key presses are handed
    // over once.
    d.keys = held_.keys;
    d.padUp = held_.padUp;
    d.padDown = held_.padDown;
    d.padLeft = held_.padLeft;
    d.padRight = held_.padRight;
    d.padButtons = held_.padButtons;
    d.mouseX = held_.mouseX;
    d.mouseY = held_.mouseY;
    d.mouseButtons = held_.mouseButtons;
    d.active = held_.active;
    d.wheel += held_.wheel;
    held_.wheel = 0;
    d.typed += held_.typed;
    held_.typed.clear();
    d.keyPresses.insert(d.keyPresses.end(), held_.keyPresses.begin(), held_.keyPresses.end());
    held_.keyPresses.clear();
    return !closing_;
}

void HeadlessBackend::setMousePos(int x, int y) {
    held_.mouseX = x;
    held_.mouseY = y;
}

// Writes to stderr and answers 1 whatever okCancel asks for.
int HeadlessBackend::messageBox(const std::string& title, const std::string& text, bool) {
    std::fprintf(stderr, "[message box] %s: %s\n", title.c_str(), text.c_str());
    return 1;
}

} // namespace kit
