#include "core/ReplayLog.h"

#include "core/ErrorReporter.h"
#include "core/GameRandom.h"
#include "core/Text.h"

namespace core {

uint8_t GameInputs::toByte() const {
    return (uint8_t)(up | down << 1 | left << 2 | right << 3 | confirm << 4 | cancel << 5 | sub << 6 | fourth << 7);
}

GameInputs GameInputs::fromByte(uint8_t b) {
    GameInputs g;
    g.up = b & 1;
    g.down = b & 2;
    g.left = b & 4;
    g.right = b & 8;
    g.confirm = b & 16;
    g.cancel = b & 32;
    g.sub = b & 64;
    g.fourth = b & 128;
    return g;
}

void ReplayLog::start(GameRandom& random) {
    codes_.clear();
    values_.clear();
    runValue_ = 0;
    runLength_ = 0;
    readPos_ = 0;
    append(kSeedRecord, (int32_t)random.call(1));
    framesPlayed_ = 0;
}

void ReplayLog::flush() {
    if (runLength_ > 0) append((uint8_t)runLength_, runValue_);
    runValue_ = 0;
    runLength_ = 0;
}

void ReplayLog::recordInputs(const GameInputs& in) {
    const uint8_t v = in.toByte();
    if (v == runValue_) {
        if (++runLength_ == 240) {
            append(240, v);
            runLength_ = 0;
        }
        return;
    }
    if (runLength_ > 0) append((uint8_t)runLength_, runValue_);
    runValue_ = v;
    runLength_ = 1;
}

GameInputs ReplayLog::playbackInputs(GameRandom& random, ErrorReporter& errors, bool& stopRequested) {
    // The error screen reads the input while it waits, which comes back here: the
    // stop request and the read position are settled before any screen is shown,
    // so that the wait neither reports the same record again nor plays it twice.
    GameInputs out;
    // A screen shown below may have played the log to its end meanwhile.
    while (!stopRequested) {
        if (readPos_ >= codes_.size()) {
            stopRequested = true;
            errors.showErrorScreen(sjis("リプレイデータが終了しました"), "", "");
            break;
        }
        const size_t at = readPos_;
        const uint8_t k = codes_[at];
        if (k >= kSeedRecord) {
            ++readPos_;
            if (k == kSeedCheckRecord && at >= 10) {
                const uint32_t now = random.call(1);
                if ((uint32_t)values_[at] != now) {
                    std::string msg = sjis("乱数シードが違います 保存=") + std::to_string(values_[at]) +
                                      sjis(" 現在=") + std::to_string((int32_t)now);
                    errors.showErrorScreen(msg, "", "");
                }
            }
            continue;
        }
        if (k >= 1) {
            if (values_[at] != 0) out = GameInputs::fromByte((uint8_t)values_[at]);
            codes_[at] = (uint8_t)(k - 1);
            break;
        }
        ++readPos_;
    }
    ++framesPlayed_;
    return out;
}

int32_t ReplayLog::nextSeed() const {
    for (size_t i = readPos_; i < codes_.size(); ++i)
        if (codes_[i] == kSeedRecord) return values_[i];
    return 0;
}

void ReplayLog::install(std::vector<uint8_t> codes, std::vector<int32_t> values) {
    values.resize(codes.size(), 0);
    codes_ = std::move(codes);
    values_ = std::move(values);
    runValue_ = 0;
    runLength_ = 0;
    readPos_ = 0;
    framesPlayed_ = 0;
}

} // namespace core
