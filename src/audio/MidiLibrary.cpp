#include "audio/MidiLibrary.h"

#include "kit/audio/MidiSynth.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace audio {

int MidiLibrary::openDevice(int, std::string* whyOut) {
    std::string why;
    open_ = synth_.open(&why);
    if (!open_) std::fprintf(stderr, "Game: MIDI music is off: %s\n", why.c_str());
    if (!open_ && whyOut) *whyOut = why;
    return open_ ? 0 : -1;
}

void MidiLibrary::close() {
    synth_.close();
    open_ = false;
}

void MidiLibrary::storeList(const uint8_t* data, size_t size, int list) {
    if (open_) synth_.store(list, data, size);
}

void MidiLibrary::deleteList(int list) {
    if (open_) synth_.drop(list);
}

void MidiLibrary::play(int list, int startMs) {
    if (open_) synth_.play(list, std::max(startMs, 0), true);
}

void MidiLibrary::stop() {
    if (open_) synth_.stop();
}

// The level runs linearly with the game's volume percent (level / 25 + 100),
// which the kit then plays on its own volume curve like a sampled BGM.
void MidiLibrary::masterVolume(int level) {
    if (!open_) return;
    level = std::clamp(level, kSilentLevel, 0);
    synth_.setVolume((level - kSilentLevel) / 25);
}

// A depth d gives the tempo back: below 0, (d + 200) / 2 percent; else 2d + 100.
void MidiLibrary::tempoDepth(int depth) {
    if (!open_) return;
    const double percent = depth < 0 ? (depth + 200) / 2.0 : 2.0 * depth + 100.0;
    synth_.setTempo(percent / 100.0);
}

int MidiLibrary::tempoDepthOf(int t) { return t < 100 ? 2 * t - 200 : (t - 100) / 2; }

} // namespace audio
