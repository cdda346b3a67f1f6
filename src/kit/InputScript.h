#pragma once
// Scripted input for headless runs: one event per line, "FRAME ACTION ARGS".
//
//   30 down Z          key (or PAD1..PAD15, PADUP.., MOUSELEFT/RIGHT/MIDDLE) goes down
//   32 up Z            ... and up again
//   40 press ENTER     down at frame 40, up at frame 41
//   50 mouse 120 80    mouse moves to back-buffer pixel (120, 80)
//   51 wheel -1        wheel turns by notches
//   60 text "名前"     text typed into an open text entry (UTF-8)
//   70 focus off       the window loses (off) or gains (on) focus
//   90 quit            the window is closed
// Blank lines and lines starting with '#' are ignored.
#include "kit/DeviceState.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

struct InputEvent {
    enum class Kind { Key, PadButton, PadDirection, MouseButton, MouseMove, Wheel, Text, Focus, Quit };
    int frame = 0;
    Kind kind = Kind::Key;
    bool down = false;
    int code = 0;  // scan code, pad button 1..15, direction 2/4/6/8, mouse button bit
    int x = 0, y = 0;
    std::string text;
};

struct InputScript {
    std::vector<InputEvent> events;  // sorted by frame, stable
    int lastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Parses a script; on failure returns nothing and sets `error` to "line N: why".
std::optional<InputScript> parseInputScript(const std::string& text, std::string* error);

// Applies one event to the device state. Returns false for a quit event.
bool applyInputEvent(const InputEvent& e, DeviceState& d);

} // namespace kit
