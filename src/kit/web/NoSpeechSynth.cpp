// Speech in a browser build: no speech library is built for the web, so the
// player runs as it does where eSpeak NG is missing.
#include "kit/audio/SpeechSynth.h"

namespace kit {

struct EspeakApi {};

const char* const kEspeakLibrary = "";

SpeechSynth::SpeechSynth(std::string library) : library_(std::move(library)) {}

SpeechSynth::~SpeechSynth() = default;

bool SpeechSynth::open(std::string* why) {
    if (why) *why = "this web build has no speech synthesiser";
    return false;
}

std::vector<int16_t> SpeechSynth::speak(std::string_view, int) { return {}; }

} // namespace kit
