/*
 * Paces frames from measured millisecond times: begin sets the intervals, shouldDraw and drawn
 * keep a fractional draw accumulator, and endOfFrame turns the frame's lateness and the last three
 * frame lengths into a wait.
 */
#include "shell/FrameClock.h"

#include <algorithm>

namespace shell {

int clampFrameSkip(int level) { return level < 0 ? 0 : level > 1 ? 2 : level; }

float drawSpeedOf(int level) {
    static constexpr float kSpeeds[3] = {1.0f, 0.5f, 0.34f};
    return kSpeeds[clampFrameSkip(level)];
}

void FrameClock::begin(int frameStep, float drawSpeed, int64_t now) {
    accumulator_ = drawSpeed;
    frameStart_ = now;
    // Step 1 gives 17 (16.6 + 0.5 = 17.1) and a budget of 50 (49.8 + 0.5 = 50.3).
    baseInterval_ = (int)(frameStep * 16.6 + 0.5);
    budget_ = (int)(frameStep * 16.6 * 3 + 0.5);
    d1_ = d2_ = d3_ = baseInterval_;
    lateness_ = 0;
    lateCount_ = 0;
}

bool FrameClock::shouldDraw(float speed, bool drawSuspended) {
    accumulator_ += speed;
    // At speed 0.5 the accumulator starts at 0.5 and reads 1.0 (not drawn), then 1.5 (drawn, back
    // to 0.5), so every other frame is drawn.
    return drawGate_ && accumulator_ > 1.0f && !drawSuspended;
}

int FrameClock::endOfFrame(int64_t now, int interval) {
    const int elapsed = (int)(now - frameStart_);
    const int late = std::max(0, elapsed - interval);
    if (drawGate_) lateness_ += late;
    else lateness_ = elapsed - interval;
    d3_ = d2_;
    d2_ = d1_;
    d1_ = elapsed;
    if (lateness_ > 0) {
        // Late: skip drawing, but never more than one drawn frame in a row.
        drawGate_ = false;
        if (++lateCount_ > 1) {
            drawGate_ = true;
            lateCount_ = 0;
            lateness_ = 0;
        }
        return 0;
    }
    int wait = 0;
    if (drawGate_) {
        // Pads the last three frames to the budget: lengths 10, 17 and 17 against 50 give a wait
        // of 6, and d1 becomes 16.
        wait = std::max(0, budget_ - (d1_ + d2_ + d3_));
        d1_ += wait;
    }
    lateCount_ = 0;
    drawGate_ = true;
    return wait;
}

} // namespace shell
