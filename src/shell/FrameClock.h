#pragma once
// Frame pacing and frame skipping as plain arithmetic on measured times, so it
// can be driven by any clock (the real one, the virtual one, or a test's).
#include <cstdint>

namespace shell {

// Draw speed of a frame-skip level (0, 1 or 2, clamped): 1.0, 0.5 or 0.34.
float drawSpeedOf(int level);
int clampFrameSkip(int level);

class FrameClock {
public:
    // Starts the loop: base interval (int)(step x 16.6 + 0.5), budget (int)(step x 16.6 x 3 + 0.5).
    void begin(int frameStep, float drawSpeed, int64_t now);

    // Draw gate and skipping: adds the (replay-adjusted) draw speed to the
    // accumulator; true when this frame is drawn. The caller then calls drawn().
    bool shouldDraw(float speed, bool drawSuspended);
    void drawn() { accumulator_ -= 1.0f; }

    // End of the frame: `interval` is the base interval, or 5 / 1 ms during fast
    // replay. Returns the milliseconds to wait before the next frame (0 for none).
    int endOfFrame(int64_t now, int interval);
    // After the wait: the next frame starts now.
    void startFrame(int64_t now) { frameStart_ = now; }

    int baseInterval() const { return baseInterval_; }
    int budget() const { return budget_; }
    bool drawGate() const { return drawGate_; }
    float accumulator() const { return accumulator_; }
    int64_t frameStart() const { return frameStart_; }

private:
    int baseInterval_ = 17, budget_ = 50;
    int d1_ = 17, d2_ = 17, d3_ = 17;
    bool drawGate_ = false;
    float accumulator_ = 1.0f;
    int lateness_ = 0, lateCount_ = 0;
    int64_t frameStart_ = 0;
};

} // namespace shell
