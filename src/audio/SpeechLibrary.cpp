/*
 * Opens the synthesiser once, then turns CP932 text into speech. The text is converted to UTF-8
 * and spoken at a words-per-minute rate derived from the speed.
 */
#include "audio/SpeechLibrary.h"

#include "kit/Encoding.h"
#include "kit/audio/SpeechSynth.h"
#include "kit/audio/WavWriter.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace audio {

bool SpeechLibrary::load() {
    if (loaded_) return true;
    std::string why;
    loaded_ = synth_.open(&why);
    if (!loaded_) std::fprintf(stderr, "Game: speech is off: %s\n", why.c_str());
    return loaded_;
}

// The rate is 175 scaled by the percent and clamped to 80..450, so 50 gives 87 and 300 gives 450.
int SpeechLibrary::wordsPerMinute(int speed) { return (int)std::clamp(175LL * speed / 100, 80LL, 450LL); }

std::vector<uint8_t> SpeechLibrary::synthesize(std::string_view cp932, int speed) {
    if (!loaded_ || speed <= 0) return {};
    const std::vector<int16_t> pcm = synth_.speak(kit::cp932ToUtf8(cp932), wordsPerMinute(speed));
    if (pcm.empty()) return {};
    return kit::wavImage(pcm.data(), pcm.size(), 1, synth_.rate());
}

} // namespace audio
