#pragma once
// The game's own random generator: a linear congruential step whose result is
// shifted right by 4 bits (so values stay below 2^28). Seeded lazily from the
// tick count on the first call; a replay seeds it explicitly.
#include <cstdint>
#include <functional>

namespace core {

class GameRandom {
public:
    // The tick-count source for the lazy seed.
    explicit GameRandom(std::function<uint32_t()> tickCount) : tickCount_(std::move(tickCount)) {}

    // mode 0: advance and return the new state; mode 2: set the state to value;
    // any other mode: return the state unchanged.
    uint32_t call(int mode, uint32_t value = 0) {
        if (!seeded_) {
            state_ = tickCount_ ? tickCount_() : 0;
            seeded_ = true;
        }
        if (mode == 0) state_ = (state_ * 1103515245u + 94123u) >> 4;
        else if (mode == 2) state_ = value;
        return state_;
    }
    uint32_t next() { return call(0); }
    bool seeded() const { return seeded_; }

private:
    std::function<uint32_t()> tickCount_;
    uint32_t state_ = 0;
    bool seeded_ = false;
};

// The srand / rand pair of the Microsoft C runtime, which the masked file
// containers depend on bit for bit.
class MsRand {
public:
    explicit MsRand(uint32_t seed = 1) : state_(seed) {}
    void seed(uint32_t s) { state_ = s; }
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return (int)((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

} // namespace core
