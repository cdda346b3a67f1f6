#pragma once
// Time sources: the real clock for a window, a virtual one for headless runs,
// where time moves only when the player waits.
#include <cstdint>

namespace kit {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() = 0;
    virtual void sleepMs(int ms) = 0;
    virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    int64_t nowMs() override;
    void sleepMs(int ms) override;
    bool isVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startMs) : now_(startMs) {}
    int64_t nowMs() override { return now_; }
    void sleepMs(int ms) override {
        if (ms > 0) now_ += ms;
    }
    bool isVirtual() const override { return true; }

private:
    int64_t now_;
};

} // namespace kit
