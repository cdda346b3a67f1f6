#pragma once
// The little back-and-forth shake of a character or a picture: a number of
// swings, each rising to the amplitude over a half period and falling back
// over the next, alternating in direction (the odd swings positive).
#include <cstdint>

namespace core {

struct Swing {
    int32_t amplitudeX = 0, amplitudeY = 0;
    int32_t cycles = 0;      // swings left
    int32_t halfPeriod = 1;  // frames
    int32_t timer = 0;       // counts down from 2 x halfPeriod in each swing

    // A half period below 1 counts as 1.
    void start(int32_t ax, int32_t ay, int32_t swings, int32_t half) {
        amplitudeX = ax;
        amplitudeY = ay;
        cycles = swings;
        halfPeriod = half < 1 ? 1 : half;
        timer = 2 * (int64_t)halfPeriod > INT32_MAX ? INT32_MAX : 2 * halfPeriod;
    }
    // One frame: the timer runs down and restarts with the next swing.
    void step() {
        if (cycles <= 0) return;
        if (--timer <= 0) {
            --cycles;
            timer = 2 * (int64_t)halfPeriod > INT32_MAX ? INT32_MAX : 2 * halfPeriod;
        }
    }
    // The offset of one axis now (0 once every swing is done).
    int32_t offset(int32_t amplitude) const {
        if (cycles <= 0) return 0;
        const int64_t sign = (cycles % 2 != 0) ? 1 : -1, b = timer, h = halfPeriod < 1 ? 1 : halfPeriod;
        const int64_t v = b < h ? sign * amplitude * b / h : sign * (amplitude - (b - h) * amplitude / h);
        return (int32_t)v;
    }
    int32_t offsetX() const { return offset(amplitudeX); }
    int32_t offsetY() const { return offset(amplitudeY); }
};

} // namespace core
