#pragma once
// The eight game inputs of every frame, run-length coded, with the state of the
// game's random generator at the start of the play cycle. Recorded during normal
// play; fed back frame by frame during a replay.
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class ErrorReporter;
class GameRandom;

// Input byte: bit 0 up, 1 down, 2 left, 3 right, 4 confirm, 5 cancel, 6 sub, 7 fourth.
struct GameInputs {
    bool up = false, down = false, left = false, right = false;
    bool confirm = false, cancel = false, sub = false, fourth = false;
    uint8_t toByte() const;
    static GameInputs fromByte(uint8_t b);
};

class ReplayLog {
public:
    static constexpr uint8_t kSeedRecord = 250;
    static constexpr uint8_t kSeedCheckRecord = 251;

    // Empties the log and appends a seed record with the generator's current state.
    void start(GameRandom& random);
    void recordInputs(const GameInputs& in);
    // Appends the open run, if any.
    void flush();
    // One frame of inputs during playback. At the end of the records
    // `stopRequested` becomes true and the error screen reports it. Nothing is
    // played once `stopRequested` is set.
    GameInputs playbackInputs(GameRandom& random, ErrorReporter& errors, bool& stopRequested);

    // Playback starts from the beginning of these records.
    void install(std::vector<uint8_t> codes, std::vector<int32_t> values);
    // The seed that starts the log (value 0), or 0 when the log is empty.
    int32_t seed() const { return values_.empty() ? 0 : values_[0]; }
    // The seed of the play cycle about to be replayed: the first seed record not yet
    // passed (value 0 for a log of one play cycle), or 0 when there is none.
    int32_t nextSeed() const;

    const std::vector<uint8_t>& codes() const { return codes_; }
    const std::vector<int32_t>& values() const { return values_; }
    int framesPlayed() const { return framesPlayed_; }
    int runLength() const { return runLength_; }

private:
    void append(uint8_t code, int32_t value) {
        codes_.push_back(code);
        values_.push_back(value);
    }
    std::vector<uint8_t> codes_;
    std::vector<int32_t> values_;
    uint8_t runValue_ = 0;
    int runLength_ = 0;
    size_t readPos_ = 0;
    int framesPlayed_ = 0;
};

} // namespace core
