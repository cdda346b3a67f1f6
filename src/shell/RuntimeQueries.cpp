#include "shell/RuntimeQueries.h"

#include "audio/SoundPlayer.h"
#include "map/World.h"

namespace shell {

// The number only while it names an entry of the list (temporary ones included).
int32_t RuntimeQueries::number(int channel) const {
    if (!sound_) return -1;
    const int n = sound_->currentNumber(channel);
    return n < sound_->entryCount(channel) ? n : -1;
}

int32_t RuntimeQueries::bgmNumber() const { return number(audio::kBgm); }
int32_t RuntimeQueries::bgsNumber() const { return number(audio::kBgs); }
int32_t RuntimeQueries::bgmPositionMs() const { return sound_ ? sound_->positionMs(audio::kBgm) : 0; }
int32_t RuntimeQueries::bgsPositionMs() const { return sound_ ? sound_->positionMs(audio::kBgs) : 0; }
int32_t RuntimeQueries::bgmLengthMs() const { return sound_ ? sound_->lengthMs(audio::kBgm) : 0; }
int32_t RuntimeQueries::bgsLengthMs() const { return sound_ ? sound_->lengthMs(audio::kBgs) : 0; }

bool RuntimeQueries::scrollWaiting() {
    map::Camera& camera = world_.camera;
    if (!camera.waitRequested) return false;
    if (camera.scrolling()) return true;
    camera.waitRequested = false;
    return false;
}

} // namespace shell
