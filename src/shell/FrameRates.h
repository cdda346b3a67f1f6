#pragma once
// The two frame-rate counters and the play clock. The update rate counts frames
// over half-second windows; the draw rate counts drawn frames over one-second
// windows; the play clock adds one second per whole second of time that passed,
// moving its window on by exactly one second so that it never drifts. The
// counters live for the whole run; the clock's seconds belong to the game state
// (scripts read and set them as system variables 29 and 30).
#include <cstdint>

namespace event {
struct GameState;
}

namespace shell {

class FrameRates {
public:
    // Once per frame with `count` true (after the function keys); with false it only
    // reads. Moves the play clock on by at most one second per call (a stall is caught
    // up one frame at a time) and returns the update rate.
    int countFrameRate(int64_t now, bool count, event::GameState& state);
    // Once per drawn frame. Returns the drawn-frame count of the current second after
    // this frame (0 right after a second ended).
    int countDrawnFrame(int64_t now, event::GameState& state);

    int updateRate() const { return updateRate_; }
    int drawRate() const { return drawRate_; }

private:
    bool started_ = false;
    int64_t halfSecondStart_ = 0, secondStart_ = 0;
    int updates_ = 0;
    int updateRate_ = 0;
    bool drawStarted_ = false;
    int64_t drawStart_ = 0;
    int drawn_ = 0;
    int drawRate_ = 0;
};

} // namespace shell
