/*
 * Counts updated and drawn frames per time window and moves the play clock on, writing the results
 * into the game state on each call.
 */
#include "shell/FrameRates.h"

#include "event/GameState.h"

namespace shell {

int FrameRates::countFrameRate(int64_t now, bool count, event::GameState& state) {
    if (!started_) {
        started_ = true;
        halfSecondStart_ = secondStart_ = now;
    }
    if (count) {
        ++updates_;
        if (now - halfSecondStart_ >= 500) {
            // The half-second count is doubled: 29 updates give a rate of 58.
            updateRate_ = updates_ * 2;
            updates_ = 0;
            halfSecondStart_ = now;
        }
    }
    // A three-second stall adds one second per call over three calls; meanwhile playTimeMs can
    // exceed 999.
    if (now - secondStart_ >= 1000) {
        secondStart_ += 1000;
        state.playTime = (int32_t)((int64_t)state.playTime + 1);
    }
    state.playTimeMs = (int32_t)(now - secondStart_);
    state.internalFrameRate = updateRate_;
    return updateRate_;
}

int FrameRates::countDrawnFrame(int64_t now, event::GameState& state) {
    if (!drawStarted_) {
        drawStarted_ = true;
        drawStart_ = now;
    }
    ++drawn_;
    if (now - drawStart_ >= 1000) {
        drawRate_ = drawn_;
        drawn_ = 0;
        drawStart_ = now;
    }
    state.drawFrameRate = drawRate_;
    return drawn_;
}

} // namespace shell
