/*
 * Answers the event engine's questions about pictures, sound, screen transitions, the message
 * window and camera scrolling by reading the Runtime's members. Without a sound player the sound
 * queries answer -1 for numbers and 0 for positions and lengths.
 */
#include "shell/RuntimeQueries.h"

#include "audio/SoundPlayer.h"
#include "shell/Runtime.h"

namespace shell {

int32_t RuntimeQueries::pictureField(int picture, int selector) const { return rt_.pictures.field(picture, selector); }

// The number only while it names an entry of the list (temporary ones included).
int32_t RuntimeQueries::number(int channel) const {
    if (!rt_.sound) return -1;
    const int n = rt_.sound->currentNumber(channel);
    // A number at or past the entry count gives -1, e.g. with 5 entries the number 5 reads as -1.
    return n < rt_.sound->entryCount(channel) ? n : -1;
}

int32_t RuntimeQueries::bgmNumber() const { return number(audio::kBgm); }
int32_t RuntimeQueries::bgsNumber() const { return number(audio::kBgs); }
int32_t RuntimeQueries::bgmPositionMs() const { return rt_.sound ? rt_.sound->positionMs(audio::kBgm) : 0; }
int32_t RuntimeQueries::bgsPositionMs() const { return rt_.sound ? rt_.sound->positionMs(audio::kBgs) : 0; }
int32_t RuntimeQueries::bgmLengthMs() const { return rt_.sound ? rt_.sound->lengthMs(audio::kBgm) : 0; }
int32_t RuntimeQueries::bgsLengthMs() const { return rt_.sound ? rt_.sound->lengthMs(audio::kBgs) : 0; }

// A transition that keeps the hero still holds the interpreters too.
bool RuntimeQueries::screenTransitionWaiting() const { return rt_.screen.transitionStopsHero(); }

bool RuntimeQueries::screenTransitionActive() const { return rt_.screen.transitionActive(); }

bool RuntimeQueries::messageWindowBusy() const { return rt_.messages.windowBusy(); }

// Not const: once scrolling has finished it clears the camera's wait request, so it answers true
// on each call while scrolling and false from then on until a new wait is requested.
bool RuntimeQueries::scrollWaiting() {
    map::Camera& camera = rt_.world.camera;
    if (!camera.waitRequested) return false;
    if (camera.scrolling()) return true;
    camera.waitRequested = false;
    return false;
}

} // namespace shell
